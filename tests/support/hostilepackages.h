#ifndef TOLVANE_TESTS_HOSTILEPACKAGES_H
#define TOLVANE_TESTS_HOSTILEPACKAGES_H

#include <tolvane/passloader.h>

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <functional>

/**
 * One package made to break the reader, and what the library must make of it. The
 * hostile test checks these expectations; the resource meter loads the same packages
 * and reports their peak memory and time.
 */
struct HostilePackage
{
    const char *name;                          ///< plain words, the test row's name
    std::function<QByteArray()> bytes;         ///< made on demand: some are large
    bool loads;                                ///< a pass, else null
    QStringList warnings;                      ///< every message written while loading, "tolvane: ..."
    QString description;                       ///< which pass.json the pass was read from
    QString label;                             ///< label of the field "probe": shows whether the catalog was read
    QSize logo;                                ///< size of logo(2); invalid when it is a null image
    QString counts = QString();                ///< "F fields, B barcodes, L locations" when that is checked
    QString change = QString();                ///< changeMessage of the field "probe" when that is checked
    Tolvane::PassLoader::Options options = {}; ///< loaded by a PassLoader with these; none: by Pass::fromData()
};

/**
 * A package loaded as a row says, from its bytes or, given a file name, from that file:
 * by the classic factories without options, else by a PassLoader with them.
 */
Tolvane::Pass *loadHostile(Tolvane::PassLoader::Options options, const QByteArray &bytes,
                           const QString &fileName = QString());

QVector<HostilePackage> hostilePackages();

/** The description every hostile package's pass.json gives unless a case says otherwise. */
extern const char *const HostileDescription;

#endif // TOLVANE_TESTS_HOSTILEPACKAGES_H
