/*
 * Pairs a file name with the kind of problem found in it, compared by value. The pair lives in a
 * const private made on the heap through madeOr(), which puts a static one in its place when
 * memory runs out, so constructing never throws.
 */
#include <tolvane/manifestproblem.h>

#include "pass_p.h"

namespace Tolvane {

class ManifestProblemPrivate
{
public:
    ManifestProblemPrivate(const QString &name, ManifestProblem::Kind what) : fileName(name), kind(what) { }

    // The private a problem falls back to when memory runs out while it is made.
    static const std::shared_ptr<const ManifestProblemPrivate> &empty()
    {
        static const ManifestProblemPrivate instance(QString(), ManifestProblem::HashMismatch);
        static const std::shared_ptr<const ManifestProblemPrivate> shared(
            std::shared_ptr<const ManifestProblemPrivate>(), &instance);
        return shared;
    }

    const QString fileName;
    const ManifestProblem::Kind kind;
};

// Takes the static private directly, so it allocates nothing and equals a problem made with an
// empty name and HashMismatch.
ManifestProblem::ManifestProblem() : d(ManifestProblemPrivate::empty()) { }

ManifestProblem::ManifestProblem(const QString &fileName, Kind kind)
    : d(madeOr(
        [&] {
            return std::shared_ptr<const ManifestProblemPrivate>(
                std::make_shared<const ManifestProblemPrivate>(fileName, kind));
        },
        ManifestProblemPrivate::empty()))
{
}

ManifestProblem::~ManifestProblem() = default;

QString ManifestProblem::fileName() const
{
    // Copying a QString shares its data without allocating, so noThrow() is not needed here.
    return d->fileName;
}

ManifestProblem::Kind ManifestProblem::kind() const
{
    return d->kind;
}

bool ManifestProblem::operator==(const ManifestProblem &other) const
{
    return d->kind == other.d->kind && d->fileName == other.d->fileName;
}

} // namespace Tolvane
