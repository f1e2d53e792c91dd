#include "color_p.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <algorithm>

namespace Tolvane {

QColor parseColor(const QString &text)
{
    if (text.startsWith(QLatin1String("rgb("), Qt::CaseInsensitive)) {
        // The last character is taken for the closing parenthesis without looking at it.
        const QString inner = text.mid(4, std::max(0, int(text.size()) - 5));
        const QStringList parts = inner.split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (parts.size() != 3)
            return QColor();
        const int red = parts.at(0).trimmed().toInt(nullptr, 10);
        const int green = parts.at(1).trimmed().toInt(nullptr, 10);
        const int blue = parts.at(2).trimmed().toInt(nullptr, 10);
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
