#ifndef TOLVANE_QML_IMAGEPROVIDER_H
#define TOLVANE_QML_IMAGEPROVIDER_H

#include <QtQuick/QQuickImageProvider>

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
 * What cannot be given (an unknown id, name or index, a missing image, a barcode that
 * cannot be drawn) is one transparent pixel: an Image shows nothing, and Qt Quick writes
 * no warning.
 */
class ImageProvider : public QQuickImageProvider
{
public:
    ImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

/** Blurs an image in place, a few passes of a box blur of the given radius in pixels. */
void blurImage(QImage &image, int radius);

} // namespace TolvaneQml

#endif // TOLVANE_QML_IMAGEPROVIDER_H
