/*
 * Sorts each path into card entries and shows them in a QML view. A folder or single file yields
 * file URLs that are not opened here, while a bundle's passes are loaded at once and owned by the
 * list. showWallet() hands the entries to the QML as a snapshot, so paths must be added before it
 * is called, and the list must outlive the view because the entries hold plain pointers to its
 * passes.
 */
#include "walletview.h"

#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickView>

#include <vector>

// The QML lives in a static library, whose resources are not registered by themselves.
static void initResources()
{
    // Q_INIT_RESOURCE must not stand inside a namespace, so this function is global; the static
    // runs the lambda on the first call only.
    static const bool done = [] {
        Q_INIT_RESOURCE(wallet);
        return true;
    }();
    Q_UNUSED(done)
}

namespace Wallet {

Passes::Passes(QObject *parent) : QObject(parent) { }

void Passes::addFile(const QString &fileName)
{
    m_entries.append(QVariantMap{{QStringLiteral("name"), QFileInfo(fileName).fileName()},
                                 {QStringLiteral("source"), QUrl::fromLocalFile(fileName)}});
}

bool Passes::add(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        const QStringList files
            = QDir(path).entryList({QStringLiteral("*.pkpass")}, QDir::Files | QDir::Readable, QDir::Name);
        if (files.isEmpty()) {
            *error = QStringLiteral("%1 holds no .pkpass file").arg(path);
            return false;
        }
        for (const QString &file : files)
            addFile(QDir(path).filePath(file));
        return true;
    }
    // A bundle is read here, its passes kept by the list; a single pass is left to its card.
    Tolvane::PassLoader loader(Tolvane::PassLoader::WalletOptions);
    std::vector<Tolvane::PassLoader::BundleEntry> bundle = loader.loadBundle(path);
    // The loader found no passes inside, so path counts as a single pass. Returning true therefore
    // does not promise that the card can read it.
    if (loader.error() == Tolvane::PassLoader::EmptyBundleError) {
        addFile(path);
        return true;
    }
    if (loader.error() != Tolvane::PassLoader::NoError) {
        *error = QStringLiteral("%1 cannot be shown: %2").arg(path, loader.errorString());
        return false;
    }
    for (Tolvane::PassLoader::BundleEntry &entry : bundle) {
        if (!entry.pass)
            continue;
        // Ownership moves from the entry to this list, which deletes the pass as its QObject
        // child.
        Tolvane::Pass *pass = entry.pass.release();
        pass->setParent(this);
        m_entries.append(QVariantMap{{QStringLiteral("name"), entry.name},
                                     {QStringLiteral("pass"), QVariant::fromValue<QObject *>(pass)}});
    }
    return true;
}

bool showWallet(QQuickView *view, Passes *passes, int width, int height)
{
    initResources();
    QQmlEngine *engine = view->engine();
    // The module as this build made it; QML2_IMPORT_PATH still comes first.
    engine->addImportPath(QStringLiteral(TOLVANE_QML_IMPORT_DIR));
    // Set before the source is loaded, so that the first bindings already find it.
    engine->rootContext()->setContextProperty(QStringLiteral("walletPasses"), passes->entries());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(width, height);
    view->setColor(QColor(0x1c, 0x1c, 0x1e));
    view->setSource(QUrl(QStringLiteral("qrc:/wallet/Wallet.qml")));
    return view->status() == QQuickView::Ready;
}

} // namespace Wallet
