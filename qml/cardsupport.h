#ifndef TOLVANE_QML_CARDSUPPORT_H
#define TOLVANE_QML_CARDSUPPORT_H

#include "cardtones.h"

#include <tolvane/pass.h>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>

namespace TolvaneQml {

class PassCard;

/**
 * What the card's QML asks of C++ beyond the pass's properties: the URLs of its images in
 * the module's provider, the colour under a text, the card's own words, the texts it
 * makes of the semantic tags and links, and the ways back to the PassCard's signals. Its
 * QML alone sees it (as "support"); it is no QML type.
 */
class CardSupport : public QObject
{
    Q_OBJECT
    /** The pass the card shows; null without one. */
    Q_PROPERTY(Tolvane::Pass *pass READ pass NOTIFY passChanged)
    /** Whether barcodes can be drawn at all: false when the module was built without zxing-cpp. */
    Q_PROPERTY(bool drawsBarcodes READ drawsBarcodes CONSTANT)

public:
    explicit CardSupport(PassCard *card);
    ~CardSupport() override;

    Tolvane::Pass *pass() const { return m_pass; }
    /**
     * Shows pass, or nothing: registers it with the image provider under an id of its own.
     * False when nothing changed.
     */
    bool setPass(Tolvane::Pass *pass);
    bool drawsBarcodes() const;

    /** The URL of the pass's image name at ratio (1 to 4) pixels per point; empty without a pass. */
    Q_INVOKABLE QString imageUrl(const QString &name, int ratio) const;
    /** The URL of the background filling width x height points, blurred, inside corners of radius. */
    Q_INVOKABLE QString backgroundUrl(int ratio, int width, int height, qreal radius) const;
    /** The URL of barcode index fitted into width x height device pixels; empty when there is none. */
    Q_INVOKABLE QString barcodeUrl(int index, int width, int height) const;
    /** CardTones::under(); invalid without a pass. */
    Q_INVOKABLE QColor toneUnder(const QString &kind, qreal x, qreal y, qreal w, qreal h, qreal areaWidth,
                                 qreal areaHeight, int ratio, qreal radius = 0);

    /** The language of the card's words: language, or the pass's, or the user's. */
    Q_INVOKABLE QString wordsLanguage(const QString &language) const;
    /** The card's word source in language, from the module's translations. */
    Q_INVOKABLE QString translate(const QString &language, const QString &source) const;

    /**
     * The fields of a front section ("header", "primary", ...): the pass's own, else what
     * its semantic tags give for it.
     */
    Q_INVOKABLE QVariantList fields(const QString &section, const QString &language) const;
    /** CardTexts::semanticDetails() of the pass. */
    Q_INVOKABLE QVariantList details(const QString &language) const;
    /** CardTexts::backFieldValue() of the pass: the back field's value with its links, or empty. */
    Q_INVOKABLE QString linkedBackValue(int index, const QString &value) const;

    Q_INVOKABLE void tap();
    Q_INVOKABLE void activateLink(const QString &link);
    Q_INVOKABLE void activateLocation(const QVariant &location);
    /** The card's turning, as its animation runs. */
    Q_INVOKABLE void setTurning(bool turning);

Q_SIGNALS:
    void passChanged();

private:
    void release();

    PassCard *m_card;
    QPointer<Tolvane::Pass> m_pass;
    QString m_passId;
    CardTones m_tones;
};

} // namespace TolvaneQml

#endif // TOLVANE_QML_CARDSUPPORT_H
