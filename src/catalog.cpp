#include "catalog_p.h"

#include "utf8_p.h"

#include <QtCore/QStringView>
#include <QtCore/QSysInfo>
#include <QtCore/QtEndian>

namespace Tolvane {

namespace {

// A catalog this short holds no entry; the reader takes it for absent.
constexpr int MinCatalogSize = 4;

bool isAsciiPunctuation(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) || (u >= 0x7B && u <= 0x7E);
}

// UTF-16 as Qt 5's UTF-16BE and UTF-16LE text codecs decoded it: a leading byte-order
// mark dropped, an odd last byte ignored, and every other pair of bytes taken as one code
// unit, lone surrogates included. Qt 6 has no text codecs; written out, the rule is the
// same for both.
QString decodeUtf16(const QByteArray &bytes, QSysInfo::Endian byteOrder)
{
    const qsizetype units = bytes.size() / 2;
    QString text(int(units), Qt::Uninitialized);
    if (byteOrder == QSysInfo::BigEndian)
        qFromBigEndian<quint16>(bytes.constData(), units, text.data());
    else
        qFromLittleEndian<quint16>(bytes.constData(), units, text.data());
    if (text.startsWith(QChar(QChar::ByteOrderMark)))
        text.remove(0, 1);
    return text;
}

QString decodeCatalog(const QByteArray &bytes)
{
    // A byte-order mark says what the file is; without one the first byte decides:
    // punctuation (a quote, a comment's slash) is UTF-8, anything else UTF-16BE. UTF-8
    // text ends at its first NUL.
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes, QSysInfo::LittleEndian);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return utf8UpToNul(bytes.constData() + 3, bytes.size() - 3);
    if (isAsciiPunctuation(bytes.at(0)))
        return utf8UpToNul(bytes.constData(), bytes.size());
    return decodeUtf16(bytes, QSysInfo::BigEndian);
}

// The index of the next unescaped double quote at or after from, or -1. The character
// after a backslash is never looked at.
qsizetype nextQuote(const QString &text, qsizetype from)
{
    const qsizetype length = text.size();
    const QChar *chars = text.constData();
    for (qsizetype i = from; i < length;) {
        if (chars[i] == QLatin1Char('"'))
            return i;
        i += chars[i] == QLatin1Char('\\') ? 2 : 1;
    }
    return -1;
}

QString unescapeValue(QStringView raw)
{
    // Unescaping never lengthens a value: write into one buffer of the raw length and
    // cut it to size, rather than appending (and checking capacity) character by character.
    QString value(int(raw.size()), Qt::Uninitialized);
    QChar *out = value.data();
    const QChar *in = raw.data();
    const qsizetype last = raw.size() - 1;
    for (qsizetype i = 0; i <= last;) {
        const QChar c = in[i];
        if (c == QLatin1Char('\\') && i < last) {
            const QChar next = in[i + 1];
            i += 2;
            if (next == QLatin1Char('\\')) {
                *out++ = QLatin1Char('\\');
            } else if (next == QLatin1Char('n')) {
                *out++ = QLatin1Char('\n');
            } else if (next == QLatin1Char('r')) {
                *out++ = QLatin1Char('\r');
            } else {
                *out++ = c;
                *out++ = next;
            }
        } else {
            *out++ = c;
            ++i;
        }
    }
    value.resize(int(out - value.constData()));
    return value;
}

QHash<QString, QString> parseCatalogText(const QString &text)
{
    QHash<QString, QString> entries;
    const qsizetype length = text.size();
    for (qsizetype pos = 0; pos < length;) {
        const qsizetype keyQuote = nextQuote(text, pos);
        if (keyQuote < 0)
            break;
        const qsizetype keyStart = keyQuote + 1;
        const qsizetype keyEnd = nextQuote(text, keyStart);
        if (keyEnd < 0 || keyEnd == keyStart)
            break; // an empty key ends the file
        // The character right after the key's closing quote is skipped unseen.
        const qsizetype valueQuote = nextQuote(text, keyEnd + 2);
        if (valueQuote < 0)
            break;
        const qsizetype valueStart = valueQuote + 1;
        const qsizetype valueEnd = nextQuote(text, valueStart);
        if (valueEnd < 0)
            break;
        entries.insert(text.mid(keyStart, keyEnd - keyStart),
                       unescapeValue(QStringView(text).mid(valueStart, valueEnd - valueStart)));
        pos = valueEnd + 1;
    }
    return entries;
}

} // namespace

QHash<QString, QString> readCatalog(const QByteArray &bytes)
{
    if (bytes.size() < MinCatalogSize)
        return QHash<QString, QString>();
    return parseCatalogText(decodeCatalog(bytes));
}

} // namespace Tolvane
