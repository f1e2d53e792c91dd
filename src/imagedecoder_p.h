#ifndef TOLVANE_IMAGEDECODER_P_H
#define TOLVANE_IMAGEDECODER_P_H

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtGui/QImage>

namespace Tolvane {

/** The formats an image file of a pass is decoded from; the others are never decoded. */
enum class ImageFormat { Unknown, Png, Jpeg };

/**
 * The format of the bytes and the size their header gives, read here rather than by a
 * decoder: every decoder Qt has may allocate by what a header claims before anyone can
 * check it. PNG by its signature and IHDR chunk; JPEG by its SOI marker and the first
 * start-of-frame segment, walking the segments before it. Unknown, with an invalid
 * size, for every other format and for a header that is cut short or gives no size.
 */
ImageFormat sniffImage(const QByteArray &bytes, QSize *size);

/**
 * The most bytes that an image file may hold which decodeImage() would decode, judged by
 * its first bytes (head; the whole file when complete), so that the rest is inflated only
 * when it is worth it: Limits::MaxImageBytesPerPixel for each pixel the header gives and
 * Limits::MaxImageMetadata more. 0 when the file will not be decoded whatever follows
 * (a JPEG whose frame header does not end within its first MaxImageMetadata bytes
 * included); -1 when the head is too short to tell.
 */
qint64 imageFileLimit(const QByteArray &head, bool complete);

/**
 * The image the bytes hold, decoded only when they are a PNG or a JPEG of at most
 * Limits::MaxImagePixels pixels, and then only by the decoder of that format; a null
 * image otherwise. Real passes carry PNG files, and some generators write JPEG data
 * under a PNG name.
 */
QImage decodeImage(const QByteArray &bytes);

} // namespace Tolvane

#endif // TOLVANE_IMAGEDECODER_P_H
