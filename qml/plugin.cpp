// The QML module "Tolvane": the library's classes under their own names, so that QML reads
// the enumerations by name, the declarative PassLoader with the library's error codes
// (LoadError), the PassCard that shows a pass as a wallet does, the declarative
// PassUpdater (with the web service client), and the "tolvane" image provider for a
// pass's images and barcodes.

#include "cardwords.h"
#include "declarativepassloader.h"
#include "imageprovider.h"
#include "passcard.h"
#include "passextension.h"
#ifdef TOLVANE_QML_WITH_UPDATES
#include "declarativepassupdater.h"
#endif

#include <tolvane/authenticity.h>
#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/pass.h>
#include <tolvane/passchange.h>
#include <tolvane/passloader.h>

#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQml/QQmlFile>
#include <QtQml/qqml.h>

class TolvaneQmlPlugin : public QQmlExtensionPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char *uri) override
    {
        const QString reason = QStringLiteral("passes come from a PassLoader");
        // Each with the attached properties that QML reads besides the library's own.
        qmlRegisterExtendedUncreatableType<Tolvane::Pass, TolvaneQml::PassAttachment>(uri, 1, 0, "Pass", reason);
        qmlRegisterExtendedUncreatableType<Tolvane::BoardingPass, TolvaneQml::PassAttachment>(uri, 1, 0, "BoardingPass",
                                                                                              reason);
        // A gadget: only its enumeration is wanted, which a meta-object alone gives.
        qmlRegisterUncreatableMetaObject(Tolvane::Barcode::staticMetaObject, uri, 1, 0, "Barcode",
                                         QStringLiteral("barcodes come from a pass"));
        qmlRegisterUncreatableMetaObject(Tolvane::Authenticity::staticMetaObject, uri, 1, 0, "Authenticity",
                                         QStringLiteral("a PassLoader checks its pass"));
        qmlRegisterUncreatableMetaObject(Tolvane::ManifestProblem::staticMetaObject, uri, 1, 0, "ManifestProblem",
                                         QStringLiteral("a PassLoader checks its pass"));
        qmlRegisterUncreatableMetaObject(Tolvane::PassChange::staticMetaObject, uri, 1, 0, "PassChange",
                                         QStringLiteral("changes come from a PassUpdater"));
        qmlRegisterType<TolvaneQml::DeclarativePassLoader>(uri, 1, 0, "PassLoader");
#ifdef TOLVANE_QML_WITH_UPDATES
        qmlRegisterType<TolvaneQml::DeclarativePassUpdater>(uri, 1, 0, "PassUpdater");
#endif
        // The library's loader, for the names of its error codes: QML's PassLoader is the
        // declarative one above.
        qmlRegisterUncreatableMetaObject(Tolvane::PassLoader::staticMetaObject, uri, 1, 0, "LoadError",
                                         QStringLiteral("LoadError holds the error codes of a PassLoader"));
        qmlRegisterType<TolvaneQml::PassCard>(uri, 1, 0, "PassCard");
        // The card's words lie beside the plugin, in the module's own directory. Qt 6
        // deprecates baseUrl() (its generated plugins know their resources), but still sets
        // it: it is the one way a plugin learns the directory it was loaded from.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const QUrl moduleDirectory = baseUrl();
        QT_WARNING_POP
        TolvaneQml::CardWords::setDirectory(QQmlFile::urlToLocalFileOrQrc(moduleDirectory)
                                            + QStringLiteral("/translations"));
    }

    void initializeEngine(QQmlEngine *engine, const char *uri) override
    {
        Q_UNUSED(uri)
        engine->addImageProvider(QStringLiteral("tolvane"), new TolvaneQml::ImageProvider);
    }
};

#include "plugin.moc"
