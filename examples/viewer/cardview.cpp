#include "cardview.h"

#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

// The QML lives in a static library, whose resources are not registered by themselves.
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(viewer);
        return true;
    }();
    Q_UNUSED(done)
}

namespace Viewer {

Shown showPass(QQuickView *view, const QString &fileName, const Options &options, QString *refusal)
{
    initResources();
    QQmlEngine *engine = view->engine();
    // The module as this build made it; QML2_IMPORT_PATH still comes first.
    engine->addImportPath(QStringLiteral(TOLVANE_QML_IMPORT_DIR));
    QQmlContext *context = engine->rootContext();
    context->setContextProperty(QStringLiteral("viewerFile"), QUrl::fromLocalFile(fileName));
    context->setContextProperty(QStringLiteral("viewerStrict"), options.strict);
    context->setContextProperty(QStringLiteral("viewerStartsOnBack"), options.startsOnBack);
    context->setContextProperty(QStringLiteral("viewerWholeCard"), options.wholeCard);
    context->setContextProperty(QStringLiteral("viewerWidth"), options.width);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setColor(QColor(0xdc, 0xdf, 0xe4));
    view->setSource(QUrl(QStringLiteral("qrc:/viewer/Main.qml")));
    QQuickItem *root = view->rootObject();
    if (view->status() != QQuickView::Ready || !root)
        return Shown::Broken;
    // Local files load at once: the card shows a pass, or says why it cannot.
    const QObject *card = root->property("card").value<QObject *>();
    if (!card)
        return Shown::Broken;
    if (!card->property("pass").value<QObject *>()) {
        if (refusal)
            *refusal = card->property("errorString").toString();
        return Shown::Refused;
    }
    return Shown::Yes;
}

} // namespace Viewer
