#ifndef TOLVANE_TOOLSUPPORT_H
#define TOLVANE_TOOLSUPPORT_H

#include <tolvane/passloader.h>

#include <QtCore/QList>
#include <QtCore/QString>

// What the inspector and the viewer both do around the library: their complaints and
// usage errors, and the message handler that keeps the library's warnings to what a
// user of the program needs told.
namespace ToolSupport {

/** The exit status of a program given bad arguments. */
constexpr int ExitUsage = 2;

/** Writes "<program>: text" and a line break to stderr, at once. */
void complain(const QString &text);
/** Complains of text and says where the options are told; returns ExitUsage. */
int usageError(const QString &text);

/**
 * Takes over Qt's message handler: libpng's remark on colour profiles, which many real
 * packages' artwork carries and which says nothing about the pass, is dropped, and the
 * library's warnings can be held back while a package loads. They are still told as the
 * logging rules say.
 */
void installMessageHandler();

/** From now on the library's warnings are held back, until releaseWarnings(). */
void holdWarnings();

/**
 * Tells the warnings held back while fileName loaded, and holds no more. loads are the
 * results of the passes read from it, in order; when allLoaded, a pass.json that parsed
 * only after a repair is no failure, and the first parse's complaint is told as a note on
 * a file that still loaded.
 */
void releaseWarnings(const QString &fileName, const QList<Tolvane::PassLoader::Result> &loads, bool allLoaded);

/**
 * The warnings just released come once more, in the same order, as the package is read
 * again: they are not told twice.
 */
void skipRepeatOfReleased();

} // namespace ToolSupport

#endif // TOLVANE_TOOLSUPPORT_H
