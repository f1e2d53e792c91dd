/*
 * Maps a character set name to an encoding and writes text in it. textEncodingForName() reduces
 * the name to a key and looks that up in a table; encodeText() takes such a result, leaves UTF-8
 * to Qt and UTF-16 to utf16(), and sends the other encodings through singleByte() one character at
 * a time. There, a single character without a byte fails the whole text rather than being
 * replaced. The tables are constant, so calls share no changeable state.
 */
#include "textencoding_p.h"

#include <QtCore/QString>

#include <iterator>

namespace Tolvane {

namespace {

struct NamedEncoding
{
    // Only the searched name is normalized, not this one, so an entry with a capital or a hyphen
    // would never match.
    const char *name; // lower case, letters and digits only
    TextEncoding encoding;
};

// IANA's names and aliases for what passes use, and what other readers accept for them.
const NamedEncoding namedEncodings[] = {
    {"iso88591", TextEncoding::Latin1},
    {"latin1", TextEncoding::Latin1},
    {"l1", TextEncoding::Latin1},
    {"isoir100", TextEncoding::Latin1},
    {"iso885911987", TextEncoding::Latin1},
    {"cp819", TextEncoding::Latin1},
    {"ibm819", TextEncoding::Latin1},
    {"csisolatin1", TextEncoding::Latin1},
    {"utf8", TextEncoding::Utf8},
    {"csutf8", TextEncoding::Utf8},
    {"windows1252", TextEncoding::Windows1252},
    {"cp1252", TextEncoding::Windows1252},
    {"xcp1252", TextEncoding::Windows1252},
    {"cswindows1252", TextEncoding::Windows1252},
    {"iso885915", TextEncoding::Latin9},
    {"latin9", TextEncoding::Latin9},
    {"latin0", TextEncoding::Latin9},
    {"l9", TextEncoding::Latin9},
    {"csiso885915", TextEncoding::Latin9},
    {"usascii", TextEncoding::Ascii},
    {"ascii", TextEncoding::Ascii},
    {"ansix341968", TextEncoding::Ascii},
    {"iso646us", TextEncoding::Ascii},
    {"us", TextEncoding::Ascii},
    {"cp367", TextEncoding::Ascii},
    {"ibm367", TextEncoding::Ascii},
    {"csascii", TextEncoding::Ascii},
    {"isoir6", TextEncoding::Ascii},
    // "UTF-16" without a byte-order mark is big-endian.
    {"utf16", TextEncoding::Utf16BigEndian},
    {"utf16be", TextEncoding::Utf16BigEndian},
    {"csutf16", TextEncoding::Utf16BigEndian},
    {"csutf16be", TextEncoding::Utf16BigEndian},
    {"utf16le", TextEncoding::Utf16LittleEndian},
    {"csutf16le", TextEncoding::Utf16LittleEndian},
};

// Windows-1252 at 0x80 to 0x9F. The five bytes the code page leaves free stand for the C1
// controls of the same value, as Windows itself decodes them.
const char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Where ISO-8859-15 differs from ISO-8859-1: the byte and the character it holds there.
struct Latin9Change
{
    // Also the code of the Latin-1 character displaced there, as Latin-1 bytes equal their code
    // points; latin9Byte() relies on that.
    unsigned char byte;
    char16_t character;
};
const Latin9Change latin9Changes[] = {
    {0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
    {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178},
};

int windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The index gives the byte: U+2122 at index 25 becomes 0x99. A C1 control passes only where
    // the table holds it, so U+0081 gives 0x81 but U+0080 gives -1.
    for (int i = 0; i < int(std::size(windows1252High)); ++i) {
        if (windows1252High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

int latin9Byte(char16_t c)
{
    // Must run before the range test below: U+00A4 would pass that as 0xA4, the byte that now
    // belongs to U+20AC.
    for (const Latin9Change &change : latin9Changes) {
        if (change.character == c)
            return change.byte;
        if (change.byte == c)
            return -1; // the Latin-1 character that ISO-8859-15 gave up
    }
    return c <= 0xFF ? int(c) : -1;
}

// The byte a single-byte encoding writes for c, or -1 when it has none.
int singleByte(char16_t c, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ascii:
        return c < 0x80 ? int(c) : -1;
    case TextEncoding::Latin1:
        return c <= 0xFF ? int(c) : -1;
    case TextEncoding::Latin9:
        return latin9Byte(c);
    case TextEncoding::Windows1252:
        return windows1252Byte(c);
    // encodeText() deals with Unknown and the Unicode encodings before it gets here.
    default:
        return -1;
    }
}

QByteArray utf16(QStringView text, bool bigEndian)
{
    QByteArray bytes(int(text.size() * 2), Qt::Uninitialized);
    char *out = bytes.data();
    // Each QChar is already a UTF-16 unit, so surrogate pairs need no special care. Shifting makes
    // the result independent of the host's byte order: U+20AC gives 20 AC big-endian, AC 20
    // little-endian.
    for (const QChar c : text) {
        const auto high = char(c.unicode() >> 8);
        const auto low = char(c.unicode() & 0xFF);
        *out++ = bigEndian ? high : low;
        *out++ = bigEndian ? low : high;
    }
    return bytes;
}

} // namespace

TextEncoding textEncodingForName(QStringView name)
{
    // "ISO_8859-1:1987" becomes "iso885911987". A name without ASCII letters or digits leaves the
    // key empty, which matches no entry.
    QByteArray key;
    key.reserve(int(name.size()));
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z'))
            key.append(char(u));
        else if (u >= u'A' && u <= u'Z')
            key.append(char(u - u'A' + u'a'));
    }
    for (const NamedEncoding &named : namedEncodings) {
        if (key == named.name)
            return named.encoding;
    }
    return TextEncoding::Unknown;
}

bool encodeText(QStringView text, TextEncoding encoding, QByteArray *out)
{
    switch (encoding) {
    case TextEncoding::Unknown:
        return false;
    case TextEncoding::Utf8:
        *out = text.toUtf8();
        return true;
    case TextEncoding::Utf16BigEndian:
    case TextEncoding::Utf16LittleEndian:
        *out = utf16(text, encoding == TextEncoding::Utf16BigEndian);
        return true;
    case TextEncoding::Latin1:
    case TextEncoding::Latin9:
    case TextEncoding::Windows1252:
    case TextEncoding::Ascii:
        break;
    }
    // One byte for each UTF-16 unit, filled locally so that a failure midway leaves out alone. A
    // character beyond U+FFFF arrives as two surrogates, for which singleByte() has no byte, and
    // so fails.
    QByteArray bytes(int(text.size()), Qt::Uninitialized);
    char *next = bytes.data();
    for (const QChar c : text) {
        const int byte = singleByte(c.unicode(), encoding);
        if (byte < 0)
            return false;
        *next++ = char(byte);
    }
    *out = bytes;
    return true;
}

} // namespace Tolvane
