/*
 * Holds a start and an end date as a value that never changes once made. The constructor builds
 * the private or falls back to the shared empty one, so the accessors and the comparison use d
 * without testing it for null.
 */
#include <tolvane/relevantdate.h>

#include "nothrow_p.h"

namespace Tolvane {

class RelevantDatePrivate
{
public:
    RelevantDatePrivate(const QDateTime &s, const QDateTime &e) : start(s), end(e) { }

    // The private a date falls back to when memory runs out while it is made.
    static const std::shared_ptr<const RelevantDatePrivate> &empty()
    {
        static const RelevantDatePrivate instance{QDateTime(), QDateTime()};
        // The pointer has no owner, so it never tries to delete the static instance. The instance
        // is declared first and so outlives the pointer to it.
        static const std::shared_ptr<const RelevantDatePrivate> shared(std::shared_ptr<const RelevantDatePrivate>(),
                                                                       &instance);
        return shared;
    }

    const QDateTime start;
    const QDateTime end;
};

RelevantDate::RelevantDate() : RelevantDate(QDateTime(), QDateTime()) { }

RelevantDate::RelevantDate(const QDateTime &startDate, const QDateTime &endDate)
    : d(madeOr(
        [&] {
            return std::shared_ptr<const RelevantDatePrivate>(
                std::make_shared<const RelevantDatePrivate>(startDate, endDate));
        },
        RelevantDatePrivate::empty()))
{
}

RelevantDate::~RelevantDate() = default;

QDateTime RelevantDate::startDate() const
{
    return d->start;
}

QDateTime RelevantDate::endDate() const
{
    return d->end;
}

// Compares the dates, not the pointers. QDateTime compares moments, so 12:00 UTC equals 14:00 at
// UTC+2.
bool RelevantDate::operator==(const RelevantDate &other) const
{
    return d->start == other.d->start && d->end == other.d->end;
}

bool RelevantDate::operator!=(const RelevantDate &other) const
{
    return !(*this == other);
}

} // namespace Tolvane
