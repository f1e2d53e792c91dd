#include "passcard.h"

#include "cardsupport.h"
#include "declarativepassloader.h"

#include <QtCore/QVariantMap>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlInfo>
#include <QtQuick/QQuickWindow>

#include <cmath>

// The card's QML is built into the plugin, which the static library's resources are linked
// into: they are registered by hand, once.
static void initCardResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(card);
        return true;
    }();
    Q_UNUSED(done)
}

namespace TolvaneQml {

namespace {

// A wallet's card is 320 points wide; the card is that card scaled to its width.
constexpr qreal DesignWidth = 320;

} // namespace

PassCard::PassCard(QQuickItem *parent) : QQuickItem(parent), m_support(new CardSupport(this))
{
    setImplicitWidth(DesignWidth);
}

PassCard::~PassCard()
{
    // The QML's context first, which stills its bindings (the items around the card may
    // be half gone, and QML reads them as null), then the QML itself, then the registry's
    // entry, before the loader (a member) takes the pass with it.
    delete m_context;
    delete m_content;
    m_support->setPass(nullptr);
}

Tolvane::Pass *PassCard::pass() const
{
    return m_shown;
}

void PassCard::setPass(Tolvane::Pass *pass)
{
    if (pass == m_given)
        return;
    if (m_given)
        disconnect(m_given, nullptr, this, nullptr);
    m_given = pass;
    // A pass deleted elsewhere is no longer shown, nor asked for its images.
    if (pass)
        connect(pass, &QObject::destroyed, this, &PassCard::showPass);
    showPass();
}

void PassCard::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    if (!m_loader && !source.isEmpty()) {
        m_loader = std::make_unique<DeclarativePassLoader>();
        m_loader->setStrict(m_strict);
        connect(m_loader.get(), &DeclarativePassLoader::passChanged, this, &PassCard::showPass);
        // The same status with another error is news too.
        connect(m_loader.get(), &DeclarativePassLoader::statusChanged, this, [this] { reportStatus(true); });
    }
    Q_EMIT sourceChanged();
    if (m_loader && m_complete)
        m_loader->setSource(source);
    // From the loader's pass to the one given, or the other way.
    showPass();
}

void PassCard::setStrict(bool strict)
{
    if (strict == m_strict)
        return;
    m_strict = strict;
    Q_EMIT strictChanged();
    if (m_loader && m_complete)
        m_loader->setStrict(strict);
}

PassCard::Status PassCard::status() const
{
    if (m_loader && !m_source.isEmpty()) {
        switch (m_loader->status()) {
        case DeclarativePassLoader::Null:
            return Null;
        case DeclarativePassLoader::Loading:
            return Loading;
        case DeclarativePassLoader::Ready:
            return Ready;
        case DeclarativePassLoader::Error:
            return Error;
        }
    }
    return m_shown ? Ready : Null;
}

Tolvane::PassLoader::Error PassCard::error() const
{
    return m_loader && !m_source.isEmpty() ? m_loader->error() : Tolvane::PassLoader::NoError;
}

QString PassCard::errorString() const
{
    return m_loader && !m_source.isEmpty() ? m_loader->errorString() : QString();
}

void PassCard::setFlipped(bool flipped)
{
    if (flipped == m_flipped)
        return;
    m_flipped = flipped;
    Q_EMIT flippedChanged();
}

void PassCard::setAnimated(bool animated)
{
    if (animated == m_animated)
        return;
    m_animated = animated;
    Q_EMIT animatedChanged();
}

void PassCard::setTurning(bool turning)
{
    if (turning == m_turning)
        return;
    m_turning = turning;
    Q_EMIT turningChanged();
}

void PassCard::setFlipsOnTap(bool flips)
{
    if (flips == m_flipsOnTap)
        return;
    m_flipsOnTap = flips;
    Q_EMIT flipsOnTapChanged();
}

qreal PassCard::devicePixelRatio() const
{
    return m_devicePixelRatio > 0 ? m_devicePixelRatio : m_windowRatio;
}

void PassCard::setDevicePixelRatio(qreal ratio)
{
    // No number, or none above zero, is no ratio: the window's is kept.
    if (!(ratio > 0) || !std::isfinite(ratio)) {
        qmlWarning(this) << "devicePixelRatio must be a number above 0, not" << ratio;
        return;
    }
    const qreal before = devicePixelRatio();
    m_devicePixelRatio = ratio;
    if (!qFuzzyCompare(before, devicePixelRatio()))
        Q_EMIT devicePixelRatioChanged();
}

void PassCard::resetDevicePixelRatio()
{
    const qreal before = devicePixelRatio();
    m_devicePixelRatio = 0;
    if (!qFuzzyCompare(before, devicePixelRatio()))
        Q_EMIT devicePixelRatioChanged();
}

void PassCard::setShowsBarcodes(bool shows)
{
    if (shows == m_showsBarcodes)
        return;
    m_showsBarcodes = shows;
    Q_EMIT showsBarcodesChanged();
}

void PassCard::setShowsAuthenticity(bool shows)
{
    if (shows == m_showsAuthenticity)
        return;
    m_showsAuthenticity = shows;
    Q_EMIT showsAuthenticityChanged();
}

void PassCard::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    Q_EMIT languageChanged();
}

void PassCard::componentComplete()
{
    QQuickItem::componentComplete();
    m_complete = true;
    if (m_loader) {
        // Read once every property of the declaration is set, strict among them.
        m_loader->setStrict(m_strict);
        m_loader->setSource(m_source);
    }
    makeContent();
    showPass();
}

void PassCard::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange && change != ItemDevicePixelRatioHasChanged)
        return;
    const qreal before = devicePixelRatio();
    const QQuickWindow *shownIn = change == ItemSceneChange ? value.window : window();
    m_windowRatio = shownIn ? shownIn->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
    if (!qFuzzyCompare(before, devicePixelRatio()))
        Q_EMIT devicePixelRatioChanged();
}

void PassCard::showPass()
{
    Tolvane::Pass *shown = m_loader && !m_source.isEmpty() ? m_loader->pass() : m_given.data();
    m_shown = shown;
    // The support first: the QML that follows the pass asks it for the new pass's images.
    // Called from a pass's destroyed(), this comes before QML sees the pass as null.
    if (m_support->setPass(shown))
        Q_EMIT passChanged();
    reportStatus(false);
}

void PassCard::reportStatus(bool always)
{
    const Status now = status();
    if (!always && now == m_reportedStatus)
        return;
    m_reportedStatus = now;
    Q_EMIT statusChanged();
}

void PassCard::makeContent()
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine) {
        qmlWarning(this) << "PassCard is made by a QML engine; one made otherwise shows nothing";
        return;
    }
    initCardResources();
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/TolvaneCard/Card.qml")));
    // Its own context, under the engine's root: the card's QML sees none of the ids of the
    // document the card is declared in.
    auto *context = new QQmlContext(engine->rootContext(), this);
    QObject *content = component.createWithInitialProperties(
        QVariantMap{{QStringLiteral("passCard"), QVariant::fromValue<QObject *>(this)},
                    {QStringLiteral("support"), QVariant::fromValue<QObject *>(m_support)}},
        context);
    auto *item = qobject_cast<QQuickItem *>(content);
    if (!item) {
        qmlWarning(this) << "the card could not be built:" << component.errorString();
        delete content;
        delete context;
        return;
    }
    item->setParent(this);
    item->setParentItem(this);
    m_context = context;
    m_content = item;
}

} // namespace TolvaneQml
