// Without zxing-cpp the module draws no symbols, and nothing here can read one.
#include "symbolreader.h"

Decoded decode(const QImage &symbol)
{
    Q_UNUSED(symbol)
    return Decoded();
}
