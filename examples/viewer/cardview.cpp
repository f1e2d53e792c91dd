#include "cardview.h"

#include "imageproviders.h"

#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/pass.h>

#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQuick/QQuickView>

// The QML lives in a static library, whose resources are not registered by themselves.
static void initResources()
{
    Q_INIT_RESOURCE(viewer);
}

namespace Viewer {

bool showPass(QQuickView *view, Tolvane::Pass *pass, bool startsOnBack)
{
    static const bool registered = [] {
        initResources();
        // The enumerations by name in the QML: Pass.Coupon, BoardingPass.Air, Barcode.QR.
        const QString reason = QStringLiteral("passes are loaded in C++");
        qmlRegisterUncreatableType<Tolvane::Pass>("Tolvane", 1, 0, "Pass", reason);
        qmlRegisterUncreatableType<Tolvane::BoardingPass>("Tolvane", 1, 0, "BoardingPass", reason);
        // A gadget's enumerations go in by its meta-object: Qt 6 takes a gadget registered as a
        // type for a value type, whose name must begin with a lower-case letter.
        qmlRegisterUncreatableMetaObject(Tolvane::Barcode::staticMetaObject, "Tolvane", 1, 0, "Barcode", reason);
        return true;
    }();
    Q_UNUSED(registered)

    QQmlEngine *engine = view->engine();
    engine->addImageProvider(QStringLiteral("pass"), new PassImageProvider(pass));
    engine->addImageProvider(QStringLiteral("barcode"), new BarcodeImageProvider);
    QQmlEngine::setObjectOwnership(pass, QQmlEngine::CppOwnership);
    engine->rootContext()->setContextProperty(QStringLiteral("pass"), pass);
    engine->rootContext()->setContextProperty(QStringLiteral("viewerStartsOnBack"), startsOnBack);
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setColor(QColor(0xdc, 0xdf, 0xe4));
    view->setSource(QUrl(QStringLiteral("qrc:/viewer/Main.qml")));
    return view->status() == QQuickView::Ready;
}

} // namespace Viewer
