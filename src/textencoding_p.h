#ifndef TOLVANE_TEXTENCODING_P_H
#define TOLVANE_TEXTENCODING_P_H

#include <QtCore/QByteArray>
#include <QtCore/QStringView>

namespace Tolvane {

/** The text encodings a pass can name for its barcodes, and the library can write. */
enum class TextEncoding { Unknown, Utf8, Utf16BigEndian, Utf16LittleEndian, Latin1, Latin9, Windows1252, Ascii };

/**
 * The encoding an IANA character set name stands for, compared as IANA names are: without
 * regard to case, and here also to everything but letters and digits, so "ISO_8859-1" and
 * "iso8859-1" are "ISO-8859-1". Unknown for a name not in the library's short list.
 */
TextEncoding textEncodingForName(QStringView name);

/**
 * The text as bytes in the encoding, without a byte-order mark. False, with out left
 * unchanged, when the encoding is Unknown or lacks one of the text's characters; UTF-8
 * and UTF-16 hold every text.
 */
bool encodeText(QStringView text, TextEncoding encoding, QByteArray *out);

} // namespace Tolvane

#endif // TOLVANE_TEXTENCODING_P_H
