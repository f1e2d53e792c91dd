// tolvane_qml_consumer QML_FILE PASS_FILE: loads the QML file with the pass file's URL as
// "passFile" and prints its "summary", once the QML has read the pass.
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tolvane_qml_consumer QML_FILE PASS_FILE\n");
        return 2;
    }
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("passFile"),
                                             QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])));
    QQmlComponent component(&engine, QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    std::printf("%s\n", root->property("summary").toString().toUtf8().constData());
    return 0;
}
