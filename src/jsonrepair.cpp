#include "jsonrepair_p.h"

#include "utf8_p.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QString>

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

} // namespace Tolvane
