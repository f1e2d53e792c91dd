#include "cardview.h"

#include "imageproviders.h"
#include "tones.h"

#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/pass.h>

#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtCore/QSet>
#include <QtGui/private/qzipreader_p.h>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQuick/QQuickView>

// The QML lives in a static library, whose resources are not registered by themselves.
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(viewer);
        Q_INIT_RESOURCE(translations);
        return true;
    }();
    Q_UNUSED(done)
}

namespace Viewer {

bool loadTranslation(QTranslator *translator, const QString &language)
{
    initResources();
    return translator->load(QLocale(language), QStringLiteral("viewer"), QStringLiteral("_"),
                            QStringLiteral(":/viewer/i18n"));
}

bool showPass(QQuickView *view, Tolvane::Pass *pass, bool startsOnBack, bool wholeCard)
{
    static const bool registered = [] {
        initResources();
        // The enumerations by name in the QML: Pass.Coupon, BoardingPass.Air, Barcode.QR.
        const QString reason = QStringLiteral("passes are loaded in C++");
        qmlRegisterUncreatableType<Tolvane::Pass>("Tolvane", 1, 0, "Pass", reason);
        qmlRegisterUncreatableType<Tolvane::BoardingPass>("Tolvane", 1, 0, "BoardingPass", reason);
        qmlRegisterUncreatableType<Tolvane::Barcode>("Tolvane", 1, 0, "Barcode", reason);
        return true;
    }();
    Q_UNUSED(registered)

    QQmlEngine *engine = view->engine();
    engine->addImageProvider(QStringLiteral("pass"), new PassImageProvider(pass));
    engine->addImageProvider(QStringLiteral("barcode"), new BarcodeImageProvider);
    QQmlEngine::setObjectOwnership(pass, QQmlEngine::CppOwnership);
    engine->rootContext()->setContextProperty(QStringLiteral("pass"), pass);
    engine->rootContext()->setContextProperty(QStringLiteral("viewerStartsOnBack"), startsOnBack);
    engine->rootContext()->setContextProperty(QStringLiteral("viewerWholeCard"), wholeCard);
    engine->rootContext()->setContextProperty(QStringLiteral("passTones"), new Tones(pass, view));
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setColor(QColor(0xdc, 0xdf, 0xe4));
    view->setSource(QUrl(QStringLiteral("qrc:/viewer/Main.qml")));
    return view->status() == QQuickView::Ready;
}

QString passLanguage(const QString &fileName)
{
    // The library does not say which catalog it took; the names in the archive do.
    QSet<QString> catalogs;
    const QZipReader zip(fileName);
    const QVector<QZipReader::FileInfo> entries = zip.fileInfoList();
    for (const QZipReader::FileInfo &entry : entries) {
        const QStringList parts = entry.filePath.split(QLatin1Char('/'));
        if (entry.isFile && parts.size() == 2 && parts.at(0).endsWith(QLatin1String(".lproj"))
            && parts.at(1) == QLatin1String("pass.strings") && entry.size > 0)
            catalogs.insert(parts.at(0).chopped(int(qstrlen(".lproj"))));
    }
    const QStringList languages = QLocale().uiLanguages();
    for (const QString &language : languages) {
        const int dash = language.indexOf(QLatin1Char('-'));
        const QString code = dash >= 1 ? language.left(dash) : language;
        if (catalogs.contains(code))
            return code;
    }
    if (catalogs.contains(QStringLiteral("en")))
        return QStringLiteral("en");
    return QLocale().name();
}

} // namespace Viewer
