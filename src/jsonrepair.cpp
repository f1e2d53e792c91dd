#include "jsonrepair_p.h"

#include "utf8_p.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>
#include <utility>

namespace Tolvane {

QByteArray repairJsonSyntax(const QByteArray &json)
{
    // Generators often leave a comma after the last member of an object whose value is
    // itself an object or an array; drop just those.
    QString text = utf8UpToNul(json.constData(), json.size());
    text.replace(QRegularExpression(QStringLiteral("\\}[\\s\\n]*,[\\s\\n]*\\}")), QStringLiteral("}}"));
    text.replace(QRegularExpression(QStringLiteral("\\][\\s\\n]*,[\\s\\n]*\\}")), QStringLiteral("]}"));
    return text.toUtf8();
}

namespace {

// Windows-1252 where Latin-1 has its C1 controls. The five bytes it leaves undefined keep
// their control character, as browsers read them; every byte above 0x9F is Latin-1.
constexpr char16_t Windows1252C1[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

char32_t windows1252(uchar byte)
{
    return byte >= 0x80 && byte < 0xA0 ? Windows1252C1[byte - 0x80] : char32_t(byte);
}

// The length of the UTF-8 sequence that begins at p, or 0 when none does.
int utf8SequenceLength(const uchar *p, qsizetype left)
{
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    const auto continues = [p, left](int i) { return i < left && (p[i] & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF)
        return continues(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continues(1) || !continues(2))
            return 0;
        const bool overlong = lead == 0xE0 && p[1] < 0xA0;
        const bool surrogate = lead == 0xED && p[1] >= 0xA0;
        return overlong || surrogate ? 0 : 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continues(1) || !continues(2) || !continues(3))
            return 0;
        const bool overlong = lead == 0xF0 && p[1] < 0x90;
        const bool beyondUnicode = lead == 0xF4 && p[1] >= 0x90;
        return overlong || beyondUnicode ? 0 : 4;
    }
    return 0;
}

// The UTF-8 form of c, written to out; returns its length. Nothing is allocated: the
// decoding steps write one character for each byte they mend, up to a million of them.
int utf8Of(char32_t c, char out[4])
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// What one step of the tolerant reading writes. Given an offset in that output, it stops
// there and keeps the offset of the input byte that the output byte came from: that is
// how a parse error is told in the bytes of the file. Keeping a table of offsets instead
// would cost memory on every reading, where only a failed one needs it.
class StepOutput
{
public:
    explicit StepOutput(qsizetype inputSize, qint64 stopAt = -1) : m_stopAt(stopAt), m_source(inputSize)
    {
        m_bytes.reserve(int(inputSize));
    }

    // Copies count input bytes, from offset from on, as they are; false once stopped.
    bool copy(const char *input, qsizetype from, qsizetype count)
    {
        if (m_stopAt >= 0 && m_bytes.size() + count > m_stopAt) {
            m_source = from + (m_stopAt - m_bytes.size());
            return false;
        }
        m_bytes.append(input + from, int(count));
        return true;
    }

    // Writes length bytes of text made of the input at offset from; false once stopped.
    bool write(const char *text, int length, qsizetype from)
    {
        if (m_stopAt >= 0 && m_bytes.size() + length > m_stopAt) {
            m_source = from;
            return false;
        }
        m_bytes.append(text, length);
        return true;
    }

    // Writes the character c, made of the input at offset from; false once stopped.
    bool write(char32_t c, qsizetype from)
    {
        char text[4];
        return write(text, utf8Of(c, text), from);
    }

    const QByteArray &bytes() const { return m_bytes; }
    qint64 source() const { return m_source; } ///< the input's size when the stop was never reached

private:
    QByteArray m_bytes;
    qint64 m_stopAt;
    qint64 m_source;
};

void decodeUtf16(const QByteArray &in, TolerantRepairs *repairs, StepOutput &out)
{
    *repairs |= RepairedUtf16Text;
    const auto *bytes = reinterpret_cast<const uchar *>(in.constData());
    const qsizetype size = in.size();
    const bool littleEndian = bytes[0] == 0xFF;
    const auto unit = [bytes, littleEndian](qsizetype i) {
        return littleEndian ? char32_t(bytes[i] | bytes[i + 1] << 8) : char32_t(bytes[i] << 8 | bytes[i + 1]);
    };
    const auto isHigh = [](char32_t u) { return u >= 0xD800 && u < 0xDC00; };
    const auto isLow = [](char32_t u) { return u >= 0xDC00 && u < 0xE000; };
    // An odd last byte is half a code unit, and dropped.
    for (qsizetype i = 2; i + 1 < size;) {
        char32_t c = unit(i);
        qsizetype used = 2;
        if (isHigh(c) && i + 3 < size && isLow(unit(i + 2))) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            used = 4;
        } else if (isHigh(c) || isLow(c)) {
            c = 0xFFFD;
        }
        if (!out.write(c, i))
            return;
        i += used;
    }
}

// The bytes as UTF-8 text: UTF-16 after its byte-order mark, a UTF-8 byte-order mark
// dropped, and each byte that begins no UTF-8 sequence read as Windows-1252.
void decodeText(const QByteArray &in, TolerantRepairs *repairs, StepOutput &out)
{
    if (in.startsWith("\xFF\xFE") || in.startsWith("\xFE\xFF"))
        return decodeUtf16(in, repairs, out);
    const auto *bytes = reinterpret_cast<const uchar *>(in.constData());
    const qsizetype size = in.size();
    qsizetype i = 0;
    if (in.startsWith("\xEF\xBB\xBF")) {
        *repairs |= RepairedByteOrderMark;
        i = 3;
    }
    while (i < size) {
        qsizetype end = i;
        int length = 0;
        while (end < size && (length = utf8SequenceLength(bytes + end, size - end)) > 0)
            end += length;
        if (end > i && !out.copy(in.constData(), i, end - i))
            return;
        if (end == size)
            return;
        *repairs |= RepairedWindows1252Bytes;
        if (!out.write(windows1252(bytes[end]), end))
            return;
        i = end + 1;
    }
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Finds the comments of a text. Each "/" and each comma may ask where a comment that
// begins there ends; none of those questions may look ahead to the end of the text, or
// a text of many "/*" that are never closed costs the square of its length.
class CommentFinder
{
public:
    explicit CommentFinder(const QByteArray &text) : m_in(text) { }

    // Where the comment that begins at i ends, or -1 when none begins there: a line
    // comment before its line break, a block comment after its "*/". A block comment that
    // is never closed is no comment; the parse fails on it instead. One that begins after
    // the last "*/" needs no search; any other is found, and its caller steps over it
    // whole, so that a byte is searched at most twice (for the comma before it, and for
    // the walk over the text).
    qsizetype commentEnd(qsizetype i) const
    {
        if (m_in.at(int(i)) != '/' || i + 1 >= m_in.size())
            return -1;
        if (m_in.at(int(i + 1)) == '/') {
            qsizetype end = i + 2;
            while (end < m_in.size() && m_in.at(int(end)) != '\n' && m_in.at(int(end)) != '\r')
                ++end;
            return end;
        }
        if (m_in.at(int(i + 1)) == '*') {
            if (lastClose() < i + 2)
                return -1;
            return m_in.indexOf("*/", int(i + 2)) + 2;
        }
        return -1;
    }

    // The first byte at or after i that is neither white space nor in a comment.
    qsizetype nextToken(qsizetype i) const
    {
        while (i < m_in.size()) {
            if (isJsonSpace(m_in.at(int(i)))) {
                ++i;
                continue;
            }
            const qsizetype end = commentEnd(i);
            if (end < 0)
                return i;
            i = end;
        }
        return i;
    }

private:
    // Where the text's last "*/" begins, -1 when it has none; looked for on the first
    // block comment, which most texts never have.
    qsizetype lastClose() const
    {
        if (m_lastClose == Unknown) {
            const char *data = m_in.constData();
            m_lastClose = -1;
            for (qsizetype i = m_in.size() - 1; i > 0; --i) {
                if (data[i] == '/' && data[i - 1] == '*') {
                    m_lastClose = i - 1;
                    break;
                }
            }
        }
        return m_lastClose;
    }

    static constexpr qsizetype Unknown = -2;
    const QByteArray &m_in;
    mutable qsizetype m_lastClose = Unknown;
};

// Comments and trailing commas out, outside string literals; every other byte as it is.
void mendSyntax(const QByteArray &in, TolerantRepairs *repairs, StepOutput &out)
{
    const char *data = in.constData();
    const qsizetype size = in.size();
    const CommentFinder comments(in);
    // The last byte outside strings and comments that is not white space. A comma right
    // after an opening bracket follows no value, and dropping it would make "[,]" an
    // empty array; after anything else the text is broken or mended either way.
    char previous = 0;
    qsizetype i = 0;
    while (i < size) {
        const char c = data[i];
        if (c == '"') {
            qsizetype end = i + 1;
            while (end < size && data[end] != '"')
                end += data[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, size);
            if (!out.copy(data, i, end - i))
                return;
            previous = c;
            i = end;
            continue;
        }
        if (c == '/') {
            const qsizetype end = comments.commentEnd(i);
            if (end >= 0) {
                *repairs |= RepairedComments;
                // A block comment still parts the tokens on either side, as in JavaScript.
                if (data[i + 1] == '*' && !out.write(" ", 1, i))
                    return;
                i = end;
                continue;
            }
        } else if (c == ',') {
            const qsizetype next = comments.nextToken(i + 1);
            const bool closes = next < size && (data[next] == '}' || data[next] == ']');
            if (closes && previous && previous != '{' && previous != '[') {
                *repairs |= RepairedTrailingCommas;
                ++i;
                continue;
            }
        }
        qsizetype end = i + 1;
        while (end < size && data[end] != '"' && data[end] != '/' && data[end] != ',')
            ++end;
        if (!out.copy(data, i, end - i))
            return;
        for (qsizetype k = end - 1; k >= i; --k) {
            if (!isJsonSpace(data[k])) {
                previous = data[k];
                break;
            }
        }
        i = end;
    }
}

} // namespace

TolerantJson readJsonTolerantly(const QByteArray &json)
{
    TolerantJson result;
    StepOutput text(json.size());
    decodeText(json, &result.repairs, text);
    StepOutput mended(text.bytes().size());
    mendSyntax(text.bytes(), &result.repairs, mended);
    result.text = mended.bytes();
    return result;
}

qint64 tolerantSourceOffset(const QByteArray &json, qint64 offset)
{
    TolerantRepairs ignored;
    StepOutput text(json.size());
    decodeText(json, &ignored, text);
    StepOutput mended(text.bytes().size(), offset);
    mendSyntax(text.bytes(), &ignored, mended);
    StepOutput decodedUpTo(json.size(), mended.source());
    decodeText(json, &ignored, decodedUpTo);
    return decodedUpTo.source();
}

bool isUtf8(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const int length = utf8SequenceLength(data + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

QString repairNames(TolerantRepairs repairs)
{
    static const std::pair<TolerantRepair, const char *> names[] = {
        {RepairedTrailingCommas, "trailing commas"},      {RepairedComments, "comments"},
        {RepairedByteOrderMark, "UTF-8 byte-order mark"}, {RepairedUtf16Text, "UTF-16 text"},
        {RepairedWindows1252Bytes, "Windows-1252 bytes"},
    };
    QStringList made;
    for (const auto &name : names) {
        if (repairs.testFlag(name.first))
            made.append(QLatin1String(name.second));
    }
    return made.join(QLatin1String(", "));
}

} // namespace Tolvane
