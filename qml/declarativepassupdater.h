#ifndef TOLVANE_QML_DECLARATIVEPASSUPDATER_H
#define TOLVANE_QML_DECLARATIVEPASSUPDATER_H

#include <tolvane/pass.h>
#include <tolvane/passupdatereply.h>
#include <tolvane/passupdater.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <memory>

namespace TolvaneQml {

/**
 * PassUpdater in QML: asks the web service of `pass` for its newest version when refresh()
 * is called. The application keeps `lastModified` (a Settings property, say); a refresh that
 * brings a new one sets it. The new version belongs to the updater until the next refresh;
 * save() writes it where a PassLoader can then read it.
 *
 *     PassUpdater {
 *         id: updater
 *         pass: loader.pass
 *         onFinished: if (status === PassUpdater.Updated && save(storedFile)) loader.source = storedFile
 *     }
 *     Button { text: "Refresh"; onClicked: updater.refresh() }
 *     Repeater { model: updater.notifications; Text { text: modelData } }
 */
class DeclarativePassUpdater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Tolvane::Pass *pass READ pass WRITE setPass NOTIFY passChanged)
    /** The "Last-Modified" text of the version held; sent as If-Modified-Since, replaced by a newer one. */
    Q_PROPERTY(QString lastModified READ lastModified WRITE setLastModified NOTIFY lastModifiedChanged)
    /** Without the wallet's options: the new version is read as Pass::fromFile() reads a package. */
    Q_PROPERTY(bool strict READ isStrict WRITE setStrict NOTIFY settingsChanged)
    /** Contacts plain http web services too (a local test server): the token then travels in clear text. */
    Q_PROPERTY(bool allowHttp READ allowsHttp WRITE setAllowHttp NOTIFY settingsChanged)
    /**
     * Refuses a new version that Apple's roots do not show its issuer signed (SignatureError),
     * as PassVerifier checks it; false by default.
     */
    Q_PROPERTY(bool verifySignature READ verifiesSignature WRITE setVerifySignature NOTIFY settingsChanged)
    /** In milliseconds, 30000 by default. */
    Q_PROPERTY(int timeout READ timeout WRITE setTimeout NOTIFY settingsChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(ErrorCode error READ error NOTIFY statusChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY statusChanged)
    /** The new version while status is Updated, owned by the updater; else null. */
    Q_PROPERTY(Tolvane::Pass *updatedPass READ updatedPass NOTIFY statusChanged)
    /** PassChange values of what the new version changes; empty unless Updated. */
    Q_PROPERTY(QVariantList changes READ changes NOTIFY statusChanged)
    /** The messages a wallet would show for them. */
    Q_PROPERTY(QStringList notifications READ notifications NOTIFY statusChanged)

public:
    enum Status {
        Null = -1,
        Running = Tolvane::PassUpdateReply::Running,
        Updated = Tolvane::PassUpdateReply::Updated,
        NotModified = Tolvane::PassUpdateReply::NotModified,
        NoUpdate = Tolvane::PassUpdateReply::NoUpdate,
        NotAuthorized = Tolvane::PassUpdateReply::NotAuthorized,
        Failed = Tolvane::PassUpdateReply::Failed
    };
    Q_ENUM(Status)

    // The codes of Tolvane::PassUpdateReply::Error, and one for a refresh without a pass.
    enum ErrorCode {
        NoError = Tolvane::PassUpdateReply::NoError,
        NoWebServiceError = Tolvane::PassUpdateReply::NoWebServiceError,
        InsecureUrlError = Tolvane::PassUpdateReply::InsecureUrlError,
        NotAuthorizedError = Tolvane::PassUpdateReply::NotAuthorizedError,
        HttpStatusError = Tolvane::PassUpdateReply::HttpStatusError,
        RedirectError = Tolvane::PassUpdateReply::RedirectError,
        TimeoutError = Tolvane::PassUpdateReply::TimeoutError,
        TlsError = Tolvane::PassUpdateReply::TlsError,
        NetworkError = Tolvane::PassUpdateReply::NetworkError,
        TooLargeError = Tolvane::PassUpdateReply::TooLargeError,
        NotPassError = Tolvane::PassUpdateReply::NotPassError,
        DifferentPassError = Tolvane::PassUpdateReply::DifferentPassError,
        SignatureError = Tolvane::PassUpdateReply::SignatureError,
        CanceledError = Tolvane::PassUpdateReply::CanceledError,
        NoPassError = 100
    };
    Q_ENUM(ErrorCode)

    explicit DeclarativePassUpdater(QObject *parent = nullptr);
    ~DeclarativePassUpdater() override;

    Tolvane::Pass *pass() const { return m_pass; }
    void setPass(Tolvane::Pass *pass);
    QString lastModified() const { return m_lastModified; }
    void setLastModified(const QString &lastModified);
    bool isStrict() const { return m_strict; }
    void setStrict(bool strict);
    bool allowsHttp() const;
    void setAllowHttp(bool allow);
    bool verifiesSignature() const;
    void setVerifySignature(bool verify);
    int timeout() const;
    void setTimeout(int milliseconds);
    Status status() const { return m_status; }
    ErrorCode error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    Tolvane::Pass *updatedPass() const;
    QVariantList changes() const;
    QStringList notifications() const;

    /** Asks for a newer version of `pass`; one already running is canceled first. */
    Q_INVOKABLE void refresh();
    /** Stops a refresh that is running: it finishes as Failed with CanceledError. */
    Q_INVOKABLE void cancel();
    /** Writes the new version to a local file (replacing it); false when not Updated or not written. */
    Q_INVOKABLE bool save(const QUrl &file) const;

Q_SIGNALS:
    void passChanged();
    void lastModifiedChanged();
    void settingsChanged();
    void statusChanged();
    /** After every refresh, once its status is set. */
    void finished();

private:
    void onFinished();
    void setOutcome(Status status, ErrorCode error, const QString &errorString);

    Tolvane::PassUpdater m_updater;
    QPointer<Tolvane::Pass> m_pass;
    QString m_lastModified;
    bool m_strict = false;
    QPointer<Tolvane::PassUpdateReply> m_reply;
    // The finished refresh whose outcome the properties show; deleted later, as a slot of
    // its own finished() signal may start the next refresh.
    struct LaterDeleter
    {
        void operator()(QObject *object) const { object->deleteLater(); }
    };
    std::unique_ptr<Tolvane::PassUpdateReply, LaterDeleter> m_done;
    Status m_status = Null;
    ErrorCode m_error = NoError;
    QString m_errorString;
};

} // namespace TolvaneQml

#endif // TOLVANE_QML_DECLARATIVEPASSUPDATER_H
