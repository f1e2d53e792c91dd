#include "imagedecoder_p.h"

#include "limits_p.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

#include <cstring>

namespace Tolvane {

namespace {

quint32 bigEndian32(const uchar *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

quint16 bigEndian16(const uchar *p)
{
    return quint16(p[0] << 8 | p[1]);
}

QSize pngSize(const uchar *data, int length)
{
    // The signature, then the IHDR chunk, which must come first: its length (13), its
    // type, then width and height.
    constexpr int HeaderEnd = 8 + 4 + 4 + 8;
    if (length < HeaderEnd || bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return QSize();
    const quint32 width = bigEndian32(data + 16);
    const quint32 height = bigEndian32(data + 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return QSize();
    return QSize(int(width), int(height));
}

bool isStartOfFrame(uchar marker)
{
    // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

QSize jpegSize(const uchar *data, int length)
{
    int at = 2; // after SOI
    while (at + 4 <= length) {
        if (data[at] != 0xFF)
            return QSize();
        const uchar marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return QSize(); // another image, its end or its data before any frame header
        const int segment = bigEndian16(data + at + 2);
        if (segment < 2)
            return QSize();
        if (isStartOfFrame(marker)) {
            // Length, precision, then height and width; a height of 0 is given later,
            // after the data, and so cannot be checked first.
            if (segment < 7 || at + 9 > length)
                return QSize();
            const int height = bigEndian16(data + at + 5);
            const int width = bigEndian16(data + at + 7);
            return width > 0 && height > 0 ? QSize(width, height) : QSize();
        }
        at += 2 + segment;
    }
    return QSize();
}

} // namespace

ImageFormat sniffImage(const QByteArray &bytes, QSize *size)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const int length = bytes.size();
    *size = QSize();
    if (length >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) {
        *size = pngSize(data, length);
        return size->isValid() ? ImageFormat::Png : ImageFormat::Unknown;
    }
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        *size = jpegSize(data, length);
        return size->isValid() ? ImageFormat::Jpeg : ImageFormat::Unknown;
    }
    return ImageFormat::Unknown;
}

QImage decodeImage(const QByteArray &bytes)
{
    QSize size;
    const ImageFormat format = sniffImage(bytes, &size);
    if (format == ImageFormat::Unknown || qint64(size.width()) * size.height() > Limits::MaxImagePixels)
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Named, and never guessed from the content: only the decoder whose header was read.
    QImageReader reader(&buffer, format == ImageFormat::Png ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

} // namespace Tolvane
