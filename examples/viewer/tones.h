#ifndef TOLVANE_VIEWER_TONES_H
#define TOLVANE_VIEWER_TONES_H

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QImage>

QT_BEGIN_NAMESPACE
class QQmlEngine;
QT_END_NAMESPACE

namespace Viewer {

/**
 * The colours that the pass's strip and background images show under a text, for the card
 * to choose a text colour that stands out from them. The QML knows it as "passTones". The
 * images are the ones the card shows: asked of the module's image provider by the URLs
 * that the module's PassLoader hands out.
 */
class Tones : public QObject
{
    Q_OBJECT
public:
    /** passLoader is the module's PassLoader that holds the pass the card shows. */
    Tones(QQmlEngine *engine, QObject *passLoader, QObject *parent = nullptr);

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
    QImage drawn(const QString &kind, const QSize &area, int ratio, qreal radius) const;

    QPointer<QQmlEngine> m_engine;
    QPointer<QObject> m_loader;
    QColor m_card;
    QString m_kind;
    QSize m_area;
    int m_ratio = 0;
    qreal m_radius = 0;
    QImage m_drawn;
};

} // namespace Viewer

#endif // TOLVANE_VIEWER_TONES_H
