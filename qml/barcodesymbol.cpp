#include "barcodesymbol.h"

#include <QtCore/QJsonObject>

#ifdef TOLVANE_QML_WITH_ZXING
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>
#endif

#include <algorithm>
#include <stdexcept>
#include <string>

namespace TolvaneQml {

namespace {

// No symbology drawn here holds more than about 3 KB (a QR code 2953 bytes); anything
// longer is refused before the encoder spends time on it.
constexpr int MaxSymbolBytes = 4096;

#ifdef TOLVANE_QML_WITH_ZXING
struct Symbology
{
    ZXing::BarcodeFormat format;
    int quietZone; // in modules, on every side (left and right only for a linear symbol)
};

bool symbologyFor(Tolvane::Barcode::Format format, Symbology *out)
{
    switch (format) {
    case Tolvane::Barcode::QR:
        *out = {ZXing::BarcodeFormat::QRCode, 4};
        return true;
    case Tolvane::Barcode::PDF417:
        *out = {ZXing::BarcodeFormat::PDF417, 2};
        return true;
    case Tolvane::Barcode::Aztec:
        // Aztec needs no quiet zone; a little keeps the finder clear of the box's edge.
        *out = {ZXing::BarcodeFormat::Aztec, 2};
        return true;
    case Tolvane::Barcode::Code128:
        *out = {ZXing::BarcodeFormat::Code128, 10};
        return true;
    case Tolvane::Barcode::Invalid:
        break;
    }
    return false;
}

// A symbol is shown only once it reads back as the bytes it should carry: a fault of the
// writer would otherwise hand a scanner other data than the pass's. Debian 12's zxing-cpp
// 1.4 on 32-bit ARM, for one, gets runs of six bytes or more that PDF417 packs in its byte
// compaction wrong.
bool readsBack(const QImage &symbol, ZXing::BarcodeFormat format, const QByteArray &bytes)
{
    const bool linear = symbol.height() == 1;
    const QImage page = fitSymbol(symbol, QSize(symbol.width() * 2, linear ? 24 : symbol.height() * 2));
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setIsPure(true);
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum, page.bytesPerLine()),
        hints);
    const ZXing::ByteArray &read = result.bytes();
    return result.isValid() && read.size() == size_t(bytes.size())
        && std::equal(read.begin(), read.end(), reinterpret_cast<const uint8_t *>(bytes.constData()));
}

#endif // TOLVANE_QML_WITH_ZXING

} // namespace

QByteArray barcodeBytes(const QString &message, const QString &messageEncoding)
{
    // The card hands over the two texts; which bytes they stand for is the library's to say.
    const QJsonObject barcode{{QStringLiteral("message"), message},
                              {QStringLiteral("messageEncoding"), messageEncoding}};
    return Tolvane::Barcode(barcode, nullptr).messageData();
}

QByteArray messageBytes(const Tolvane::Barcode &barcode)
{
    return barcode.messageData();
}

bool canDrawSymbols()
{
#ifdef TOLVANE_QML_WITH_ZXING
    return true;
#else
    return false;
#endif
}

QImage barcodeSymbol(Tolvane::Barcode::Format format, const QByteArray &bytes)
{
#ifdef TOLVANE_QML_WITH_ZXING
    Symbology symbology;
    if (!symbologyFor(format, &symbology) || bytes.isEmpty() || bytes.size() > MaxSymbolBytes)
        return QImage();

    // The writer turns text into bytes itself; characters 0 to 255 under its default
    // character set become exactly those bytes, and no ECI designator is added, so the
    // symbol carries the bytes above and nothing else.
    std::wstring content;
    content.reserve(size_t(bytes.size()));
    for (const char byte : bytes)
        content.push_back(wchar_t(static_cast<unsigned char>(byte)));

    ZXing::BitMatrix matrix;
    try {
        matrix = ZXing::MultiFormatWriter(symbology.format).setMargin(0).encode(content, 0, 0);
    } catch (const std::exception &) {
        // Characters the symbology has no code for, or too much data for it.
        return QImage();
    }
    if (matrix.width() <= 0 || matrix.height() <= 0)
        return QImage();

    const bool linear = matrix.height() == 1;
    const int quiet = symbology.quietZone;
    QImage image(matrix.width() + 2 * quiet, linear ? 1 : matrix.height() + 2 * quiet, QImage::Format_Grayscale8);
    image.fill(255);
    const int top = linear ? 0 : quiet;
    for (int y = 0; y < matrix.height(); ++y) {
        uchar *line = image.scanLine(y + top);
        for (int x = 0; x < matrix.width(); ++x) {
            if (matrix.get(x, y))
                line[x + quiet] = 0;
        }
    }
    return readsBack(image, symbology.format, bytes) ? image : QImage();
#else
    Q_UNUSED(format)
    Q_UNUSED(bytes)
    return QImage();
#endif
}

QImage fitSymbol(const QImage &symbol, const QSize &box)
{
    if (symbol.isNull())
        return QImage();
    const bool linear = symbol.height() == 1;
    int scale = box.width() / symbol.width();
    if (!linear)
        scale = std::min(scale, box.height() / symbol.height());
    scale = std::max(scale, 1);
    const int height = linear ? std::max(box.height(), 1) : symbol.height() * scale;
    // Whole pixels per module and no smoothing: every module edge stays sharp.
    return symbol.scaled(symbol.width() * scale, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace TolvaneQml
