#ifndef TOLVANE_TESTS_STACKNAMES_H
#define TOLVANE_TESTS_STACKNAMES_H

#include "failingallocator.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

/**
 * The names of the functions on call stacks, inlined ones included, from the debug
 * information of the objects they lie in, as binutils' addr2line reads it. Names are
 * looked up for many stacks at once: one addr2line per object file.
 */
class StackNames
{
public:
    /** Whether addr2line can be run here. */
    static bool available();

    /** Names the frames of these stacks that have no names yet; false when addr2line failed. */
    bool resolve(const QVector<const FailingAllocator::Stack *> &stacks);
    /** The functions of the stack, innermost first, each inlined one before the one it lies in; "??" when unknown. */
    QStringList functions(const FailingAllocator::Stack &stack) const;

private:
    QHash<quintptr, QStringList> m_names;
};

/**
 * Where an allocation is made by Qt 6's QHash as it inserts, in a function that may not
 * throw: the caller outside QHash that inserted, and the hash ("QHash<QString, QString>
 * in Tolvane::readCatalog"); empty when the stack is elsewhere.
 */
QString qhashInsertionSite(const QStringList &functions);

#endif // TOLVANE_TESTS_STACKNAMES_H
