#include "catalog_p.h"

#include "utf8_p.h"
#include "zipreader_p.h"

#include <QtCore/QStringView>
#include <QtCore/QSysInfo>
#include <QtCore/QtEndian>

#include <algorithm>

namespace Tolvane {

namespace {

const QLatin1String CatalogFileName("pass.strings");
const QLatin1String EnglishDirectory("en.lproj");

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

// Finds the double quotes that delimit keys and values. A backslash hides the character
// after it from the search. Escapes are rare, so the next quote and the next backslash
// are each looked for with Qt's vectorised search rather than character by character;
// both are remembered, and each search starts where the last one of its kind ended, so
// the text is scanned once for each.
class QuoteFinder
{
public:
    explicit QuoteFinder(QStringView text) : m_text(text), m_quote(-1), m_backslash(-1) { }

    // The index of the next unescaped double quote at or after from, or -1. *escapes
    // tells whether a backslash lay on the way.
    qsizetype next(qsizetype from, bool *escapes = nullptr)
    {
        const qsizetype length = m_text.size();
        bool skipped = false;
        for (;;) {
            if (from >= length)
                return -1;
            if (m_quote < from)
                m_quote = find(QLatin1Char('"'), from);
            if (m_backslash < from)
                m_backslash = find(QLatin1Char('\\'), from);
            if (m_quote < m_backslash) {
                if (escapes)
                    *escapes = skipped;
                return m_quote < length ? m_quote : -1;
            }
            // The character after the backslash is never looked at, whatever it is.
            skipped = true;
            from = skipEscapes(m_backslash + 2);
        }
    }

private:
    // Past the escapes that follow closely, one character at a time: where they come
    // thick (a hostile file of nothing else) a search for each would cost more than the
    // step. Stops at a quote, at the end, or once the text has gone plain for a while.
    qsizetype skipEscapes(qsizetype from) const
    {
        constexpr int PlainRun = 16;
        const QChar *chars = m_text.data();
        const qsizetype length = m_text.size();
        for (int plain = 0; from < length && plain < PlainRun;) {
            const QChar c = chars[from];
            if (c == QLatin1Char('"'))
                break;
            if (c == QLatin1Char('\\')) {
                from += 2;
                plain = 0;
            } else {
                ++from;
                ++plain;
            }
        }
        return from;
    }

    // The index of c at or after from; none lies beyond every index.
    qsizetype find(QLatin1Char c, qsizetype from) const
    {
        // The quotes of an entry are often a few characters apart, closer than a search
        // pays for: those are looked at by hand.
        constexpr qsizetype Near = 16;
        const qsizetype length = m_text.size();
        const qsizetype near = std::min(from + Near, length);
        const QChar *chars = m_text.data();
        for (qsizetype i = from; i < near; ++i) {
            if (chars[i] == c)
                return i;
        }
        const qsizetype at = near < length ? m_text.indexOf(c, near) : -1;
        return at < 0 ? length : at;
    }

    QStringView m_text;
    qsizetype m_quote;     // the first quote at or after where it was last looked for
    qsizetype m_backslash; // the same for backslashes
};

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
    const QStringView view(text);
    QuoteFinder quotes(view);
    const qsizetype length = view.size();
    for (qsizetype pos = 0; pos < length;) {
        const qsizetype keyQuote = quotes.next(pos);
        if (keyQuote < 0)
            break;
        const qsizetype keyStart = keyQuote + 1;
        const qsizetype keyEnd = quotes.next(keyStart);
        if (keyEnd < 0 || keyEnd == keyStart)
            break; // an empty key ends the file
        // The character right after the key's closing quote is skipped unseen.
        const qsizetype valueQuote = quotes.next(keyEnd + 2);
        if (valueQuote < 0)
            break;
        const qsizetype valueStart = valueQuote + 1;
        bool escapes = false;
        const qsizetype valueEnd = quotes.next(valueStart, &escapes);
        if (valueEnd < 0)
            break;
        // Only a value with a backslash in it can change when unescaped.
        const QStringView value = view.mid(valueStart, valueEnd - valueStart);
        entries.insert(view.mid(keyStart, keyEnd - keyStart).toString(),
                       escapes ? unescapeValue(value) : value.toString());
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

QString languageDirectoryFor(const QString &language)
{
    const int dash = language.indexOf(QLatin1Char('-'));
    return (dash >= 1 ? language.left(dash) : language) + QLatin1String(".lproj");
}

bool languagesCanMatter(const ZipDirectory *root, bool localizedImages)
{
    // No tag leads to a directory whose name has a '-' after its first character: no
    // tag leads to pt-BR.lproj.
    const QLatin1String suffix(".lproj");
    const QStringList names = root->entryNames();
    for (const QString &name : names) {
        if (!name.endsWith(suffix) || name.indexOf(QLatin1Char('-')) >= 1)
            continue;
        const ZipEntry *entry = root->entry(name);
        if (!entry || !entry->isDirectory())
            continue;
        if (static_cast<const ZipDirectory *>(entry)->file(CatalogFileName))
            return true;
        if (localizedImages && name != EnglishDirectory)
            return true;
    }
    return false;
}

} // namespace Tolvane
