// tolvane_card_consumer QML_FILE PASS_FILE PICTURE LANGUAGE: shows the pass in the QML
// file's PassCard in a window, writes a picture of the card to PICTURE once the window
// shows it, and prints what it drew: the card's size, the picture's, the colour inside
// its top edge, and the title of its issuer on the back, in LANGUAGE.
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickItemGrabResult>
#include <QtQuick/QQuickView>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: tolvane_card_consumer QML_FILE PASS_FILE PICTURE LANGUAGE\n");
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[3]);
    QQuickView view;
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.rootContext()->setContextProperty(QStringLiteral("passFile"),
                                           QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])));
    view.rootContext()->setContextProperty(QStringLiteral("cardLanguage"), QString::fromLocal8Bit(argv[4]));
    view.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    QQuickItem *card = view.rootObject();
    if (!card || !card->property("pass").value<QObject *>()) {
        std::fprintf(stderr, "no card: %s\n", qPrintable(card ? card->property("errorString").toString() : QString()));
        return 1;
    }
    view.show();

    QTimer::singleShot(60000, &app, [] {
        std::fprintf(stderr, "the window showed no frame\n");
        QCoreApplication::exit(1);
    });
    bool taken = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [&] {
        if (taken)
            return;
        taken = true;
        const QSharedPointer<QQuickItemGrabResult> grab = card->grabToImage();
        if (!grab) {
            std::fprintf(stderr, "the card could not be grabbed\n");
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(grab.data(), &QQuickItemGrabResult::ready, &app, [&, grab] {
            const QImage image = grab->image();
            if (image.isNull() || !image.save(picture, "PNG")) {
                std::fprintf(stderr, "no picture written\n");
                QCoreApplication::exit(1);
                return;
            }
            const QColor drawn = image.pixelColor(image.width() / 2, 3);
            const QColor colour
                = card->property("pass").value<QObject *>()->property("backgroundColor").value<QColor>();
            const QSizeF front = card->size();
            // The back, and its title of the issuer in the card's language.
            card->setProperty("animated", false);
            card->setProperty("flipped", true);
            const QObject *title = card->findChild<QObject *>(QStringLiteral("title.issuer"));
            std::printf("a card of %gx%g points, its picture %dx%d pixels in %s, the pass's colour %s, back: %s\n",
                        front.width(), front.height(), image.width(), image.height(), qPrintable(drawn.name()),
                        qPrintable(colour.name()), qPrintable(title ? title->property("text").toString() : QString()));
            QCoreApplication::exit(0);
        });
    });
    return app.exec();
}
