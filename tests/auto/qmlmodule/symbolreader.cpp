/*
 * Reads a barcode back for the tests: it sets the symbol on a larger white page, hands the page to
 * zxing-cpp's reader and returns the validity, format and bytes found.
 */
#include "symbolreader.h"

#include <ZXing/ReadBarcode.h>

#include <cstring>

using Tolvane::Barcode;

namespace {

Barcode::Format formatOf(ZXing::BarcodeFormat format)
{
    switch (format) {
    case ZXing::BarcodeFormat::QRCode:
        return Barcode::QR;
    case ZXing::BarcodeFormat::PDF417:
        return Barcode::PDF417;
    case ZXing::BarcodeFormat::Aztec:
        return Barcode::Aztec;
    case ZXing::BarcodeFormat::Code128:
        return Barcode::Code128;
    default:
        // A format outside the four above ends up here, so a comparison with the expected format
        // fails.
        return Barcode::Invalid;
    }
}

} // namespace

Decoded decode(const QImage &symbol)
{
    QImage page(symbol.width() + 40, symbol.height() + 40, QImage::Format_Grayscale8);
    page.fill(255);
    const QImage gray = symbol.convertToFormat(QImage::Format_Grayscale8);
    // The page has 20 white pixels on each side, so a 29 x 29 symbol sits on 69 x 69. Rows are
    // copied one by one because the two images have different strides.
    for (int y = 0; y < gray.height(); ++y)
        memcpy(page.scanLine(y + 20) + 20, gray.constScanLine(y), size_t(gray.width()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(ZXing::ImageView(page.constBits(), page.width(), page.height(),
                                                                     ZXing::ImageFormat::Lum, int(page.bytesPerLine())),
                                                    hints);
    Decoded decoded;
    decoded.valid = result.isValid();
    decoded.format = formatOf(result.format());
    const ZXing::ByteArray &bytes = result.bytes();
    decoded.bytes = QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    return decoded;
}
