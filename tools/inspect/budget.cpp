#include "budget.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace Inspect {

namespace {

// A member line's own bytes besides its text: the indent of the deepest member the report
// writes itself (a field's, 12 spaces), the longest key it writes (21), ": ", quotes and
// ",\n".
constexpr qint64 LineOverhead = 12 + 21 + 2 + 2 + 2;
// The longest number the JSON writer gives ("-2.2250738585072014e-308"), and true, false
// and null.
constexpr qint64 NumberSize = 24;
constexpr qint64 KeywordSize = 5;

qint64 utf8CharSize(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    if (c.isSurrogate())
        return 2; // a pair is four bytes
    return 3;
}

qint64 jsonCharSize(QChar c)
{
    switch (c.unicode()) {
    case '"':
    case '\\':
    case '\b':
    case '\f':
    case '\n':
    case '\r':
    case '\t':
        return 2;
    default:
        return c.unicode() < 0x20 ? 6 : utf8CharSize(c); // \u001b
    }
}

qint64 indent(int depth)
{
    return 4 * qint64(depth);
}

// The size of value as the indented JSON writer gives it at depth; as soon as it is known
// to be above limit, some value above limit, so that a value of any size costs no more
// than the budget to measure.
qint64 jsonSize(const QJsonValue &value, int depth, qint64 limit)
{
    qint64 size = 0;
    switch (value.type()) {
    case QJsonValue::String:
        return OutputBudget::jsonTextSize(value.toString());
    case QJsonValue::Double:
        return NumberSize;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        size = 2 + indent(depth) + 1; // "[\n" and the closing line's indent and bracket
        for (auto it = array.constBegin(); it != array.constEnd() && size <= limit; ++it)
            size += indent(depth + 1) + jsonSize(*it, depth + 1, limit - size) + 2;
        return size;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        size = 2 + indent(depth) + 1;
        for (auto it = object.constBegin(); it != object.constEnd() && size <= limit; ++it)
            size += indent(depth + 1) + OutputBudget::jsonTextSize(it.key()) + 2
                + jsonSize(it.value(), depth + 1, limit - size) + 2;
        return size;
    }
    default:
        return KeywordSize;
    }
}

} // namespace

void OutputBudget::cut()
{
    m_cut = true;
    m_left = 0;
}

bool OutputBudget::take(qint64 bytes)
{
    if (m_cut || bytes > m_left) {
        cut();
        return false;
    }
    m_left -= bytes;
    return true;
}

QString OutputBudget::jsonText(const QString &text)
{
    const qint64 room = m_left - LineOverhead - 2;
    if (m_cut || room < 0) {
        cut();
        return QString();
    }
    qint64 used = 0;
    qsizetype length = 0;
    for (; length < text.size(); ++length) {
        const qint64 next = jsonCharSize(text.at(length));
        if (used + next > room)
            break;
        used += next;
    }
    if (length == text.size()) {
        m_left -= LineOverhead + 2 + used;
        return text;
    }
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length; // never half a character
    cut();
    return text.left(length);
}

bool OutputBudget::takeJsonMember(const QString &key, const QJsonValue &value, int depth)
{
    if (m_cut)
        return false;
    const qint64 lead = indent(depth) + jsonTextSize(key) + 2 + 2;
    return take(lead + jsonSize(value, depth, m_left - lead));
}

qint64 OutputBudget::utf8Size(QStringView text)
{
    qint64 size = 0;
    for (QChar c : text)
        size += utf8CharSize(c);
    return size;
}

qint64 OutputBudget::jsonTextSize(QStringView text)
{
    qint64 size = 2;
    for (QChar c : text)
        size += jsonCharSize(c);
    return size;
}

} // namespace Inspect
