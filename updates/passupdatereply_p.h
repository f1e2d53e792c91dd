#ifndef TOLVANE_PASSUPDATEREPLY_P_H
#define TOLVANE_PASSUPDATEREPLY_P_H

#include <tolvane/pass.h>
#include <tolvane/passloader.h>
#include <tolvane/passupdatereply.h>
#include <tolvane/passverifier.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslConfiguration>

#include <memory>

namespace Tolvane {

/** What a fetch needs of the updater and of the caller's pass, copied when it starts. */
struct UpdateRequest
{
    QPointer<QNetworkAccessManager> manager;
    PassLoader::Options options;
    std::shared_ptr<const PassVerifier> verifier;
    int timeout = 0;
    bool plainHttpAllowed = false;
    bool hasSslConfiguration = false;
    QSslConfiguration sslConfiguration;
    QUrl url;
    QByteArray token; // a secret: only ever put into the Authorization header
    QByteArray lastModified;
    QString passTypeIdentifier;
    QString serialNumber;
    // The caller's package, for telling an identical one and for the comparison.
    QByteArray oldData;
};

class PassUpdateReplyPrivate
{
    Q_DECLARE_PUBLIC(PassUpdateReply)

public:
    explicit PassUpdateReplyPrivate(PassUpdateReply *q) : q_ptr(q) { }
    ~PassUpdateReplyPrivate();

    static PassUpdateReplyPrivate *get(PassUpdateReply *reply) { return reply->d_func(); }

    /** Sends the first request, or finishes (after the caller's return) when it cannot be sent. */
    void start(UpdateRequest request);

    PassUpdateReply *const q_ptr;
    UpdateRequest request;

    PassUpdateReply::Status status = PassUpdateReply::Running;
    PassUpdateReply::Error error = PassUpdateReply::NoError;
    QString errorString;
    int httpStatusCode = 0;
    QByteArray lastModified;
    std::unique_ptr<Pass> pass;
    QByteArray packageData;
    QVector<PassChange> changes;
    Authenticity authenticity;

private:
    void send(const QUrl &url);
    void onMetaDataChanged();
    void onReadyRead();
    void onNetworkFinished();
    void onTimeout();
    // Takes the answer's status, once its headers are in; false when that ends the fetch.
    bool takeStatus();
    void redirect();
    void takePackage();
    void stopNetwork();
    void fail(PassUpdateReply::Error code, const QString &text);
    void finish(PassUpdateReply::Status result);

    QPointer<QNetworkReply> network;
    QTimer deadline;
    QUrl currentUrl;
    int redirects = 0;
    bool statusTaken = false;
    QByteArray body;
};

} // namespace Tolvane

#endif // TOLVANE_PASSUPDATEREPLY_P_H
