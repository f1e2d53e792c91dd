/*
 * Turns a pass into a request to its web service and hands that to a reply object, which does the
 * network work. The setters only store settings; fetch() copies them into an UpdateRequest
 * together with the pass's identifiers, token and raw package. Settings must therefore be made
 * before fetch(), and later changes leave running updates alone. Each reply is a child of the
 * updater and is deleted with it at the latest.
 */
#include <tolvane/pass.h>
#include <tolvane/passupdater.h>

#include "passupdatereply_p.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QSslConfiguration>

namespace Tolvane {

class PassUpdaterPrivate
{
public:
    PassUpdateReply *fetch(PassUpdater *updater, const Pass &pass, const QByteArray &lastModified);

    // The caller's manager, or one of the updater's own, made when first needed.
    QPointer<QNetworkAccessManager> manager;
    std::unique_ptr<QNetworkAccessManager> ownManager;
    PassLoader::Options options = PassLoader::NoOptions;
    std::shared_ptr<const PassVerifier> verifier;
    int timeout = PassUpdater::DefaultTimeout;
    bool plainHttpAllowed = false;
    // Tells a configuration set by the caller from the default-constructed member below, so that a
    // request's TLS settings are replaced only when asked.
    bool hasSslConfiguration = false;
    QSslConfiguration sslConfiguration;
};

PassUpdateReply *PassUpdaterPrivate::fetch(PassUpdater *updater, const Pass &pass, const QByteArray &lastModified)
{
    // The QPointer turns null when the caller's manager is deleted; the next fetch() then makes a
    // manager of its own, which is kept for later ones.
    if (!manager && !ownManager) {
        ownManager = std::make_unique<QNetworkAccessManager>();
        manager = ownManager.get();
    }
    UpdateRequest request;
    request.manager = manager;
    request.options = options;
    request.verifier = verifier;
    request.timeout = timeout;
    request.plainHttpAllowed = plainHttpAllowed;
    request.hasSslConfiguration = hasSslConfiguration;
    request.sslConfiguration = sslConfiguration;
    request.url = PassUpdater::updateUrl(pass);
    request.token = pass.authenticationToken().toUtf8();
    request.lastModified = lastModified;
    request.passTypeIdentifier = pass.passTypeIdentifier();
    request.serialNumber = pass.serialNumber();
    request.oldData = pass.rawData();

    auto *reply = new PassUpdateReply;
    reply->setParent(updater);
    PassUpdateReplyPrivate::get(reply)->start(std::move(request));
    return reply;
}

PassUpdater::PassUpdater(QObject *parent) : QObject(parent), d_ptr(std::make_unique<PassUpdaterPrivate>()) { }

PassUpdater::PassUpdater(QNetworkAccessManager *manager, QObject *parent) : PassUpdater(parent)
{
    Q_D(PassUpdater);
    d->manager = manager;
}

PassUpdater::~PassUpdater()
{
    // The replies go first and quietly, while the manager they use is still there.
    const QList<PassUpdateReply *> replies = findChildren<PassUpdateReply *>(QString(), Qt::FindDirectChildrenOnly);
    // Left to ~QObject(), the replies would outlive d_ptr and the manager it may own. The list is
    // separate from the parent's list of children, which shrinks with each deletion.
    qDeleteAll(replies);
}

void PassUpdater::setLoaderOptions(PassLoader::Options options)
{
    Q_D(PassUpdater);
    d->options = options;
}

PassLoader::Options PassUpdater::loaderOptions() const
{
    Q_D(const PassUpdater);
    return d->options;
}

void PassUpdater::setTimeout(int milliseconds)
{
    Q_D(PassUpdater);
    // Negative values become 0, and start() arms its timer only above 0, so either means no time
    // limit.
    d->timeout = qMax(0, milliseconds);
}

int PassUpdater::timeout() const
{
    Q_D(const PassUpdater);
    return d->timeout;
}

void PassUpdater::setPlainHttpAllowed(bool allowed)
{
    Q_D(PassUpdater);
    d->plainHttpAllowed = allowed;
}

bool PassUpdater::isPlainHttpAllowed() const
{
    Q_D(const PassUpdater);
    return d->plainHttpAllowed;
}

void PassUpdater::setSslConfiguration(const QSslConfiguration &configuration)
{
    Q_D(PassUpdater);
    d->sslConfiguration = configuration;
    d->hasSslConfiguration = true;
}

QSslConfiguration PassUpdater::sslConfiguration() const
{
    Q_D(const PassUpdater);
    return d->hasSslConfiguration ? d->sslConfiguration : QSslConfiguration::defaultConfiguration();
}

void PassUpdater::setVerifier(std::shared_ptr<const PassVerifier> verifier)
{
    Q_D(PassUpdater);
    d->verifier = std::move(verifier);
}

std::shared_ptr<const PassVerifier> PassUpdater::verifier() const
{
    Q_D(const PassUpdater);
    return d->verifier;
}

PassUpdateReply *PassUpdater::fetch(const Pass &pass, const QByteArray &lastModified)
{
    Q_D(PassUpdater);
    return d->fetch(this, pass, lastModified);
}

// An empty URL means that the pass lacks a usable address or an identifier; start() turns it into
// NoWebServiceError.
QUrl PassUpdater::updateUrl(const Pass &pass)
{
    QUrl url = pass.webServiceUrl();
    const QString type = pass.passTypeIdentifier();
    const QString serial = pass.serialNumber();
    if (!url.isValid() || url.host().isEmpty() || type.isEmpty() || serial.isEmpty())
        return QUrl();
    // "https://example.com/passes/" + "v1" must not become ".../passes//v1", which servers
    // answer with 404.
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Encoding each identifier by itself keeps it one path segment: base path "/passes/", type
    // "pass.demo" and serial "A/1" give "/passes/v1/passes/pass.demo/A%2F1".
    path += QLatin1String("/v1/passes/") + QString::fromLatin1(QUrl::toPercentEncoding(type)) + QLatin1Char('/')
        + QString::fromLatin1(QUrl::toPercentEncoding(serial));
    // TolerantMode takes "%2F" as already encoded; DecodedMode would encode its percent sign
    // again.
    url.setPath(path, QUrl::TolerantMode);
    url.setFragment(QString());
    return url;
}

} // namespace Tolvane
