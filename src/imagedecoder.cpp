#include "imagedecoder_p.h"

#include "limits_p.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

#include <algorithm>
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

// How far a header was read.
enum class Header { Read, Invalid, CutShort };

Header pngSize(const uchar *data, int length, QSize *size)
{
    // The signature, then the IHDR chunk, which must come first: its length (13), its
    // type, then width and height.
    constexpr int HeaderEnd = 8 + 4 + 4 + 8;
    if (length < HeaderEnd)
        return Header::CutShort;
    if (bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return Header::Invalid;
    const quint32 width = bigEndian32(data + 16);
    const quint32 height = bigEndian32(data + 20);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return Header::Invalid;
    *size = QSize(int(width), int(height));
    return Header::Read;
}

bool isStartOfFrame(uchar marker)
{
    // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

Header jpegSize(const uchar *data, int length, QSize *size)
{
    int at = 2; // after SOI
    while (at + 4 <= length) {
        if (data[at] != 0xFF)
            return Header::Invalid;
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
            return Header::Invalid; // another image, its end or its data before any frame header
        const int segment = bigEndian16(data + at + 2);
        if (segment < 2)
            return Header::Invalid;
        if (isStartOfFrame(marker)) {
            // Length, precision, then height and width; a height of 0 is given later,
            // after the data, and so cannot be checked first.
            if (segment < 7)
                return Header::Invalid;
            if (at + 9 > length)
                return Header::CutShort;
            const int height = bigEndian16(data + at + 5);
            const int width = bigEndian16(data + at + 7);
            if (width == 0 || height == 0)
                return Header::Invalid;
            *size = QSize(width, height);
            return Header::Read;
        }
        at += 2 + segment;
    }
    return Header::CutShort;
}

// The format and size that the first length bytes of a file give.
Header readHeader(const uchar *data, int length, ImageFormat *format, QSize *size)
{
    *format = ImageFormat::Unknown;
    *size = QSize();
    static const uchar pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uchar jpegSignature[] = {0xFF, 0xD8, 0xFF};
    const auto startsWith = [&](const uchar *signature, int signatureLength) {
        return std::memcmp(data, signature, std::size_t(std::min(length, signatureLength))) == 0;
    };
    Header header = Header::Invalid;
    if (startsWith(pngSignature, sizeof pngSignature)) {
        *format = ImageFormat::Png;
        header = pngSize(data, length, size);
    } else if (startsWith(jpegSignature, sizeof jpegSignature)) {
        *format = ImageFormat::Jpeg;
        header = length < int(sizeof jpegSignature) ? Header::CutShort : jpegSize(data, length, size);
    }
    if (header != Header::Read)
        *format = ImageFormat::Unknown;
    return header;
}

} // namespace

ImageFormat sniffImage(const QByteArray &bytes, QSize *size)
{
    ImageFormat format;
    readHeader(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), &format, size);
    return format;
}

qint64 imageFileLimit(const QByteArray &head, bool complete)
{
    // A JPEG's frame header may follow a colour profile and other metadata, no more: it
    // must end within the first MaxImageMetadata bytes, however many were read.
    const int length = int(std::min<qint64>(head.size(), Limits::MaxImageMetadata));
    ImageFormat format;
    QSize size;
    switch (readHeader(reinterpret_cast<const uchar *>(head.constData()), length, &format, &size)) {
    case Header::Invalid:
        return 0;
    case Header::CutShort:
        return complete || length == Limits::MaxImageMetadata ? 0 : -1;
    case Header::Read:
        break;
    }
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > Limits::MaxImagePixels)
        return 0;
    return pixels * Limits::MaxImageBytesPerPixel + Limits::MaxImageMetadata;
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
