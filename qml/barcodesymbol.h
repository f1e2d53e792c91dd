#ifndef TOLVANE_QML_BARCODESYMBOL_H
#define TOLVANE_QML_BARCODESYMBOL_H

#include <tolvane/barcode.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace TolvaneQml {

/**
 * The bytes a scanner reads from the symbol of a barcode with this message and encoding
 * name, as Tolvane::Barcode::messageData() gives them.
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
