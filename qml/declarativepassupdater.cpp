/*
 * Fetches a newer version of a pass and keeps the outcome for QML to read. refresh() hands the
 * pass to m_updater and holds the running reply in m_reply; onFinished() moves that reply to
 * m_done, from which updatedPass(), changes(), notifications() and save() read. m_done is brought
 * up to date before setOutcome() emits statusChanged(), so a handler reads results that belong to
 * the new status.
 */
#include "declarativepassupdater.h"

#include <tolvane/passchange.h>
#include <tolvane/passverifier.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QSaveFile>

namespace TolvaneQml {

DeclarativePassUpdater::DeclarativePassUpdater(QObject *parent) : QObject(parent)
{
    // Matches the initial m_strict of false; setStrict() returns early on an equal value and would
    // not set this.
    m_updater.setLoaderOptions(Tolvane::PassLoader::WalletOptions);
}

DeclarativePassUpdater::~DeclarativePassUpdater()
{
    // Quietly: nothing is told about a refresh that its updater outlives no more.
    if (m_reply)
        m_reply->disconnect(this);
}

void DeclarativePassUpdater::setPass(Tolvane::Pass *pass)
{
    if (m_pass == pass)
        return;
    // Held by a QPointer: once the pass is deleted this reads as null, and refresh() then ends
    // with NoPassError.
    m_pass = pass;
    Q_EMIT passChanged();
}

void DeclarativePassUpdater::setLastModified(const QString &lastModified)
{
    if (m_lastModified == lastModified)
        return;
    m_lastModified = lastModified;
    Q_EMIT lastModifiedChanged();
}

void DeclarativePassUpdater::setStrict(bool strict)
{
    if (m_strict == strict)
        return;
    m_strict = strict;
    m_updater.setLoaderOptions(strict ? Tolvane::PassLoader::NoOptions : Tolvane::PassLoader::WalletOptions);
    Q_EMIT settingsChanged();
}

bool DeclarativePassUpdater::allowsHttp() const
{
    return m_updater.isPlainHttpAllowed();
}

void DeclarativePassUpdater::setAllowHttp(bool allow)
{
    if (allow == allowsHttp())
        return;
    m_updater.setPlainHttpAllowed(allow);
    Q_EMIT settingsChanged();
}

bool DeclarativePassUpdater::verifiesSignature() const
{
    // The updater's verifier is itself the setting, so no separate flag can disagree with it.
    return bool(m_updater.verifier());
}

void DeclarativePassUpdater::setVerifySignature(bool verify)
{
    if (verify == verifiesSignature())
        return;
    m_updater.setVerifier(verify ? std::make_shared<const Tolvane::PassVerifier>() : nullptr);
    Q_EMIT settingsChanged();
}

int DeclarativePassUpdater::timeout() const
{
    return m_updater.timeout();
}

void DeclarativePassUpdater::setTimeout(int milliseconds)
{
    if (milliseconds == timeout())
        return;
    m_updater.setTimeout(milliseconds);
    Q_EMIT settingsChanged();
}

Tolvane::Pass *DeclarativePassUpdater::updatedPass() const
{
    return m_done ? m_done->pass() : nullptr;
}

QVariantList DeclarativePassUpdater::changes() const
{
    QVariantList list;
    if (m_done) {
        const QVector<Tolvane::PassChange> changes = m_done->changes();
        for (const Tolvane::PassChange &change : changes)
            list.append(QVariant::fromValue(change));
    }
    return list;
}

QStringList DeclarativePassUpdater::notifications() const
{
    return m_done ? Tolvane::PassChange::notifications(m_done->changes()) : QStringList();
}

void DeclarativePassUpdater::refresh()
{
    if (m_reply) {
        // Disconnected before the abort, so that the old reply cannot reach onFinished() and be
        // taken for the new refresh's result.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_done.reset();
    if (!m_pass) {
        // This outcome is told at once: finished() is emitted before refresh() returns.
        setOutcome(Failed, NoPassError,
                   QCoreApplication::translate("TolvaneQml::PassUpdater", "There is no pass to update."));
        Q_EMIT finished();
        return;
    }
    m_reply = m_updater.fetch(*m_pass, m_lastModified.toLatin1());
    connect(m_reply.data(), &Tolvane::PassUpdateReply::finished, this, &DeclarativePassUpdater::onFinished);
    // Told last, as a handler of statusChanged() may call cancel(), which needs m_reply set and
    // connected.
    setOutcome(Running, NoError, QString());
}

void DeclarativePassUpdater::cancel()
{
    if (m_reply)
        m_reply->abort();
}

bool DeclarativePassUpdater::save(const QUrl &file) const
{
    if (m_status != Updated || !m_done || !file.isLocalFile())
        return false;
    QSaveFile saved(file.toLocalFile());
    const QByteArray data = m_done->packageData();
    // A short or failed write skips commit(), and QSaveFile then leaves an existing file as it
    // was.
    return saved.open(QIODevice::WriteOnly) && saved.write(data) == data.size() && saved.commit();
}

void DeclarativePassUpdater::onFinished()
{
    m_done.reset(m_reply.data());
    // Cleared because m_done owns the reply now; a refresh() started from a signal below would
    // otherwise abort it.
    m_reply = nullptr;
    const QString newer = QString::fromLatin1(m_done->lastModified());
    // A reply without the text keeps the one already held for the next request.
    if (!newer.isEmpty())
        setLastModified(newer);
    // The casts hold because both enums take their values from PassUpdateReply's.
    setOutcome(Status(m_done->status()), ErrorCode(m_done->error()), m_done->errorString());
    Q_EMIT finished();
}

void DeclarativePassUpdater::setOutcome(Status status, ErrorCode error, const QString &errorString)
{
    m_status = status;
    m_error = error;
    m_errorString = errorString;
    Q_EMIT statusChanged();
}

} // namespace TolvaneQml
