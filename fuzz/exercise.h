#ifndef TOLVANE_FUZZ_EXERCISE_H
#define TOLVANE_FUZZ_EXERCISE_H

#include <QtCore/QByteArray>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QVector>

namespace Tolvane {
class Pass;
}

namespace Fuzz {

/**
 * Makes the process ready for loading passes the way an application does: a
 * QGuiApplication on the minimal platform, a fixed German locale and a message handler
 * that aborts on any message the library must not write.
 */
void initialize(int *argc, char ***argv);

/**
 * Loads the bytes with Pass::fromData, and again with the localized load options, and
 * from each pass that comes back reads everything it offers: every accessor, field,
 * barcode, location, every image kind at ratios 0 to 4 and every property through the
 * meta-object. Aborts when an invariant of the library fails.
 */
void loadAndExercise(const QByteArray &package);

/**
 * Loads the bytes with PassLoader::TolerantSyntax and reads the pass as loadAndExercise()
 * does; aborts when the classic loading accepts what this one refuses, or when the error
 * it reports disagrees with its result.
 */
void loadTolerantlyAndExercise(const QByteArray &package);

/**
 * Loads the bytes with Pass::fromData and, written to the file at path, with
 * Pass::fromFile; aborts unless both give the same warnings, the same result and, when
 * they load, the same properties, values and images.
 */
void loadBothWays(const QByteArray &package, const QString &path);

/**
 * Loads the bytes with Pass::fromData and reads every property through the meta-object,
 * and every property of every value a list or map holds; aborts when a property is
 * invalid, a list is longer than its limit or a text longer than a package can make.
 */
void readAllProperties(const QByteArray &package);

/** A package holding pass.json and the given files, stored uncompressed so that building it is cheap. */
QByteArray storedPackage(const QByteArray &passJson, const QVector<QPair<QString, QByteArray>> &files);

} // namespace Fuzz

#endif // TOLVANE_FUZZ_EXERCISE_H
