#include "declarativepassloader.h"

#include "passextension.h"
#include "passregistry.h"

#include <tolvane/barcode.h>
#include <tolvane/passloader.h>

#include <QtCore/QVector>
#include <QtQml/QQmlFile>

#include <algorithm>
#include <cmath>
#include <new>

namespace TolvaneQml {

namespace {

// The densest artwork wallets ship is @3x; the provider scales up to @4x at most.
constexpr int MaxRatio = 4;

bool sameBarcode(const Tolvane::Barcode &a, const Tolvane::Barcode &b)
{
    return a.format() == b.format() && a.message() == b.message() && a.messageEncoding() == b.messageEncoding()
        && a.alternativeText() == b.alternativeText();
}

} // namespace

DeclarativePassLoader::DeclarativePassLoader(QObject *parent) : QObject(parent) { }

DeclarativePassLoader::~DeclarativePassLoader()
{
    // Out of the registry before the pass goes with its parent, this loader.
    if (!m_passId.isEmpty())
        PassRegistry::remove(m_passId);
}

void DeclarativePassLoader::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    // Runs after the signal, so a handler of sourceChanged still sees the previous pass.
    load();
}

void DeclarativePassLoader::setStrict(bool strict)
{
    if (strict == m_strict)
        return;
    m_strict = strict;
    Q_EMIT strictChanged();
    load();
}

void DeclarativePassLoader::classBegin()
{
    // Loads once every property of the declaration is set, not once per property.
    m_complete = false;
}

void DeclarativePassLoader::componentComplete()
{
    // The flag starts out true, so a loader created without classBegin() loads as soon as its
    // source is set.
    m_complete = true;
    load();
}

void DeclarativePassLoader::release()
{
    if (!m_pass)
        return;
    Tolvane::Pass *old = m_pass;
    PassRegistry::remove(m_passId);
    // Pass and id are both cleared before the signal, so bindings it re-evaluates read null and an
    // empty id.
    m_pass = nullptr;
    m_passId.clear();
    Q_EMIT passChanged();
    // Bindings that still hold the old pass are re-evaluated before it goes.
    old->deleteLater();
}

void DeclarativePassLoader::load()
{
    // A property's setter, called by the engine, where an exception has nowhere to go:
    // memory that runs out refuses the source, as the library refuses a package.
    try {
        loadSource();
    } catch (const std::bad_alloc &) {
        if (m_pass && m_passId.isEmpty()) {
            delete m_pass; // never announced
            m_pass = nullptr;
        }
        if (m_pass)
            setStatus(Ready);
        else
            setStatus(Error, Tolvane::PassLoader::OutOfMemoryError);
    }
}

void DeclarativePassLoader::loadSource()
{
    if (!m_complete)
        return;
    release();
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    setStatus(Loading);

    const QString fileName = QQmlFile::urlToLocalFileOrQrc(m_source);
    if (fileName.isEmpty()) {
        setStatus(Error, Tolvane::PassLoader::FileOpenError,
                  tr("Only pass packages in local files can be opened, not %1.")
                      .arg(m_source.toDisplayString(QUrl::RemovePassword)));
        return;
    }
    const Tolvane::PassLoader::Options options
        = m_strict ? Tolvane::PassLoader::NoOptions : Tolvane::PassLoader::WalletOptions;
    // Looked at before it is read: a change from here on keeps other threads from
    // taking the file for this pass.
    const PassRegistry::Source source = PassRegistry::Source::of(fileName, options);
    Tolvane::PassLoader loader(options);
    Tolvane::Pass *pass = loader.load(fileName, this);
    if (!pass) {
        setStatus(Error, loader.error(), loader.errorString());
        return;
    }
    m_pass = pass;
    m_passId = PassRegistry::add(pass, source);
    Q_EMIT passChanged();
    setStatus(Ready);
}

void DeclarativePassLoader::setStatus(Status status, Tolvane::PassLoader::Error error, const QString &errorString)
{
    if (status == m_status && error == m_error && errorString == m_errorString)
        return;
    m_status = status;
    m_error = error;
    m_errorString = errorString;
    Q_EMIT statusChanged();
}

Tolvane::Authenticity DeclarativePassLoader::authenticity() const
{
    // Checked once for the pass, whoever reads it first: this, its attached properties or a card.
    // Read by the engine, where an exception has nowhere to go: without memory for the
    // pass's extension, the pass is unverified.
    try {
        return m_pass ? PassExtension::of(m_pass)->authenticity() : Tolvane::Authenticity();
    } catch (const std::bad_alloc &) {
        return Tolvane::Authenticity();
    }
}

// Called by the engine, where an exception has nowhere to go: without memory for its
// text, a URL is empty, as it is without a pass.
template<typename Make> QString urlOrEmpty(Make make) noexcept
{
    try {
        return make();
    } catch (const std::bad_alloc &) {
        return QString();
    }
}

QString DeclarativePassLoader::imageUrl(const QString &name, qreal devicePixelRatio) const
{
    return urlOrEmpty([&] { return makeImageUrl(name, devicePixelRatio); });
}

QString DeclarativePassLoader::barcodeUrl(const QVariant &barcode, int width, int height) const
{
    return urlOrEmpty([&] { return makeBarcodeUrl(barcode, width, height); });
}

QString DeclarativePassLoader::makeImageUrl(const QString &name, qreal devicePixelRatio) const
{
    if (!m_pass || name.isEmpty() || !std::isfinite(devicePixelRatio))
        return QString();
    // Clamped while a double: a ratio beyond int's range has no int to become.
    const int ratio = int(std::ceil(std::clamp(devicePixelRatio - 1e-6, 1.0, double(MaxRatio))));
    return QStringLiteral("image://tolvane/%1/%2@%3").arg(m_passId, name).arg(ratio);
}

QString DeclarativePassLoader::makeBarcodeUrl(const QVariant &barcode, int width, int height) const
{
    if (!m_pass || width <= 0 || height <= 0)
        return QString();
    const QVector<Tolvane::Barcode> barcodes = m_pass->barcodes();
    int index = -1;
    if (barcode.userType() == qMetaTypeId<Tolvane::Barcode>()) {
        // The list is made afresh on every read, so the barcode is found by what it holds.
        const Tolvane::Barcode wanted = qvariant_cast<Tolvane::Barcode>(barcode);
        const auto found = std::find_if(barcodes.cbegin(), barcodes.cend(),
                                        [&wanted](const Tolvane::Barcode &b) { return sameBarcode(b, wanted); });
        if (found != barcodes.cend())
            index = int(found - barcodes.cbegin());
    } else if (barcode.userType() == QMetaType::Double || barcode.userType() == QMetaType::Float) {
        // A number from JavaScript: rounded as QVariant rounds it, once it is known to
        // fit, since QVariant converts a double beyond int's range undefined.
        const double number = barcode.toDouble();
        if (std::isfinite(number) && number > -1 && number < barcodes.size())
            index = qRound(number);
    } else {
        bool ok = false;
        index = barcode.toInt(&ok);
        if (!ok)
            index = -1;
    }
    if (index < 0 || index >= barcodes.size())
        return QString();
    return QStringLiteral("image://tolvane/%1/barcode/%2/%3x%4").arg(m_passId).arg(index).arg(width).arg(height);
}

} // namespace TolvaneQml
