#include "cardtones.h"

#include "imageprovider.h"

#include <tolvane/pass.h>

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace TolvaneQml {

namespace {

// Far larger than any card at any density (one of 414 x 736 points at four pixels a point
// is 4.9 million pixels), and small enough to draw an image to it in no time: no image
// made here is larger than this, 32 MiB at four bytes a pixel, but for a margin of two
// pixels a side on the way.
constexpr int MaxAreaSide = 4096;
constexpr qint64 MaxAreaPixels = 8 * 1024 * 1024;

bool finite(std::initializer_list<qreal> values)
{
    return std::all_of(values.begin(), values.end(), [](qreal v) { return std::isfinite(v); });
}

} // namespace

CardTones::CardTones(const Tolvane::Pass *pass) : m_pass(pass)
{
    m_card = pass && pass->backgroundColor().isValid() ? pass->backgroundColor() : QColor(Qt::white);
}

QImage CardTones::drawn(const QString &kind, const QSize &area, int ratio, qreal radius) const
{
    // The background as the card asks for it, already filling the card; a strip scaled to
    // cover the area, as the card's Image does it.
    if (kind == QLatin1String("background"))
        return cardBackground(m_pass, kind, area, radius, unsigned(ratio));
    if (kind != QLatin1String("strip"))
        return QImage();
    return coverImage(passImage(m_pass, kind, unsigned(ratio)), area * ratio);
}

QColor CardTones::under(const QString &kind, qreal x, qreal y, qreal w, qreal h, qreal areaWidth, qreal areaHeight,
                        int ratio, qreal radius)
{
    // Each number is looked at while a double: one beyond int's range has no int to become.
    if (!m_pass || !finite({x, y, w, h, areaWidth, areaHeight, radius}) || radius < 0 || areaWidth < 0.5
        || areaHeight < 0.5 || areaWidth > MaxAreaSide || areaHeight > MaxAreaSide)
        return QColor();
    const QSize area(qRound(areaWidth), qRound(areaHeight));
    if (ratio < 1 || area.width() > MaxAreaSide / ratio || area.height() > MaxAreaSide / ratio
        || qint64(area.width()) * area.height() * ratio * ratio > MaxAreaPixels)
        return QColor();
    // Drawn as the card draws it, at its density; the card asks for one size at a time,
    // so one copy serves.
    if (kind != m_kind || area != m_area || ratio != m_ratio || radius != m_radius) {
        m_kind = kind;
        m_area = area;
        m_ratio = ratio;
        m_radius = radius;
        m_drawn = drawn(kind, area, ratio, radius);
        // In place: the image is this one's alone.
        m_drawn.convertTo(QImage::Format_ARGB32);
    }
    // The whole pixels the region touches, cut to the image before they become ints.
    const qreal left = std::floor(x * ratio);
    const qreal top = std::floor(y * ratio);
    const qreal right = left + std::ceil(w * ratio);
    const qreal bottom = top + std::ceil(h * ratio);
    if (m_drawn.isNull() || !finite({left, top, right, bottom}))
        return QColor();
    const auto within = [](qreal v, int end) { return int(std::clamp(v, qreal(0), qreal(end))); };
    const QRect region(QPoint(within(left, m_drawn.width()), within(top, m_drawn.height())),
                       QPoint(within(right, m_drawn.width()) - 1, within(bottom, m_drawn.height()) - 1));
    if (region.isEmpty())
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

} // namespace TolvaneQml
