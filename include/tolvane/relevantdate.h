#ifndef TOLVANE_RELEVANTDATE_H
#define TOLVANE_RELEVANTDATE_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QDateTime>

#include <memory>

namespace Tolvane {

class RelevantDatePrivate;

/**
 * When a pass is relevant: an interval, or a single date from which on it is. Copies
 * share one private that never changes.
 */
class TOLVANE_EXPORT RelevantDate
{
public:
    RelevantDate();
    RelevantDate(const QDateTime &startDate, const QDateTime &endDate);
    ~RelevantDate();

    QDateTime startDate() const; ///< the single date of an entry that gives one; invalid when only an end is given
    QDateTime endDate() const;   ///< invalid for a single date and for an interval open at its end

    bool operator==(const RelevantDate &other) const; ///< same instants, as QDateTime compares them
    bool operator!=(const RelevantDate &other) const;

private:
    std::shared_ptr<const RelevantDatePrivate> d;
};

} // namespace Tolvane

#endif // TOLVANE_RELEVANTDATE_H
