#include "imageprovider.h"

#include "barcodesymbol.h"
#include "passregistry.h"

#include <tolvane/barcode.h>
#include <tolvane/pass.h>

#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace TolvaneQml {

namespace {

// Wallets ship artwork up to @3x; a request above the densest file gains nothing.
constexpr unsigned MaxRatio = 4;

bool fits(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= MaxImageSide && size.height() <= MaxImageSide
        && qint64(size.width()) * size.height() <= MaxImagePixels;
}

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

// Sides only: the area that matters is the one of what is made from the size.
bool parseSize(const QString &text, QSize *size)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return false;
    bool widthOk = false;
    bool heightOk = false;
    const int width = parts.at(0).toInt(&widthOk);
    const int height = parts.at(1).toInt(&heightOk);
    if (!widthOk || !heightOk || width <= 0 || height <= 0 || width > MaxImageSide || height > MaxImageSide)
        return false;
    *size = QSize(width, height);
    return true;
}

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

// NAME@RATIO, optionally with the card's measures after it.
QImage requestedPassImage(const Tolvane::Pass *pass, const QString &nameAndRatio, const QStringList &card)
{
    const auto at = nameAndRatio.indexOf(QLatin1Char('@'));
    const QString name = at < 0 ? nameAndRatio : nameAndRatio.left(at);
    unsigned ratio = 1;
    if (at >= 0) {
        bool ratioOk = false;
        ratio = nameAndRatio.mid(at + 1).toUInt(&ratioOk);
        if (!ratioOk || ratio < 1 || ratio > MaxRatio)
            return QImage();
    }
    if (card.isEmpty())
        return passImage(pass, name, ratio);

    QSize points;
    bool radiusOk = false;
    const qreal radius = card.at(2).toDouble(&radiusOk);
    // Qt reads "nan" and "inf" as numbers.
    if (!parseSize(card.at(1), &points) || !radiusOk || !std::isfinite(radius) || radius < 0)
        return QImage();
    return cardBackground(pass, name, points, radius, ratio);
}

// INDEX/WxH
QImage barcodeImage(const Tolvane::Pass *pass, const QString &indexText, const QString &boxText)
{
    bool indexOk = false;
    const int index = indexText.toInt(&indexOk);
    QSize box;
    if (!indexOk || index < 0 || !parseSize(boxText, &box) || !fits(box))
        return QImage();
    const QVector<Tolvane::Barcode> barcodes = pass->barcodes();
    if (index >= barcodes.size())
        return QImage();
    const Tolvane::Barcode &barcode = barcodes.at(index);
    const QImage symbol = barcodeSymbol(barcode.format(), messageBytes(barcode));
    if (symbol.isNull())
        return QImage();
    // A linear symbol wider than its box keeps its width: what is made must fit all the same.
    const QImage fitted = fitSymbol(symbol, box);
    if (!fits(fitted.size()))
        return QImage();
    return fitted.convertToFormat(QImage::Format_RGB32);
}

// Qt 6.4 scales an image with a palette (a PNG of 1 or 8 bits a pixel, as image
// optimisers make them) whose pixel ratio is not 1 by painting it at that ratio, and its
// worker threads then crash. The pixels are scaled as pixels: the ratio is the caller's.
QImage smoothlyScaled(QImage image, const QSize &size)
{
    image.setDevicePixelRatio(1);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage coverImage(const QImage &image, const QSize &target)
{
    if (image.isNull() || !fits(target))
        return QImage();
    // The scale that covers the target both ways; the part of the image that then falls
    // outside it, in one direction, is cut off evenly on both sides.
    const qreal scale = std::max(qreal(target.width()) / image.width(), qreal(target.height()) / image.height());
    // Cut at whole pixels of the target, so that an image of the target's size at a
    // scale of 1 is copied as it is.
    const QPointF cut(std::floor((image.width() * scale - target.width()) / 2),
                      std::floor((image.height() * scale - target.height()) / 2));
    QRectF source(cut / scale, QSizeF(target.width() / scale, target.height() / scale));
    QImage from = image;
    if (scale < 1) {
        // Reduced by averaging, as QImage::scaled() does, which drawing does not do; only
        // the whole pixels that show, so that nothing larger than the target is made.
        const QRect whole = source.toAlignedRect().intersected(image.rect());
        const QSize reduced(std::max(1, qCeil(whole.width() * scale)), std::max(1, qCeil(whole.height() * scale)));
        from = smoothlyScaled(image.copy(whole), reduced);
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
    // Drawing maps the part that shows straight onto the target: an enlarged image
    // is never made whole.
    painter.drawImage(QRectF(covered.rect()), from, source);
    painter.end();
    return covered;
}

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

QImage passImage(const Tolvane::Pass *pass, const QString &name, unsigned ratio)
{
    if (!pass || ratio < 1 || ratio > MaxRatio || !isPassImage(name))
        return QImage();
    QImage image = pass->image(name, ratio);
    if (image.isNull() && ratio < MaxRatio) {
        // Only denser files: a wallet scales them down rather than show nothing.
        image = pass->image(name, MaxRatio);
    }
    if (image.isNull())
        return QImage();
    if (!qFuzzyCompare(image.devicePixelRatio(), qreal(ratio))) {
        const qreal factor = ratio / image.devicePixelRatio();
        const QSize scaled(std::max(1, qRound(image.width() * factor)), std::max(1, qRound(image.height() * factor)));
        if (!fits(scaled))
            return QImage();
        image = smoothlyScaled(image, scaled);
    }
    // The scene graph takes the pixels as they are; the QML divides by the ratio itself.
    image.setDevicePixelRatio(1);
    return image;
}

QImage cardBackground(const Tolvane::Pass *pass, const QString &name, const QSize &points, qreal radius, unsigned ratio)
{
    if (!pass || ratio < 1 || ratio > MaxRatio || !isPassImage(name) || !std::isfinite(radius) || radius < 0
        || points.width() <= 0 || points.height() <= 0 || points.width() > MaxImageSide
        || points.height() > MaxImageSide)
        return QImage();
    const QSize target = points * int(ratio);
    if (!fits(target))
        return QImage();
    QImage image = pass->image(name, ratio);
    if (image.isNull() && ratio < MaxRatio)
        image = pass->image(name, MaxRatio);
    // The background as a wallet shows it: filling the card, blurred, inside its corners.
    // Made in one image of the card's size, which the blur and the corners change in place.
    QImage card = coverImage(image, target);
    if (card.isNull())
        return QImage();
    blurImage(card, std::max(2, target.width() / 40));
    if (radius > 0) {
        QPainter painter(&card);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(QRectF(card.rect()));
        outside.addRoundedRect(QRectF(card.rect()), radius * ratio, radius * ratio);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(outside, Qt::black);
    }
    card.setDevicePixelRatio(1);
    return card;
}

ImageProvider::ImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) { }

QImage ImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    Q_UNUSED(requestedSize)
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return nothing(size);
    const bool barcode = parts.at(1) == QLatin1String("barcode");
    const bool card = parts.size() == 5 && parts.at(2) == QLatin1String("card");
    if (barcode ? parts.size() != 4 : (parts.size() != 2 && !card))
        return nothing(size);

    const PassRegistry::Handle handle(parts.at(0));
    const Tolvane::Pass *pass = handle.pass();
    if (!pass)
        return nothing(size);
    QImage image = barcode ? barcodeImage(pass, parts.at(2), parts.at(3))
                           : requestedPassImage(pass, parts.at(1), card ? parts.mid(2) : QStringList());
    if (image.isNull())
        return nothing(size);
    if (size)
        *size = image.size();
    return image;
}

} // namespace TolvaneQml
