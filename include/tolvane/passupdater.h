#ifndef TOLVANE_PASSUPDATER_H
#define TOLVANE_PASSUPDATER_H

#include <tolvane/passloader.h>
#include <tolvane/tolvaneupdates_export.h>

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <memory>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
class QSslConfiguration;
QT_END_NAMESPACE

namespace Tolvane {

class Pass;
class PassUpdateReply;
class PassUpdaterPrivate;
class PassVerifier;

/**
 * Fetches the newest version of a pass from its issuer's web service, as a wallet does:
 * GET {webServiceURL}/v1/passes/{passTypeIdentifier}/{serialNumber} with the header
 * "Authorization: ApplePass {authenticationToken}". Part of the library Tolvane::Updates;
 * the core library never touches the network.
 *
 * Every fetch is asynchronous and runs in the thread the updater lives in; its reply says
 * when it is finished. The authentication token is a secret: it is sent to the web
 * service's own scheme, host and port only (a redirect elsewhere is an error and is not
 * followed), only over https unless plain http is allowed, and never logged nor put into a
 * text. The new package is read no further than MaxPackageSize bytes.
 */
class TOLVANEUPDATES_EXPORT PassUpdater : public QObject
{
    Q_OBJECT

public:
    /** The most bytes a new package may have: as much as the library inflates of one file. */
    static constexpr qint64 MaxPackageSize = 64 * 1024 * 1024;
    /** How long a fetch may take by default, redirects and the whole body included: 30 s. */
    static constexpr int DefaultTimeout = 30000;
    /** The most redirects a fetch follows, each to the web service's own scheme, host and port. */
    static constexpr int MaxRedirects = 5;

    /** Makes its own QNetworkAccessManager. */
    explicit PassUpdater(QObject *parent = nullptr);
    /** Sends through manager (its proxy, its connections), which must outlive the updater. */
    explicit PassUpdater(QNetworkAccessManager *manager, QObject *parent = nullptr);
    /** Deletes the replies still running, which then emit nothing. */
    ~PassUpdater() override;

    /** How a new version is loaded; PassLoader::NoOptions (the classic reading) by default. */
    void setLoaderOptions(PassLoader::Options options);
    PassLoader::Options loaderOptions() const; ///< as set; PassLoader::NoOptions by default

    /** The whole time a fetch may take, in milliseconds; DefaultTimeout by default, 0 for none. */
    void setTimeout(int milliseconds);
    int timeout() const; ///< in milliseconds

    /**
     * Whether web services at plain http addresses are contacted: false by default, as on a
     * phone without its developer setting. Only for a local test server: the token then
     * travels in clear text.
     */
    void setPlainHttpAllowed(bool allowed);
    bool isPlainHttpAllowed() const; ///< false by default

    /**
     * The TLS settings of every request (certificate authorities, protocols); Qt's default
     * when not set. Set it before the first fetch: a connection Qt keeps open to a server
     * goes on with the settings it was opened with.
     */
    void setSslConfiguration(const QSslConfiguration &configuration);
    QSslConfiguration sslConfiguration() const; ///< as set; Qt's default configuration when never set

    /**
     * Checks every new version with verifier (PassVerifier::verify()): one whose verdict is
     * not Authenticity::Authentic, signed by the issuer its pass.json names and unchanged
     * since, finishes with PassUpdateReply::SignatureError instead of Updated. Null, the
     * default: no check, as loading makes none. The updater and its running fetches share the
     * verifier; change its trust anchors before a fetch, not while one runs.
     */
    void setVerifier(std::shared_ptr<const PassVerifier> verifier);
    std::shared_ptr<const PassVerifier> verifier() const; ///< null unless set

    /**
     * Asks for a newer version of pass. lastModified is the "Last-Modified" text the service
     * sent with the version the caller holds (PassUpdateReply::lastModified()), sent back
     * verbatim as "If-Modified-Since"; empty, or holding a control character, sends none.
     * Never null: a pass that cannot be updated gives a reply that finishes with an error,
     * after the caller's return. The reply is the updater's child; delete it (deleteLater())
     * once read. The pass need not outlive the reply.
     */
    PassUpdateReply *fetch(const Pass &pass, const QByteArray &lastModified = QByteArray());

    /**
     * The address fetch() asks: the web service's address without its trailing "/" and
     * fragment, then "/v1/passes/", the pass type identifier and the serial number, each
     * percent-encoded as one path segment. Empty without a web service address with a host,
     * a pass type identifier and a serial number. Pass::passUpdateUrl() keeps its own rule.
     */
    static QUrl updateUrl(const Pass &pass);

private:
    Q_DECLARE_PRIVATE(PassUpdater)
    std::unique_ptr<PassUpdaterPrivate> d_ptr;
};

} // namespace Tolvane

#endif // TOLVANE_PASSUPDATER_H
