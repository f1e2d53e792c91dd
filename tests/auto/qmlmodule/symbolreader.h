#ifndef TOLVANE_TESTS_SYMBOLREADER_H
#define TOLVANE_TESTS_SYMBOLREADER_H

#include <tolvane/barcode.h>

#include <QtCore/QByteArray>
#include <QtGui/QImage>

struct Decoded
{
    bool valid = false;
    Tolvane::Barcode::Format format = Tolvane::Barcode::Invalid;
    QByteArray bytes;
};

/**
 * Reads a symbol the way a scanner would, with zxing-cpp's reader trying every format:
 * on a white page a little larger than the symbol.
 */
Decoded decode(const QImage &symbol);

#endif // TOLVANE_TESTS_SYMBOLREADER_H
