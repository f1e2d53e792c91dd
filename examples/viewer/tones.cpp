#include "tones.h"

#include <tolvane/pass.h>

#include <QtCore/QHash>
#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickImageProvider>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Viewer {

namespace {

// Far larger than any card at any density (one of 414 x 736 points at four pixels a point
// is 4.9 million pixels), and small enough to draw an image to it in no time: no image
// made here is larger than this, 32 MiB at four bytes a pixel, but for a margin of two
// pixels a side on the way.
constexpr int MaxAreaSide = 4096;
constexpr qint64 MaxAreaPixels = 8 * 1024 * 1024;

const QLatin1String ProviderScheme("image://tolvane/");

// The image scaled to cover target, centred and cut at its edges, as the card's Image
// does it; only the part that shows is scaled, so that nothing larger than the image or
// the target is made, however thin the image.
QImage covering(const QImage &image, const QSize &target)
{
    const qreal scale = std::max(qreal(target.width()) / image.width(), qreal(target.height()) / image.height());
    const QPointF cut(std::floor((image.width() * scale - target.width()) / 2),
                      std::floor((image.height() * scale - target.height()) / 2));
    QRectF source(cut / scale, QSizeF(target.width() / scale, target.height() / scale));
    QImage from = image;
    if (scale < 1) {
        // Averaged as QImage::scaled() reduces, which drawing does not do.
        const QRect whole = source.toAlignedRect().intersected(image.rect());
        const QSize reduced(std::max(1, qCeil(whole.width() * scale)), std::max(1, qCeil(whole.height() * scale)));
        from = image.copy(whole).scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const qreal sx = qreal(reduced.width()) / whole.width();
        const qreal sy = qreal(reduced.height()) / whole.height();
        source = QRectF((source.x() - whole.x()) * sx, (source.y() - whole.y()) * sy, source.width() * sx,
                        source.height() * sy);
    }
    QImage covered(target, QImage::Format_ARGB32_Premultiplied);
    if (covered.isNull())
        return QImage();
    covered.fill(Qt::transparent);
    from.setDevicePixelRatio(1);
    QPainter painter(&covered);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(covered.rect()), from, source);
    painter.end();
    return covered;
}

bool finite(std::initializer_list<qreal> values)
{
    return std::all_of(values.begin(), values.end(), [](qreal v) { return std::isfinite(v); });
}

} // namespace

Tones::Tones(QQmlEngine *engine, QObject *passLoader, QObject *parent)
    : QObject(parent), m_engine(engine), m_loader(passLoader)
{
    const auto *pass = passLoader ? passLoader->property("pass").value<Tolvane::Pass *>() : nullptr;
    m_card = pass && pass->backgroundColor().isValid() ? pass->backgroundColor() : QColor(Qt::white);
}

QImage Tones::drawn(const QString &kind, const QSize &area, int ratio, qreal radius) const
{
    if (!m_engine || !m_loader)
        return QImage();
    QString url;
    QMetaObject::invokeMethod(m_loader, "imageUrl", Q_RETURN_ARG(QString, url), Q_ARG(QString, kind),
                              Q_ARG(qreal, qreal(ratio)));
    QQmlImageProviderBase *base = m_engine->imageProvider(QStringLiteral("tolvane"));
    if (!url.startsWith(ProviderScheme) || !base || base->imageType() != QQmlImageProviderBase::Image)
        return QImage();
    auto *provider = static_cast<QQuickImageProvider *>(base);
    QString id = url.mid(ProviderScheme.size());
    // The background as the card asks for it, already filling the card.
    const bool background = kind == QLatin1String("background");
    if (background)
        id += QStringLiteral("/card/%1x%2/%3").arg(area.width()).arg(area.height()).arg(radius);
    QSize size;
    const QImage image = provider->requestImage(id, &size, QSize());
    // One pixel is how the provider says it has no such image.
    if (image.isNull() || (image.width() <= 1 && image.height() <= 1))
        return QImage();
    if (background)
        return image;
    return covering(image, area * ratio);
}

QColor Tones::under(const QString &kind, qreal x, qreal y, qreal w, qreal h, qreal areaWidth, qreal areaHeight,
                    int ratio, qreal radius)
{
    // Each number is looked at while a double: one beyond int's range has no int to become.
    if (!finite({x, y, w, h, areaWidth, areaHeight, radius}) || radius < 0 || areaWidth < 0.5 || areaHeight < 0.5
        || areaWidth > MaxAreaSide || areaHeight > MaxAreaSide)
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

} // namespace Viewer
