#include "cardsupport.h"

#include "barcodesymbol.h"
#include "cardtexts.h"
#include "cardwords.h"
#include "passcard.h"
#include "passregistry.h"
#include "variantlist.h"

#include <tolvane/barcode.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>

#include <QtCore/QLocale>

namespace TolvaneQml {

namespace {

// The densest artwork wallets ship is @3x; the provider scales up to @4x at most.
constexpr int MaxRatio = 4;

} // namespace

CardSupport::CardSupport(PassCard *card) : QObject(card), m_card(card) { }

CardSupport::~CardSupport()
{
    release();
}

void CardSupport::release()
{
    if (!m_passId.isEmpty())
        PassRegistry::remove(m_passId);
    m_passId.clear();
}

bool CardSupport::setPass(Tolvane::Pass *pass)
{
    // A pass deleted elsewhere reads as null here already: it still has an id to remove.
    if (pass == m_pass && (pass || m_passId.isEmpty()))
        return false;
    release();
    m_pass = pass;
    m_tones = CardTones(pass);
    if (pass) {
        // The card asks for its images in the pass's own thread only (they are not
        // asynchronous), so the registry needs no file to read the pass again from.
        m_passId = PassRegistry::add(pass, PassRegistry::Source());
    }
    Q_EMIT passChanged();
    return true;
}

bool CardSupport::drawsBarcodes() const
{
    return canDrawSymbols();
}

QString CardSupport::imageUrl(const QString &name, int ratio) const
{
    if (!m_pass || m_passId.isEmpty() || name.isEmpty() || ratio < 1 || ratio > MaxRatio)
        return QString();
    return QStringLiteral("image://tolvane/%1/%2@%3").arg(m_passId, name).arg(ratio);
}

QString CardSupport::backgroundUrl(int ratio, int width, int height, qreal radius) const
{
    const QString image = imageUrl(QStringLiteral("background"), ratio);
    if (image.isEmpty() || width <= 0 || height <= 0 || !(radius >= 0))
        return QString();
    return image + QStringLiteral("/card/%1x%2/%3").arg(width).arg(height).arg(radius);
}

QString CardSupport::barcodeUrl(int index, int width, int height) const
{
    if (!m_pass || m_passId.isEmpty() || index < 0 || index >= m_pass->barcodes().size() || width <= 0 || height <= 0)
        return QString();
    return QStringLiteral("image://tolvane/%1/barcode/%2/%3x%4").arg(m_passId).arg(index).arg(width).arg(height);
}

QColor CardSupport::toneUnder(const QString &kind, qreal x, qreal y, qreal w, qreal h, qreal areaWidth,
                              qreal areaHeight, int ratio, qreal radius)
{
    return m_tones.under(kind, x, y, w, h, areaWidth, areaHeight, ratio, radius);
}

QString CardSupport::wordsLanguage(const QString &language) const
{
    if (!language.isEmpty())
        return language;
    // The language the library chose for the pass's texts, so that the card speaks as the
    // pass does; the user's own when the package has no catalog.
    const QString chosen = m_pass ? m_pass->catalogLanguage() : QString();
    return chosen.isEmpty() ? QLocale().name() : chosen;
}

QString CardSupport::translate(const QString &language, const QString &source) const
{
    return CardWords::translate(language, source);
}

QVariantList CardSupport::fields(const QString &section, const QString &language) const
{
    if (!m_pass)
        return QVariantList();
    QVector<Tolvane::Field> own;
    if (section == QLatin1String("header"))
        own = m_pass->headerFields();
    else if (section == QLatin1String("primary"))
        own = m_pass->primaryFields();
    else if (section == QLatin1String("secondary"))
        own = m_pass->secondaryFields();
    else if (section == QLatin1String("auxiliary"))
        own = m_pass->auxiliaryFields();
    else if (section == QLatin1String("back"))
        own = m_pass->backFields();
    if (!own.isEmpty() || section == QLatin1String("header") || section == QLatin1String("back"))
        return variantList(own);
    return CardTexts::semanticFields(m_pass, section, language);
}

QVariantList CardSupport::details(const QString &language) const
{
    return CardTexts::semanticDetails(m_pass, language);
}

QString CardSupport::linkedBackValue(int index, const QString &value) const
{
    return CardTexts::backFieldValue(m_pass, index, value);
}

void CardSupport::tap()
{
    Q_EMIT m_card->tapped();
    if (m_card->flipsOnTap() && !m_card->isTurning())
        m_card->setFlipped(!m_card->isFlipped());
}

void CardSupport::activateLink(const QString &link)
{
    // Only what the card made a link of; the text is never anything else, but a link is
    // what an application opens.
    if (CardTexts::isSafeLink(link))
        Q_EMIT m_card->linkActivated(link);
}

void CardSupport::activateLocation(const QVariant &location)
{
    if (location.userType() == qMetaTypeId<Tolvane::Location>())
        Q_EMIT m_card->locationActivated(location);
}

void CardSupport::setTurning(bool turning)
{
    m_card->setTurning(turning);
}

} // namespace TolvaneQml
