#ifndef TOLVANE_VIEWER_TONES_H
#define TOLVANE_VIEWER_TONES_H

#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace Tolvane {
class Pass;
}

namespace Viewer {

/**
 * The colours that the pass's strip and background images show under a text, for the card
 * to choose a text colour that stands out from them. The QML knows it as "passTones".
 */
class Tones : public QObject
{
    Q_OBJECT
public:
    explicit Tones(const Tolvane::Pass *pass, QObject *parent = nullptr);

    /**
     * The colour that most of x, y, w, h (in points) shows of the image of kind ("strip"
     * or "background") over the card's colour, when it fills an area of areaWidth x
     * areaHeight points as the card draws it at ratio pixels a point: scaled to cover,
     * centred, cut at the edges; a background also blurred, inside corners of radius.
     * Invalid when the pass has no such image or the region misses it.
     */
    Q_INVOKABLE QColor under(const QString &kind, qreal x, qreal y, qreal w, qreal h, qreal areaWidth, qreal areaHeight,
                             int ratio, qreal radius = 0);

private:
    const Tolvane::Pass *m_pass;
    QColor m_card;
    QString m_kind;
    QSize m_area;
    int m_ratio = 0;
    QImage m_drawn;
};

} // namespace Viewer

#endif // TOLVANE_VIEWER_TONES_H
