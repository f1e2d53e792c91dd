#include "tones.h"

#include "imageproviders.h"

#include <tolvane/pass.h>

#include <QtCore/QHash>
#include <QtCore/QtMath>

#include <algorithm>

namespace Viewer {

namespace {

// Far larger than any card, and small enough to draw an image to it in no time.
constexpr int MaxArea = 4096;

} // namespace

Tones::Tones(const Tolvane::Pass *pass, QObject *parent)
    : QObject(parent),
      m_pass(pass),
      m_card(pass->backgroundColor().isValid() ? pass->backgroundColor() : QColor(Qt::white))
{
}

QColor Tones::under(const QString &kind, qreal x, qreal y, qreal w, qreal h, qreal areaWidth, qreal areaHeight,
                    int ratio, qreal radius)
{
    const QSize area(qRound(areaWidth), qRound(areaHeight));
    if (area.isEmpty() || ratio < 1 || area.width() * ratio > MaxArea || area.height() * ratio > MaxArea)
        return QColor();
    // Drawn as the card draws it, at its density; the card asks for one size at a time,
    // so one copy serves.
    if (kind != m_kind || area != m_area || ratio != m_ratio) {
        m_kind = kind;
        m_area = area;
        m_ratio = ratio;
        m_drawn = QImage();
        const QImage image = m_pass->image(kind, unsigned(ratio));
        if (image.isNull()) {
        } else if (kind == QLatin1String("background")) {
            m_drawn = cardBackground(image, area, radius, unsigned(ratio));
        } else {
            const QSize target = area * ratio;
            const QImage scaled = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            m_drawn = scaled.copy(
                QRect(QPoint((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2), target));
        }
        if (!m_drawn.isNull())
            m_drawn = m_drawn.convertToFormat(QImage::Format_ARGB32);
    }
    const QRect region
        = QRect(qFloor(x * ratio), qFloor(y * ratio), qCeil(w * ratio), qCeil(h * ratio)).intersected(m_drawn.rect());
    if (m_drawn.isNull() || region.isEmpty())
        return QColor();

    // The colour most of the region shows, near colours counted as one: a text is read
    // against what surrounds most of its letters, not against an average no pixel has.
    struct Sum
    {
        int count = 0;
        double red = 0, green = 0, blue = 0;
    };
    QHash<QRgb, Sum> buckets;
    for (int row = region.top(); row <= region.bottom(); ++row) {
        for (int column = region.left(); column <= region.right(); ++column) {
            const QRgb pixel = m_drawn.pixel(column, row);
            const double alpha = qAlpha(pixel) / 255.0;
            const QColor over(qRound(qRed(pixel) * alpha + m_card.red() * (1 - alpha)),
                              qRound(qGreen(pixel) * alpha + m_card.green() * (1 - alpha)),
                              qRound(qBlue(pixel) * alpha + m_card.blue() * (1 - alpha)));
            Sum &sum = buckets[over.rgb() & 0xe0e0e0u];
            ++sum.count;
            sum.red += over.red();
            sum.green += over.green();
            sum.blue += over.blue();
        }
    }
    Sum best;
    for (const Sum &sum : qAsConst(buckets)) {
        if (sum.count > best.count)
            best = sum;
    }
    return QColor(qRound(best.red / best.count), qRound(best.green / best.count), qRound(best.blue / best.count));
}

} // namespace Viewer
