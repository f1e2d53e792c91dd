#ifndef TOLVANE_QML_BARCODESYMBOL_H
#define TOLVANE_QML_BARCODESYMBOL_H

#include <tolvane/barcode.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace TolvaneQml {

/**
 * The bytes a scanner reads from the symbol: the message in the encoding the pass names
 * (an IANA name such as "iso-8859-1"). Without a usable name, or when the message does not
 * fit the named encoding, ISO-8859-1 when the message fits it, else UTF-8.
 */
QByteArray barcodeBytes(const QString &message, const QString &messageEncoding);

/**
 * The bytes the symbol of this barcode carries. The one place that turns a barcode's
 * message into bytes, so that every symbol the module draws agrees with it.
 */
QByteArray messageBytes(const Tolvane::Barcode &barcode);

/** False when the module was built without zxing-cpp: no symbol is ever drawn. */
bool canDrawSymbols();

/**
 * The symbol carrying these bytes, one pixel per module, black on white, with its quiet
 * zone; a linear symbol (Code 128) is one pixel tall. Null for the Invalid format, for no
 * bytes, for bytes the symbology cannot carry, and for a symbol that does not read back as
 * these bytes.
 */
QImage barcodeSymbol(Tolvane::Barcode::Format format, const QByteArray &bytes);

/**
 * The symbol enlarged by whole pixels per module to fit a box of device pixels; a linear
 * symbol is stretched to the box's height. A symbol wider than the box keeps one pixel per
 * module. Null when the symbol is.
 */
QImage fitSymbol(const QImage &symbol, const QSize &box);

} // namespace TolvaneQml

#endif // TOLVANE_QML_BARCODESYMBOL_H
