/*
 * Renders a list of pass changes as text lines or as a JSON object, both within a caller's output
 * budget. The changes come first and the notifications second, so a long list of changes can use
 * up the room for the notifications. Text drops whole lines, while JSON shortens the value that no
 * longer fits. In both forms the first thing left out marks the budget as cut, which ends the
 * loops.
 */
#include "changes.h"

#include <QtCore/QJsonArray>
#include <QtCore/QMetaEnum>
#include <QtCore/QStringList>

namespace Inspect {

using Tolvane::PassChange;

namespace {

// Looks the enumerator's name up in the meta-object of PassChange, so name must be that of the
// type Enum as registered there. An unknown name or value has no key and gives an empty string.
template<typename Enum> QString enumKey(const char *name, Enum value)
{
    const QMetaObject &meta = PassChange::staticMetaObject;
    return QLatin1String(meta.enumerator(meta.indexOfEnumerator(name)).valueToKey(int(value)));
}

// The section as pass.json names it: "primaryFields" for PrimaryFields.
QString sectionName(PassChange::Section section)
{
    // Handled before the lookup, or a change outside the sections would be shown under a name made
    // from this enumerator's key.
    if (section == PassChange::NoSection)
        return QString();
    QString name = enumKey("Section", section);
    name[0] = name.at(0).toLower();
    return name;
}

// Marks an empty value in the text form, so that a cleared field reads "B12 -> (none)" and not as
// a line that ends after the arrow. JSON keeps the empty string.
QString quoted(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

} // namespace

QString changesText(const QVector<PassChange> &changes, OutputBudget *budget)
{
    QString text;
    // Each line whole or not at all, and once one is left out, every later one.
    const auto line = [&](const QString &content) {
        // The extra byte is the newline. A line that does not fit leaves the budget cut, so take()
        // refuses even a shorter one later and the text has no gaps in the middle.
        if (budget->take(OutputBudget::utf8Size(content) + 1))
            text += content + QLatin1Char('\n');
    };
    if (changes.isEmpty()) {
        line(QStringLiteral("No changes."));
        return text;
    }
    for (const PassChange &change : changes) {
        if (budget->isCut())
            break;
        QString where = change.key();
        if (change.section() != PassChange::NoSection)
            where = sectionName(change.section()) + QLatin1Char(' ') + where;
        if (!change.label().isEmpty())
            where += QStringLiteral(" (") + change.label() + QLatin1Char(')');
        QString entry;
        switch (change.kind()) {
        case PassChange::FieldAdded:
            entry = QStringLiteral("Added    ") + where + QStringLiteral(": ") + quoted(change.newValue());
            break;
        case PassChange::FieldRemoved:
            entry = QStringLiteral("Removed  ") + where + QStringLiteral(": ") + quoted(change.oldValue());
            break;
        // FieldChanged and any kind without a case of its own show both values.
        default:
            entry = QStringLiteral("Changed  ") + where + QStringLiteral(": ") + quoted(change.oldValue())
                + QStringLiteral(" -> ") + quoted(change.newValue());
            break;
        }
        // A removed field is never marked silent, whatever isSilent() says of it.
        if ((change.kind() == PassChange::FieldChanged || change.kind() == PassChange::FieldAdded) && change.isSilent())
            entry += QStringLiteral(" (silent)");
        line(entry);
    }
    // Worked out from the full list, not from the lines printed, so a cut above does not change
    // which notifications there are, only whether they still fit.
    const QStringList notifications = PassChange::notifications(changes);
    if (notifications.isEmpty()) {
        line(QStringLiteral("No notifications: a wallet makes these changes silently."));
    } else {
        line(QStringLiteral("Notifications a wallet would show:"));
        for (auto it = notifications.constBegin(); it != notifications.constEnd() && !budget->isCut(); ++it)
            line(QStringLiteral("  ") + *it);
    }
    return text;
}

QJsonObject changesJson(const QVector<PassChange> &changes, OutputBudget *budget)
{
    QJsonArray list;
    for (const PassChange &change : changes) {
        if (budget->isCut())
            break;
        // A braced list is evaluated from left to right, so the key draws on the budget before the
        // label and the values. The change in which the cut falls is still listed, with its
        // remaining texts empty.
        list.append(QJsonObject{
            {QStringLiteral("kind"), enumKey("Kind", change.kind())},
            {QStringLiteral("section"), sectionName(change.section())},
            {QStringLiteral("key"), budget->jsonText(change.key())},
            {QStringLiteral("label"), budget->jsonText(change.label())},
            {QStringLiteral("oldValue"), budget->jsonText(change.oldValue())},
            {QStringLiteral("newValue"), budget->jsonText(change.newValue())},
            {QStringLiteral("message"), budget->jsonText(change.message())},
        });
    }
    QJsonArray notifications;
    const QStringList messages = PassChange::notifications(changes);
    for (const QString &message : messages) {
        if (budget->isCut())
            break;
        notifications.append(budget->jsonText(message));
    }
    return QJsonObject{{QStringLiteral("changes"), list}, {QStringLiteral("notifications"), notifications}};
}

} // namespace Inspect
