#ifndef TOLVANE_PASSUPDATEREPLY_H
#define TOLVANE_PASSUPDATEREPLY_H

#include <tolvane/authenticity.h>
#include <tolvane/passchange.h>
#include <tolvane/tolvaneupdates_export.h>

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVector>

#include <memory>

namespace Tolvane {

class Pass;
class PassUpdateReplyPrivate;
class PassUpdaterPrivate;

/**
 * One fetch of PassUpdater, in the shape of QNetworkReply: it emits finished() once, after
 * which every accessor holds the outcome. Until then status() is Running and the rest is
 * empty.
 */
class TOLVANEUPDATES_EXPORT PassUpdateReply : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY finished)
    Q_PROPERTY(Error error READ error NOTIFY finished)
    Q_PROPERTY(QString errorString READ errorString NOTIFY finished)
    Q_PROPERTY(int httpStatusCode READ httpStatusCode NOTIFY finished)
    Q_PROPERTY(QByteArray lastModified READ lastModified NOTIFY finished)
    Q_PROPERTY(QUrl url READ url CONSTANT)

public:
    /** What the web service said, as a wallet takes it. */
    enum Status {
        Running,       ///< not finished yet
        Updated,       ///< 200 with a new version of this pass: pass() holds it
        NotModified,   ///< 304: nothing newer than the version of lastModified
        NoUpdate,      ///< 204, an empty 2xx answer, or the very package the caller holds
        NotAuthorized, ///< 401: the service does not accept the pass's token (any more)
        Failed         ///< anything else; error() says what
    };
    Q_ENUM(Status)

    /** Why a fetch failed; NoError unless status() is Failed or NotAuthorized. */
    enum Error {
        NoError,            ///< running, or finished without failing
        NoWebServiceError,  ///< the pass has no usable web service address, token, type identifier or serial number
        InsecureUrlError,   ///< the address is neither https nor an allowed plain http one
        NotAuthorizedError, ///< status 401
        HttpStatusError,    ///< a status other than 200, 204, 304 and 401, or a 2xx other than 200 with a body
        RedirectError,      ///< a redirect to another scheme, host or port, or more than PassUpdater::MaxRedirects
        TimeoutError,       ///< the fetch took longer than PassUpdater::timeout()
        TlsError,           ///< the TLS handshake failed (an untrusted or wrong certificate, say)
        NetworkError,       ///< no connection, or it broke off
        TooLargeError,      ///< the package is larger than PassUpdater::MaxPackageSize
        NotPassError,       ///< the answer is no pass package the loader accepts
        DifferentPassError, ///< the answer is a pass of another type identifier or serial number
        SignatureError,     ///< with a verifier set: the new version is not Authenticity::Authentic
        CanceledError       ///< abort() was called
    };
    Q_ENUM(Error)

    ~PassUpdateReply() override;

    bool isFinished() const;     ///< true once finished() was emitted
    Status status() const;       ///< Running until finished
    Error error() const;         ///< NoError unless Failed or NotAuthorized
    QString errorString() const; ///< a sentence for the user; empty without an error; never holds the token
    int httpStatusCode() const;  ///< of the last answer; 0 when none came
    /**
     * The "Last-Modified" text of the answer, verbatim, for the next fetch; empty when the
     * service sent none (after NotModified, keep the one you had).
     */
    QByteArray lastModified() const;
    QUrl url() const; ///< the address asked first, PassUpdater::updateUrl(); empty when there is none

    /** The new version, loaded with the updater's options, owned by the reply; null unless Updated. */
    Pass *pass() const;
    /** Hands pass() over to the caller, with no parent; null unless Updated and not taken before. */
    Pass *takePass();
    /** The new package's bytes, to store; empty unless Updated. */
    QByteArray packageData() const;
    /**
     * The check of the new version with the updater's verifier: Authentic after Updated,
     * what was found after SignatureError; Unverified when there is no verifier or no new
     * version.
     */
    Authenticity authenticity() const;
    /**
     * What the new version changes: PassChange::compare() of the caller's package and the
     * new one, both loaded with the updater's options; empty unless Updated.
     */
    QVector<PassChange> changes() const;

public Q_SLOTS:
    /** Stops a fetch that is running, which then finishes at once with CanceledError; else nothing. */
    void abort();

Q_SIGNALS:
    /** Emitted once, never from within PassUpdater::fetch(). */
    void finished();

private:
    friend class PassUpdaterPrivate;
    PassUpdateReply();

    Q_DECLARE_PRIVATE(PassUpdateReply)
    std::unique_ptr<PassUpdateReplyPrivate> d_ptr;
};

} // namespace Tolvane

#endif // TOLVANE_PASSUPDATEREPLY_H
