#ifndef TOLVANE_RELEVANTDATE_H
#define TOLVANE_RELEVANTDATE_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QDateTime>
#include <QtCore/QMetaType>

#include <memory>

namespace Tolvane {

class RelevantDatePrivate;

/**
 * When a pass is relevant: an interval, or a single date from which on it is. Copies
 * share one private that never changes.
 */
class TOLVANE_EXPORT RelevantDate
{
    Q_GADGET
    Q_PROPERTY(QDateTime startDate READ startDate CONSTANT)
    Q_PROPERTY(QDateTime endDate READ endDate CONSTANT)

public:
    RelevantDate(); ///< both dates invalid
    /** An interval, or with an invalid endDate the single date from which on the pass is relevant. */
    RelevantDate(const QDateTime &startDate, const QDateTime &endDate);
    ~RelevantDate(); ///< the last copy frees the private

    QDateTime startDate() const; ///< the single date of an entry that gives one; invalid when only an end is given
    QDateTime endDate() const;   ///< invalid for a single date and for an interval open at its end

    bool operator==(const RelevantDate &other) const; ///< same instants, as QDateTime compares them
    bool operator!=(const RelevantDate &other) const; ///< not operator==()

private:
    std::shared_ptr<const RelevantDatePrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::RelevantDate)

#endif // TOLVANE_RELEVANTDATE_H
