/*
 * Runs one update from the first request to its outcome. start() checks the address and the token,
 * send() issues a GET, and the network signals lead through takeStatus() to a redirect, an early
 * end or the gathering of the body. takePackage() then loads that body, checks it and compares it
 * with the old version. Outcomes are set in finish(), directly or through fail(), and only while
 * the status is Running, so the first one stands and finished() is emitted once.
 */
#include <tolvane/passupdatereply.h>
#include <tolvane/passupdater.h>

#include "passupdatereply_p.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QNetworkRequest>

namespace Tolvane {

namespace {

// Callers fill in %1 after the translation, so the lookup sees the same source text whatever the
// number or host.
QString sentence(const char *text)
{
    return QCoreApplication::translate("Tolvane::PassUpdateReply", text);
}

// What QNetworkAccessManager reads ahead of us; the body is taken as it comes, so this
// only bounds what piles up between two readyRead signals.
constexpr qint64 ReadBufferSize = 1024 * 1024;

bool isRedirect(int code)
{
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // QUrl keeps scheme and host in lower case; a port left out is the scheme's own.
    const int defaultPort = a.scheme() == QLatin1String("https") ? 443 : 80;
    // With 443 as the default, an https address without a port matches one that names port 443,
    // but not one on port 8443. The scheme must match too, so a redirect from https to http is
    // refused.
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(defaultPort) == b.port(defaultPort);
}

bool holdsControlCharacter(const QByteArray &text)
{
    for (const char c : text) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and pass for a control character.
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            return true;
    }
    return false;
}

} // namespace

PassUpdateReplyPrivate::~PassUpdateReplyPrivate()
{
    stopNetwork();
}

void PassUpdateReplyPrivate::start(UpdateRequest r)
{
    Q_Q(PassUpdateReply);
    request = std::move(r);
    // Queued so that fetch() returns first and its caller can connect to finished() before it is
    // emitted. With q as the context, the call is dropped if the reply is deleted in the meantime.
    const auto failLater = [this, q](PassUpdateReply::Error code, const QString &text) {
        QMetaObject::invokeMethod(
            q, [this, code, text] { fail(code, text); }, Qt::QueuedConnection);
    };

    if (request.url.isEmpty() || request.token.isEmpty()) {
        failLater(PassUpdateReply::NoWebServiceError,
                  sentence("The pass cannot be updated: it names no web service with an address and a token."));
        return;
    }
    // The token becomes part of a raw header, which a line break would end early. It is refused,
    // not stripped, because a changed token would no longer be the pass's own.
    if (holdsControlCharacter(request.token)) {
        failLater(
            PassUpdateReply::NoWebServiceError,
            sentence("The pass cannot be updated: its authentication token holds characters that cannot be sent."));
        return;
    }
    const QString scheme = request.url.scheme();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && request.plainHttpAllowed)) {
        failLater(
            PassUpdateReply::InsecureUrlError,
            scheme == QLatin1String("http")
                ? sentence("The pass's web service is at a plain http address, which is not contacted: the pass's "
                           "token would travel unencrypted.")
                : sentence("The pass's web service is at an address that is not https, which is not contacted."));
        return;
    }
    // The date is optional, so unlike the token an unsendable one is just left out, and the
    // service is asked without a condition.
    if (holdsControlCharacter(request.lastModified))
        request.lastModified.clear();

    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, q, [this] { onTimeout(); });
    // Started once here and not in send(), so the limit covers the whole update: with 30000, the
    // first request and all redirects share the same 30 seconds.
    if (request.timeout > 0)
        deadline.start(request.timeout);
    send(request.url);
}

// Runs for the first address and again for each redirect, so what belongs to a single answer is
// reset here, while the redirect count and the deadline carry on.
void PassUpdateReplyPrivate::send(const QUrl &url)
{
    Q_Q(PassUpdateReply);
    currentUrl = url;
    statusTaken = false;
    body.clear();

    QNetworkRequest networkRequest(url);
    networkRequest.setRawHeader("Authorization", QByteArrayLiteral("ApplePass ") + request.token);
    if (!request.lastModified.isEmpty())
        networkRequest.setRawHeader("If-Modified-Since", request.lastModified);
    networkRequest.setRawHeader("Accept", "application/vnd.apple.pkpass");
    // A package is a ZIP archive already; and what Qt would inflate by itself would escape
    // the count of bytes below.
    networkRequest.setRawHeader("Accept-Encoding", "identity");
    networkRequest.setRawHeader("User-Agent", "Tolvane/" TOLVANE_VERSION);
    // Redirects are followed here, where the token's destination is checked.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Nothing of the caller's manager (its cache, cookies, credentials) joins the request,
    // and nothing of the answer stays there.
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    networkRequest.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    if (request.hasSslConfiguration)
        networkRequest.setSslConfiguration(request.sslConfiguration);

    if (!request.manager) {
        fail(PassUpdateReply::NetworkError,
             sentence("The update cannot be fetched: its network access manager is gone."));
        return;
    }
    network = request.manager->get(networkRequest);
    network->setReadBufferSize(ReadBufferSize);
    QObject::connect(network, &QNetworkReply::metaDataChanged, q, [this] { onMetaDataChanged(); });
    QObject::connect(network, &QNetworkReply::readyRead, q, [this] { onReadyRead(); });
    QObject::connect(network, &QNetworkReply::finished, q, [this] { onNetworkFinished(); });
    // The manager may go while a request runs; the answer would then never come.
    QObject::connect(network, &QObject::destroyed, q, [this] {
        fail(PassUpdateReply::NetworkError,
             sentence("The update cannot be fetched: its network access manager is gone."));
    });
}

void PassUpdateReplyPrivate::onMetaDataChanged()
{
    // The signal can come before a status is known; statusTaken then stays false and a later
    // signal tries again. Once it is set, the same answer is not judged twice.
    if (!statusTaken && network && network->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        takeStatus();
}

// Returns true only when the body is wanted: a 2xx other than 204 that does not announce too large
// a size. After false the update has either finished or moved to the next address, so a caller
// must not go on reading for the old answer.
bool PassUpdateReplyPrivate::takeStatus()
{
    statusTaken = true;
    const int code = network->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    httpStatusCode = code;
    lastModified = network->rawHeader("Last-Modified");

    if (code == 204) {
        finish(PassUpdateReply::NoUpdate);
        return false;
    }
    if (code >= 200 && code < 300) {
        bool known = false;
        const qint64 length = network->rawHeader("Content-Length").trimmed().toLongLong(&known);
        // A missing or unreadable length is no error, as onReadyRead() counts the bytes that
        // really arrive. This check only spares a download that is bound to fail.
        if (known && length > PassUpdater::MaxPackageSize) {
            fail(PassUpdateReply::TooLargeError,
                 sentence("The new version of the pass is larger than %1 MiB.")
                     .arg(PassUpdater::MaxPackageSize / (1024 * 1024)));
            return false;
        }
        return true;
    }
    if (code == 304) {
        finish(PassUpdateReply::NotModified);
        return false;
    }
    if (isRedirect(code)) {
        redirect();
        return false;
    }
    if (code == 401) {
        fail(PassUpdateReply::NotAuthorizedError,
             sentence("The pass's web service no longer accepts this pass (status 401)."));
        return false;
    }
    fail(PassUpdateReply::HttpStatusError, sentence("The pass's web service answered with status %1.").arg(code));
    return false;
}

void PassUpdateReplyPrivate::redirect()
{
    const QUrl target = network->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (target.isEmpty()) {
        fail(PassUpdateReply::RedirectError,
             sentence("The pass's web service answered with a redirect (status %1) that names no address.")
                 .arg(httpStatusCode));
        return;
    }
    // The target may be relative: "/b/new" keeps the current scheme, host and port. The base is
    // the address just asked, not the first one, so a chain of redirects resolves step by step.
    const QUrl next = currentUrl.resolved(target);
    if (!sameOrigin(currentUrl, next)) {
        fail(PassUpdateReply::RedirectError,
             sentence("The pass's web service redirected the update to another server (%1), where the pass's token is "
                      "not sent.")
                 .arg(next.host()));
        return;
    }
    // Raised before the comparison, so exactly MaxRedirects redirects are followed and the next
    // one fails. This also ends a service that redirects in a circle.
    if (++redirects > PassUpdater::MaxRedirects) {
        fail(PassUpdateReply::RedirectError,
             sentence("The pass's web service redirected the update more than %1 times.")
                 .arg(PassUpdater::MaxRedirects));
        return;
    }
    // The old network reply must be let go before send() overwrites the pointer, or its remaining
    // signals would be taken for those of the new answer.
    stopNetwork();
    send(next);
}

void PassUpdateReplyPrivate::onReadyRead()
{
    if (!statusTaken)
        onMetaDataChanged();
    // After a redirect, network is already the next request and send() has cleared statusTaken, so
    // nothing is read until that answer has a status.
    if (status != PassUpdateReply::Running || !network || !statusTaken)
        return;
    const QByteArray chunk = network->readAll();
    // Compared before appending, so the body never grows past MaxPackageSize; a package of exactly
    // that size is accepted.
    if (chunk.size() > PassUpdater::MaxPackageSize - body.size()) {
        fail(PassUpdateReply::TooLargeError,
             sentence("The new version of the pass is larger than %1 MiB.")
                 .arg(PassUpdater::MaxPackageSize / (1024 * 1024)));
        return;
    }
    body.append(chunk);
}

void PassUpdateReplyPrivate::onNetworkFinished()
{
    if (status != PassUpdateReply::Running || !network)
        return;
    if (!statusTaken && network->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !takeStatus())
        return;
    // Fetches what is still buffered since the last readyRead. Those bytes can pass the size limit
    // and end the update, hence the second look at the status.
    if (statusTaken)
        onReadyRead();
    if (status != PassUpdateReply::Running)
        return;

    const QNetworkReply::NetworkError networkError = network->error();
    // Looked at before the body, since a transfer that breaks off midway leaves a good status and
    // only part of a package. An end without any HTTP status counts as a failure too.
    if (networkError != QNetworkReply::NoError || !statusTaken) {
        const QString reason = network->errorString();
        if (networkError == QNetworkReply::SslHandshakeFailedError)
            fail(PassUpdateReply::TlsError,
                 sentence("The pass's web service cannot be reached securely: %1.").arg(reason));
        else if (networkError == QNetworkReply::TimeoutError)
            fail(PassUpdateReply::TimeoutError, sentence("The pass's web service did not answer in time."));
        else
            fail(PassUpdateReply::NetworkError, sentence("The pass's web service cannot be reached: %1.").arg(reason));
        return;
    }
    // Tested before the code, so an empty 200 or 202 is NoUpdate, while a 206 with bytes in it is
    // an HttpStatusError.
    if (body.isEmpty()) {
        finish(PassUpdateReply::NoUpdate);
        return;
    }
    if (httpStatusCode != 200) {
        fail(PassUpdateReply::HttpStatusError,
             sentence("The pass's web service answered with status %1 and something other than a pass.")
                 .arg(httpStatusCode));
        return;
    }
    takePackage();
}

void PassUpdateReplyPrivate::takePackage()
{
    stopNetwork();
    // The same bytes again: Wallet calls that a pass "unchanged", and so no update.
    if (body == request.oldData) {
        finish(PassUpdateReply::NoUpdate);
        return;
    }
    PassLoader loader(request.options);
    std::unique_ptr<Pass> loaded(loader.loadFromData(body));
    if (!loaded) {
        fail(PassUpdateReply::NotPassError,
             sentence("The pass's web service answered with something that is not a pass: %1")
                 .arg(loader.errorString()));
        return;
    }
    // Compared with the identifiers copied when fetch() was called, so the caller's pass need not
    // exist any more.
    if (loaded->passTypeIdentifier() != request.passTypeIdentifier || loaded->serialNumber() != request.serialNumber) {
        fail(PassUpdateReply::DifferentPassError,
             sentence("The pass's web service answered with another pass instead of a new version of this one."));
        return;
    }

    if (request.verifier) {
        // Stored before the verdict is judged, so authenticity() still gives the details after a
        // SignatureError.
        authenticity = request.verifier->verify(loaded.get());
        if (authenticity.verdict() != Authenticity::Authentic) {
            fail(PassUpdateReply::SignatureError,
                 sentence("The new version of the pass is not what its issuer signed: %1")
                     .arg(authenticity.errorString()));
            return;
        }
    }

    // The caller's package loaded again, with the same options and in the same locale as
    // the new one: the caller's own pass may have been loaded otherwise, and then every
    // date it shows would differ without having changed.
    const std::unique_ptr<Pass> old(loader.loadFromData(request.oldData));
    // An old package that does not load under these options is no failure: the update succeeds
    // with an empty list of changes.
    if (old)
        changes = PassChange::compare(*old, *loaded);
    pass = std::move(loaded);
    // Must come before finish(), which clears body.
    packageData = body;
    finish(PassUpdateReply::Updated);
}

void PassUpdateReplyPrivate::onTimeout()
{
    // Dividing by 1000.0 keeps fractions: a timeout of 2500 is told as 2.5 seconds.
    fail(PassUpdateReply::TimeoutError,
         sentence("The pass's web service did not answer within %1 seconds.").arg(request.timeout / 1000.0));
}

void PassUpdateReplyPrivate::stopNetwork()
{
    if (!network)
        return;
    QNetworkReply *stopped = network.data();
    network = nullptr;
    // The lambdas connected in send() have q as their context, so this cuts them all. Otherwise
    // the deletion below would emit destroyed() and be reported as a manager that is gone.
    QObject::disconnect(stopped, nullptr, q_ptr, nullptr);
    // Deleting a reply closes its connection. Not abort(): called from within the reply's
    // own signals, as here, Qt 5 then reports an error twice and warns about it.
    stopped->deleteLater();
}

void PassUpdateReplyPrivate::fail(PassUpdateReply::Error code, const QString &text)
{
    if (status != PassUpdateReply::Running)
        return;
    error = code;
    errorString = text;
    // Only a refused token has a status of its own; for the other failures the status is Failed
    // and error() tells them apart.
    finish(code == PassUpdateReply::NotAuthorizedError ? PassUpdateReply::NotAuthorized : PassUpdateReply::Failed);
}

void PassUpdateReplyPrivate::finish(PassUpdateReply::Status result)
{
    Q_Q(PassUpdateReply);
    if (status != PassUpdateReply::Running)
        return;
    // Set before the clean-up and the signal, so that a slot sees the final state and a further
    // fail() or abort() returns at once.
    status = result;
    deadline.stop();
    stopNetwork();
    body.clear();
    // The token, the old package and the verifier have done their work by now; request.url is kept
    // because url() still reads it.
    request.token.clear();
    request.oldData.clear();
    request.verifier.reset();
    // Last: a slot may delete the reply.
    Q_EMIT q->finished();
}

PassUpdateReply::PassUpdateReply() : d_ptr(std::make_unique<PassUpdateReplyPrivate>(this)) { }

PassUpdateReply::~PassUpdateReply() = default;

bool PassUpdateReply::isFinished() const
{
    Q_D(const PassUpdateReply);
    return d->status != Running;
}

PassUpdateReply::Status PassUpdateReply::status() const
{
    Q_D(const PassUpdateReply);
    return d->status;
}

PassUpdateReply::Error PassUpdateReply::error() const
{
    Q_D(const PassUpdateReply);
    return d->error;
}

QString PassUpdateReply::errorString() const
{
    Q_D(const PassUpdateReply);
    return d->errorString;
}

int PassUpdateReply::httpStatusCode() const
{
    Q_D(const PassUpdateReply);
    return d->httpStatusCode;
}

QByteArray PassUpdateReply::lastModified() const
{
    Q_D(const PassUpdateReply);
    // Withheld while running, because takeStatus() stores the header of every answer, a redirect's
    // included, and the next one overwrites it.
    return d->status == Running ? QByteArray() : d->lastModified;
}

QUrl PassUpdateReply::url() const
{
    Q_D(const PassUpdateReply);
    return d->request.url;
}

Pass *PassUpdateReply::pass() const
{
    Q_D(const PassUpdateReply);
    // Null unless the update ended as Updated. The reply keeps ownership, so the pointer is valid
    // only as long as the reply, or until takePass().
    return d->pass.get();
}

Pass *PassUpdateReply::takePass()
{
    Q_D(PassUpdateReply);
    // The caller must delete the result; from then on pass() and a second takePass() return null.
    return d->pass.release();
}

QByteArray PassUpdateReply::packageData() const
{
    Q_D(const PassUpdateReply);
    return d->packageData;
}

Authenticity PassUpdateReply::authenticity() const
{
    Q_D(const PassUpdateReply);
    return d->authenticity;
}

QVector<PassChange> PassUpdateReply::changes() const
{
    Q_D(const PassUpdateReply);
    return d->changes;
}

void PassUpdateReply::abort()
{
    Q_D(PassUpdateReply);
    // Emits finished() before returning when the update is still running, and does nothing once it
    // has ended. It also forestalls a failure queued by start(), which then finds the status no
    // longer Running.
    d->fail(CanceledError, sentence("The update was canceled."));
}

} // namespace Tolvane
