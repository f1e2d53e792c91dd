#include "color_p.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <algorithm>
#include <limits>

namespace Tolvane {

namespace {

// A colour component as Qt 5's QString::toInt(nullptr, 10) reads a trimmed text: an
// optional sign ('+', '-' or the minus sign U+2212) and decimal digits, else 0, and 0 for a
// value beyond int. Written out because Qt 6's toInt takes no U+2212 and reads "12\0" as 12.
int colorComponent(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty()
        && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-') || text.front() == QChar(0x2212))) {
        negative = text.front() != QLatin1Char('+');
        ++i;
    }
    if (i == text.size())
        return 0;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    return value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max() ? 0 : int(value);
}

} // namespace

QColor parseColor(const QString &text)
{
    if (text.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive)) {
        // The last character is taken for the closing parenthesis without looking at it.
        // The components are read in place, as a split at the commas would give them: a
        // colour is read on every call, and a list of copies costs more than the rest.
        const QStringView inner = QStringView(text).mid(4, std::max(0, int(text.size()) - 5));
        const qsizetype first = inner.indexOf(QLatin1Char(','));
        const qsizetype second = first < 0 ? -1 : inner.indexOf(QLatin1Char(','), first + 1);
        if (second < 0 || inner.indexOf(QLatin1Char(','), second + 1) >= 0)
            return QColor();
        const int red = colorComponent(inner.left(first).trimmed());
        const int green = colorComponent(inner.mid(first + 1, second - first - 1).trimmed());
        const int blue = colorComponent(inner.mid(second + 1).trimmed());
        const auto inRange = [](int v) { return v >= 0 && v <= 255; };
        if (!inRange(red) || !inRange(green) || !inRange(blue))
            return QColor();
        return QColor(red, green, blue);
    }
    QColor color;
    color.setNamedColor(text);
    return color;
}

} // namespace Tolvane
