#ifndef TOLVANE_QML_CARDTONES_H
#define TOLVANE_QML_CARDTONES_H

#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace Tolvane {
class Pass;
}

namespace TolvaneQml {

/**
 * The colours that a pass's strip and background images show under a text of the card,
 * for the card to choose a text colour that stands out from them. The images are the
 * ones the card shows, made as the module's image provider makes them.
 */
class CardTones
{
public:
    /** For the pass the card shows; null gives no tone. */
    explicit CardTones(const Tolvane::Pass *pass = nullptr);

    /**
     * The colour that most of x, y, w, h (in points) shows of the image of kind ("strip"
     * or "background") over the card's colour, when it fills an area of areaWidth x
     * areaHeight points as the card draws it at ratio pixels a point: scaled to cover,
     * centred, cut at the edges; a background also blurred, inside corners of radius.
     * Invalid when the pass has no such image or the region misses it.
     */
    QColor under(const QString &kind, qreal x, qreal y, qreal w, qreal h, qreal areaWidth, qreal areaHeight, int ratio,
                 qreal radius = 0);

private:
    QImage drawn(const QString &kind, const QSize &area, int ratio, qreal radius) const;

    QPointer<const Tolvane::Pass> m_pass;
    QColor m_card;
    QString m_kind;
    QSize m_area;
    int m_ratio = 0;
    qreal m_radius = 0;
    QImage m_drawn;
};

} // namespace TolvaneQml

#endif // TOLVANE_QML_CARDTONES_H
