#include "stacknames.h"

#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QVector>

#include <dlfcn.h>

namespace {

const QString Addr2line = QStringLiteral("addr2line");

// A function's name without its parameters: "Tolvane::ZipDirectory::addFile".
QString withoutParameters(const QString &function)
{
    // Counts open template brackets, so that a parenthesis among template arguments does not end
    // the name. One at index 0 does not either: "(anonymous namespace)::f(int)" gives "(anonymous
    // namespace)::f".
    int depth = 0;
    for (int i = 0; i < function.size(); ++i) {
        const QChar c = function.at(i);
        if (c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char('>'))
            --depth;
        else if (c == QLatin1Char('(') && depth == 0 && i > 0)
            return function.left(i);
    }
    return function;
}

// The class a member function's name is of: "QHash<QString, QString>" of its emplace<...>.
QString classOf(const QString &function)
{
    // The parameters go first, or a "::" in their types could be taken for the scope. Of the rest,
    // the last "::" outside template brackets counts; a name without one is returned whole.
    const QString name = withoutParameters(function);
    int depth = 0;
    int scope = -1;
    for (int i = 0; i + 1 < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('<'))
            ++depth;
        else if (c == QLatin1Char('>'))
            --depth;
        else if (depth == 0 && c == QLatin1Char(':') && name.at(i + 1) == QLatin1Char(':'))
            scope = i;
    }
    return scope < 0 ? name : name.left(scope);
}

} // namespace

bool StackNames::available()
{
    return !QStandardPaths::findExecutable(Addr2line).isEmpty();
}

bool StackNames::resolve(const QVector<const FailingAllocator::Stack *> &stacks)
{
    // By object file, the offsets still to name: the byte before each return address,
    // which lies in the call.
    QMap<QString, QVector<quintptr>> wanted;
    for (const FailingAllocator::Stack *stack : stacks) {
        for (int i = 0; i < stack->depth; ++i) {
            const quintptr address = quintptr(stack->frames[i]);
            if (m_names.contains(address))
                continue;
            // Entered before the lookup, so that an address shared by several stacks is asked for
            // once, and one that dladdr() cannot place still has an entry.
            m_names.insert(address, {QStringLiteral("??")});
            Dl_info info;
            if (!dladdr(stack->frames[i], &info) || !info.dli_fname)
                continue;
            QString object = QString::fromLocal8Bit(info.dli_fname);
            if (!object.startsWith(QLatin1Char('/')))
                object = QStringLiteral("/proc/self/exe");
            // Path and load base share one key, split again below; the base is needed there to
            // turn addresses into offsets.
            wanted[object + QLatin1Char('\n') + QString::number(quintptr(info.dli_fbase))].append(address);
        }
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const QStringList key = it.key().split(QLatin1Char('\n'));
        if (key.size() != 2)
            continue;
        const quintptr base = key.at(1).toULongLong();
        QStringList arguments{QStringLiteral("-a"), QStringLiteral("-f"), QStringLiteral("-i"),
                              QStringLiteral("-C"), QStringLiteral("-e"), key.at(0)};
        // With base 0x7f0000000000, the return address 0x7f0000001235 is asked for as 0x1234. The
        // order of the arguments matters: answers are matched to addresses by position.
        for (const quintptr address : it.value())
            arguments << QStringLiteral("0x%1").arg(address - base - 1, 0, 16);
        QProcess process;
        process.start(Addr2line, arguments);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return false;
        // Each address, then a name and a place for it and each function inlined there.
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'));
        // Index of the address whose names are being gathered; at -1, before the first address
        // line, flush() stores nothing.
        int next = -1;
        QStringList names;
        const auto flush = [&] {
            if (next >= 0 && next < it.value().size() && !names.isEmpty())
                m_names.insert(it.value().at(next), names);
            names.clear();
        };
        for (int i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(QLatin1String("0x"))) {
                flush();
                ++next;
            } else if (!lines.at(i).isEmpty()) {
                names << lines.at(i);
                ++i; // its file and line
            }
        }
        // No address line follows the last group, so it is stored here.
        flush();
    }
    return true;
}

QStringList StackNames::functions(const FailingAllocator::Stack &stack) const
{
    QStringList all;
    for (int i = 0; i < stack.depth; ++i)
        all += m_names.value(quintptr(stack.frames[i]), {QStringLiteral("??")});
    return all;
}

QString qhashInsertionSite(const QStringList &functions)
{
    int at = 0;
    while (at < functions.size()
           && !(functions.at(at).startsWith(QLatin1String("QHashPrivate::Data<"))
                && functions.at(at).contains(QLatin1String("::findOrInsert("))))
        ++at;
    if (at == functions.size())
        return QString();
    QString hash;
    // Walks outward from the insertion, each QHash or QSet frame replacing the one before:
    // QHash<...>::emplace, QSet<QString>::insert, Tolvane::readCatalog gives "QSet<QString> in
    // Tolvane::readCatalog".
    for (++at; at < functions.size(); ++at) {
        const QString &function = functions.at(at);
        // The outermost: a QSet's, not the QHash it is made of.
        if (function.startsWith(QLatin1String("QHash<")) || function.startsWith(QLatin1String("QSet<"))) {
            hash = classOf(function);
            continue;
        }
        if (function.startsWith(QLatin1String("QHashPrivate::")) || function == QLatin1String("??"))
            continue;
        return QStringLiteral("%1 in %2").arg(hash, withoutParameters(function));
    }
    return QStringLiteral("%1 in Qt").arg(hash);
}
