#include "imageproviders.h"

#include "barcodesymbol.h"

#include <tolvane/pass.h>

#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QVector>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace Viewer {

namespace {

// Wallets ship artwork up to @3x; a request above the densest file gains nothing.
constexpr unsigned MaxRatio = 4;
// Far larger than any card; ids come from the viewer's QML, but a bound costs nothing.
constexpr int MaxPixels = 8192;

// What the QML gets instead of a missing image: asked for an id that has no image, Qt
// Quick would write a warning; one transparent pixel is shown as nothing instead.
QImage nothing(QSize *size)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::transparent);
    if (size)
        *size = pixel.size();
    return pixel;
}

bool isPassImage(const QString &baseName)
{
    for (const char *known : {"icon", "logo", "strip", "background", "footer", "thumbnail"}) {
        if (baseName == QLatin1String(known))
            return true;
    }
    return false;
}

bool parseSize(const QString &text, QSize *size)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    bool widthOk = false;
    bool heightOk = false;
    const int width = parts.at(0).toInt(&widthOk);
    const int height = parts.at(1).toInt(&heightOk);
    if (!widthOk || !heightOk || width <= 0 || height <= 0 || width > MaxPixels || height > MaxPixels)
        return false;
    *size = QSize(width, height);
    return true;
}

} // namespace

QImage cardBackground(const QImage &image, const QSize &points, qreal radius, unsigned ratio)
{
    const QSize target = points * int(ratio);
    if (target.width() > MaxPixels || target.height() > MaxPixels)
        return QImage();
    QImage filled = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    filled = filled.copy(
        QRect(QPoint((filled.width() - target.width()) / 2, (filled.height() - target.height()) / 2), target));
    filled.setDevicePixelRatio(1);
    blurImage(filled, std::max(2, target.width() / 40));

    QImage card(target, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(target)), radius * ratio, radius * ratio);
    painter.setClipPath(corners);
    painter.drawImage(0, 0, filled);
    return card;
}

namespace {

// One pass of a box blur along rows (or along columns, on the transposed walk), with the
// edge pixels repeated beyond the border.
void boxBlurLine(QRgb *pixels, int count, int stride, int radius, QVector<QRgb> &scratch)
{
    scratch.resize(count);
    for (int i = 0; i < count; ++i)
        scratch[i] = pixels[i * stride];
    const int window = 2 * radius + 1;
    int sums[4] = {0, 0, 0, 0};
    auto add = [&sums](QRgb p, int sign) {
        sums[0] += sign * qAlpha(p);
        sums[1] += sign * qRed(p);
        sums[2] += sign * qGreen(p);
        sums[3] += sign * qBlue(p);
    };
    auto at = [&scratch, count](int i) { return scratch[std::clamp(i, 0, count - 1)]; };
    for (int i = -radius; i <= radius; ++i)
        add(at(i), 1);
    for (int i = 0; i < count; ++i) {
        pixels[i * stride] = qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window);
        add(at(i - radius), -1);
        add(at(i + radius + 1), 1);
    }
}

} // namespace

void blurImage(QImage &image, int radius)
{
    if (image.isNull() || radius <= 0)
        return;
    // Premultiplied, so that transparent pixels do not bleed their colour into the blur.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    const int stride = image.bytesPerLine() / int(sizeof(QRgb));
    QRgb *bits = reinterpret_cast<QRgb *>(image.bits());
    QVector<QRgb> scratch;
    // Three box passes come close to a Gaussian blur.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxBlurLine(bits + y * stride, width, 1, radius, scratch);
        for (int x = 0; x < width; ++x)
            boxBlurLine(bits + x, height, stride, radius, scratch);
    }
}

PassImageProvider::PassImageProvider(const Tolvane::Pass *pass)
    : QQuickImageProvider(QQuickImageProvider::Image), m_pass(pass)
{
}

QImage PassImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    Q_UNUSED(requestedSize)
    if (!m_pass || QThread::currentThread() != m_pass->thread()) {
        qWarning("tolvane-viewer: pass images are read in the pass's thread only; load them synchronously");
        return nothing(size);
    }
    const QStringList parts = id.split(QLatin1Char('/'));
    const bool card = parts.size() == 5 && parts.at(2) == QLatin1String("card");
    if ((parts.size() != 2 && !card) || !isPassImage(parts.at(0)))
        return nothing(size);
    bool ratioOk = false;
    const unsigned ratio = parts.at(1).toUInt(&ratioOk);
    if (!ratioOk || ratio < 1 || ratio > MaxRatio)
        return nothing(size);

    QImage image = m_pass->image(parts.at(0), ratio);
    if (image.isNull() && ratio < MaxRatio) {
        // Only denser files: a wallet scales them down rather than show nothing.
        image = m_pass->image(parts.at(0), MaxRatio);
    }
    if (image.isNull())
        return nothing(size);

    if (card) {
        QSize points;
        bool radiusOk = false;
        const qreal radius = parts.at(4).toDouble(&radiusOk);
        if (!parseSize(parts.at(3), &points) || !radiusOk || radius < 0)
            return nothing(size);
        image = cardBackground(image, points, radius, ratio);
        if (image.isNull())
            return nothing(size);
    } else if (!qFuzzyCompare(image.devicePixelRatio(), qreal(ratio))) {
        const qreal factor = ratio / image.devicePixelRatio();
        const QSize scaled(std::max(1, qRound(image.width() * factor)), std::max(1, qRound(image.height() * factor)));
        if (scaled.width() > MaxPixels || scaled.height() > MaxPixels)
            return nothing(size);
        image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The scene graph takes the pixels as they are; the QML divides by the ratio itself.
    image.setDevicePixelRatio(1);
    if (size)
        *size = image.size();
    return image;
}

BarcodeImageProvider::BarcodeImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) { }

QImage BarcodeImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    Q_UNUSED(requestedSize)
    // FORMAT/WxH/ENCODING/MESSAGE, where MESSAGE may hold further slashes.
    QVector<int> slashes;
    for (int from = 0; slashes.size() < 3;) {
        const int slash = id.indexOf(QLatin1Char('/'), from);
        if (slash < 0)
            return nothing(size);
        slashes.append(slash);
        from = slash + 1;
    }
    bool formatOk = false;
    const int format = id.left(slashes[0]).toInt(&formatOk);
    QSize box;
    if (!formatOk || format < Tolvane::Barcode::Invalid || format > Tolvane::Barcode::Code128
        || !parseSize(id.mid(slashes[0] + 1, slashes[1] - slashes[0] - 1), &box))
        return nothing(size);
    const QString encoding = QUrl::fromPercentEncoding(id.mid(slashes[1] + 1, slashes[2] - slashes[1] - 1).toUtf8());
    const QString message = QUrl::fromPercentEncoding(id.mid(slashes[2] + 1).toUtf8());

    const QImage symbol = barcodeSymbol(Tolvane::Barcode::Format(format), barcodeBytes(message, encoding));
    if (symbol.isNull())
        return nothing(size);
    const QImage fitted = fitSymbol(symbol, box).convertToFormat(QImage::Format_RGB32);
    if (size)
        *size = fitted.size();
    return fitted;
}

} // namespace Viewer
