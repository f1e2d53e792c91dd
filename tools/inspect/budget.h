#ifndef TOLVANE_INSPECT_BUDGET_H
#define TOLVANE_INSPECT_BUDGET_H

#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace Inspect {

/**
 * What the report of one pass, a card or a JSON object, may grow to. The library bounds
 * what it builds, but not what a report repeats: a catalog may translate each of 1,280
 * fields to 300 Ki characters, and pass.json may nest arrays that the JSON writer
 * indents deeper on every line. A report is cut once it would pass the budget: what
 * would come after is left out, and the report says that it was cut.
 *
 * Sizes are those of the UTF-8 output; a JSON text counts as written, escapes and all.
 */
class OutputBudget
{
public:
    /** 16 MiB: almost 2,000 times the largest report of a real pass (8.7 KiB of JSON). */
    static constexpr qint64 MaxBytes = 16 * 1024 * 1024;

    explicit OutputBudget(qint64 bytes = MaxBytes) : m_left(bytes) { }

    bool isCut() const { return m_cut; } ///< true once anything was left out

    /** Takes bytes when they fit; else takes nothing, now or later, and the budget is cut. */
    bool take(qint64 bytes);
    /**
     * A text for a JSON member or element: whole when its line fits, else the start of it
     * that fits; empty once the budget is cut.
     */
    QString jsonText(const QString &text);
    /** Takes a JSON member's line (value and key) written at depth when it fits, as take(). */
    bool takeJsonMember(const QString &key, const QJsonValue &value, int depth);

    static qint64 utf8Size(QStringView text);
    static qint64 jsonTextSize(QStringView text); ///< quotes and escapes included

private:
    void cut();

    qint64 m_left;
    bool m_cut = false;
};

} // namespace Inspect

#endif // TOLVANE_INSPECT_BUDGET_H
