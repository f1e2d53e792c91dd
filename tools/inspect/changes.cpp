#include "changes.h"

#include <QtCore/QJsonArray>
#include <QtCore/QMetaEnum>
#include <QtCore/QStringList>

namespace Inspect {

using Tolvane::PassChange;

namespace {

template<typename Enum> QString enumKey(const char *name, Enum value)
{
    const QMetaObject &meta = PassChange::staticMetaObject;
    return QLatin1String(meta.enumerator(meta.indexOfEnumerator(name)).valueToKey(int(value)));
}

// The section as pass.json names it: "primaryFields" for PrimaryFields.
QString sectionName(PassChange::Section section)
{
    if (section == PassChange::NoSection)
        return QString();
    QString name = enumKey("Section", section);
    name[0] = name.at(0).toLower();
    return name;
}

QString quoted(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

} // namespace

QString changesText(const QVector<PassChange> &changes)
{
    if (changes.isEmpty())
        return QStringLiteral("No changes.\n");
    QString text;
    for (const PassChange &change : changes) {
        QString where = change.key();
        if (change.section() != PassChange::NoSection)
            where = sectionName(change.section()) + QLatin1Char(' ') + where;
        if (!change.label().isEmpty())
            where += QStringLiteral(" (") + change.label() + QLatin1Char(')');
        switch (change.kind()) {
        case PassChange::FieldAdded:
            text += QStringLiteral("Added    ") + where + QStringLiteral(": ") + quoted(change.newValue());
            break;
        case PassChange::FieldRemoved:
            text += QStringLiteral("Removed  ") + where + QStringLiteral(": ") + quoted(change.oldValue());
            break;
        default:
            text += QStringLiteral("Changed  ") + where + QStringLiteral(": ") + quoted(change.oldValue())
                + QStringLiteral(" -> ") + quoted(change.newValue());
            break;
        }
        if (change.kind() == PassChange::FieldChanged || change.kind() == PassChange::FieldAdded)
            text += change.isSilent() ? QStringLiteral(" (silent)") : QString();
        text += QLatin1Char('\n');
    }
    const QStringList notifications = PassChange::notifications(changes);
    if (notifications.isEmpty()) {
        text += QStringLiteral("No notifications: a wallet makes these changes silently.\n");
    } else {
        text += QStringLiteral("Notifications a wallet would show:\n");
        for (const QString &message : notifications)
            text += QStringLiteral("  ") + message + QLatin1Char('\n');
    }
    return text;
}

QJsonObject changesJson(const QVector<PassChange> &changes)
{
    QJsonArray list;
    for (const PassChange &change : changes) {
        list.append(QJsonObject{
            {QStringLiteral("kind"), enumKey("Kind", change.kind())},
            {QStringLiteral("section"), sectionName(change.section())},
            {QStringLiteral("key"), change.key()},
            {QStringLiteral("label"), change.label()},
            {QStringLiteral("oldValue"), change.oldValue()},
            {QStringLiteral("newValue"), change.newValue()},
            {QStringLiteral("message"), change.message()},
        });
    }
    return QJsonObject{
        {QStringLiteral("changes"), list},
        {QStringLiteral("notifications"), QJsonArray::fromStringList(PassChange::notifications(changes))}};
}

} // namespace Inspect
