#ifndef TOLVANE_QML_IMAGEPROVIDER_H
#define TOLVANE_QML_IMAGEPROVIDER_H

#include <QtQuick/QQuickImageProvider>

namespace Tolvane {
class Pass;
}

namespace TolvaneQml {

/**
 * "image://tolvane/ID/NAME@RATIO": the image NAME (icon, logo, strip, background, footer,
 * thumbnail) of the pass that a PassLoader registered as ID, at RATIO pixels per point (a
 * whole number from 1 to 4; "@RATIO" may be left out for 1). The densest file up to RATIO
 * is read, else a denser one, and scaled to exactly RATIO pixels per point: its size in
 * pixels divided by RATIO is its size in points.
 *
 * "image://tolvane/ID/background@RATIO/card/WxH/RADIUS": the background as a wallet shows
 * it behind an event ticket, filling W x H points, blurred, with corners of RADIUS points.
 *
 * "image://tolvane/ID/barcode/INDEX/WxH": the barcode INDEX of the pass (its place in
 * `barcodes`) drawn as a symbol of its format carrying the message in its encoding, with
 * whole device pixels per module, fitted into W x H device pixels. Only a symbol that
 * reads back as those bytes is handed out.
 *
 * No image the provider hands out has a side of more than MaxImageSide pixels or more
 * than MaxImagePixels pixels in all, and none it makes on the way is larger than the
 * pass's own image or the one handed out (but for a margin of two pixels a side): a
 * request for more (a card of W x H points at RATIO is W * RATIO by H * RATIO pixels, an
 * image at RATIO is its size in points times RATIO) is refused.
 *
 * What cannot be given (an unknown id, name or index, a missing image, a barcode that
 * cannot be drawn, a size past those bounds) is one transparent pixel: an Image shows
 * nothing, and Qt Quick writes no warning.
 */
class ImageProvider : public QQuickImageProvider
{
public:
    ImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

/** The longest side, in pixels, of any image the provider makes. */
constexpr int MaxImageSide = 8192;
/**
 * The most pixels of any image the provider makes: 2048 x 4096, 32 MiB at four bytes a
 * pixel, 1.7 times a card of 414 x 736 points at four pixels a point. A card background
 * that large, the slowest request there is, takes 0.8 to 1.0 s (most of it the blur) and
 * 50 MiB at its peak.
 */
constexpr qint64 MaxImagePixels = 2048 * 4096;

/**
 * What "image://tolvane/ID/NAME@RATIO" gives, without the transparent pixel: the pass's
 * image NAME at exactly ratio pixels per point (1 to 4). Null for a null pass, an unknown
 * name, a missing image and one past the bounds.
 */
QImage passImage(const Tolvane::Pass *pass, const QString &name, unsigned ratio);

/**
 * What "image://tolvane/ID/NAME@RATIO/card/WxH/RADIUS" gives, without the transparent
 * pixel: the image filling points x ratio pixels, blurred, outside the corners of radius
 * points clear. Null as passImage() is, and for a size or radius past the bounds.
 */
QImage cardBackground(const Tolvane::Pass *pass, const QString &name, const QSize &points, qreal radius,
                      unsigned ratio);

/**
 * The image scaled to cover target, centred, and cut to it, as ARGB32 premultiplied. Made
 * without any image larger than the original or the target (but for a margin of two
 * pixels a side). Null for a null image or a target past the bounds above.
 */
QImage coverImage(const QImage &image, const QSize &target);

/** Blurs an image in place, a few passes of a box blur of the given radius in pixels. */
void blurImage(QImage &image, int radius);

} // namespace TolvaneQml

#endif // TOLVANE_QML_IMAGEPROVIDER_H
