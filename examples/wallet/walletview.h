#ifndef TOLVANE_WALLET_WALLETVIEW_H
#define TOLVANE_WALLET_WALLETVIEW_H

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>

QT_BEGIN_NAMESPACE
class QQuickView;
QT_END_NAMESPACE

namespace Wallet {

/**
 * The passes of a wallet, in the order they were given: the .pkpass files of a folder (by
 * name), a bundle's passes (.pkpasses, read here), single files. A file becomes a card's
 * source, which the card reads when it is first shown; a bundle's passes are read at
 * once, and belong to the list.
 */
class Passes : public QObject
{
    Q_OBJECT
public:
    explicit Passes(QObject *parent = nullptr);

    /**
     * Adds what path holds; false, with the reason in *error (the library's, for a file),
     * when it holds no pass.
     */
    bool add(const QString &path, QString *error);

    /** Each a map: "name", and "source" (a file URL) or "pass" (a Tolvane::Pass). */
    QVariantList entries() const { return m_entries; }

private:
    void addFile(const QString &fileName);

    QVariantList m_entries;
};

/** Makes the view show the passes as a wallet's stack of cards, size width x height points. */
bool showWallet(QQuickView *view, Passes *passes, int width, int height);

} // namespace Wallet

#endif // TOLVANE_WALLET_WALLETVIEW_H
