/*
 * Keeps a start and an end date-time in one block from make_shared; its members are const, so
 * everything holding the block sees the same two dates for good.
 */
#include <tolvane/relevantdate.h>

namespace Tolvane {

class RelevantDatePrivate
{
public:
    RelevantDatePrivate(const QDateTime &s, const QDateTime &e) : start(s), end(e) { }

    const QDateTime start;
    const QDateTime end;
};

// Both dates are null here, so two default-made objects compare equal.
RelevantDate::RelevantDate() : d(std::make_shared<RelevantDatePrivate>(QDateTime(), QDateTime())) { }

RelevantDate::RelevantDate(const QDateTime &startDate, const QDateTime &endDate)
    : d(std::make_shared<RelevantDatePrivate>(startDate, endDate))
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

bool RelevantDate::operator==(const RelevantDate &other) const
{
    // QDateTime compares instants: 10:00 UTC equals 12:00 at UTC+2.
    return d->start == other.d->start && d->end == other.d->end;
}

bool RelevantDate::operator!=(const RelevantDate &other) const
{
    return !(*this == other);
}

} // namespace Tolvane
