#include "tones.h"

#include <tolvane/pass.h>

#include <QtCore/QHash>
#include <QtCore/QtMath>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickImageProvider>

#include <algorithm>

namespace Viewer {

namespace {

// Far larger than any card, and small enough to draw an image to it in no time.
constexpr int MaxArea = 4096;

const QLatin1String ProviderScheme("image://tolvane/");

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
    const QSize target = area * ratio;
    const QImage scaled = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy(
        QRect(QPoint((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2), target));
}

QColor Tones::under(const QString &kind, qreal x, qreal y, qreal w, qreal h, qreal areaWidth, qreal areaHeight,
                    int ratio, qreal radius)
{
    const QSize area(qRound(areaWidth), qRound(areaHeight));
    if (area.isEmpty() || ratio < 1 || area.width() * ratio > MaxArea || area.height() * ratio > MaxArea)
        return QColor();
    // Drawn as the card draws it, at its density; the card asks for one size at a time,
    // so one copy serves.
    if (kind != m_kind || area != m_area || ratio != m_ratio || radius != m_radius) {
        m_kind = kind;
        m_area = area;
        m_ratio = ratio;
        m_radius = radius;
        m_drawn = drawn(kind, area, ratio, radius);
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
