#ifndef TOLVANE_VIEWER_IMAGEPROVIDERS_H
#define TOLVANE_VIEWER_IMAGEPROVIDERS_H

#include <QtQuick/QQuickImageProvider>

namespace Tolvane {
class Pass;
}

namespace Viewer {

/**
 * "image://pass/BASE/RATIO": the pass's image BASE (logo, strip, ...) at device pixel ratio
 * RATIO, scaled to that density when the package has only another one, so that its size in
 * pixels divided by RATIO is its size on the card.
 * "image://pass/background/RATIO/card/WxH/RADIUS": the background image as the card shows
 * it, filling W x H points, blurred, with rounded corners, at RATIO pixels per point.
 *
 * An id that names no image the pass has gets one transparent pixel.
 *
 * The pass is used by one thread at a time, so the provider answers only in the pass's
 * thread: the QML of the viewer loads every image synchronously.
 */
class PassImageProvider : public QQuickImageProvider
{
public:
    explicit PassImageProvider(const Tolvane::Pass *pass);
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    const Tolvane::Pass *m_pass;
};

/**
 * "image://barcode/FORMAT/WxH/ENCODING/MESSAGE": the symbol of a barcode, FORMAT being a
 * Tolvane::Barcode::Format value, fitted into W x H device pixels. ENCODING and MESSAGE are
 * percent-encoded (as encodeURIComponent does); MESSAGE is the rest of the id, slashes
 * included. A symbol that cannot be drawn gives one transparent pixel.
 */
class BarcodeImageProvider : public QQuickImageProvider
{
public:
    BarcodeImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

/**
 * The background as a wallet shows it: image filling points x points at ratio pixels per
 * point, blurred, inside corners of the given radius in points. Null when too large.
 */
QImage cardBackground(const QImage &image, const QSize &points, qreal radius, unsigned ratio);

/** Blurs an image in place, a few passes of a box blur of the given radius in pixels. */
void blurImage(QImage &image, int radius);

} // namespace Viewer

#endif // TOLVANE_VIEWER_IMAGEPROVIDERS_H
