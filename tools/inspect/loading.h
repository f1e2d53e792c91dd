#ifndef TOLVANE_INSPECT_LOADING_H
#define TOLVANE_INSPECT_LOADING_H

#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QString>

#include <memory>

namespace Inspect {

/** A loaded pass, or the reason in one line why the library refused the file. */
struct Loaded
{
    std::unique_ptr<Tolvane::Pass> pass;
    QString reason; ///< empty when pass is set
};

/**
 * Routes messages so that the library's warnings can be read while a file loads. Call
 * once, before the library is first used: the library's logging category must be seen
 * as it is created. The warnings still reach the normal output, unless the logging
 * rules silence them.
 */
void installWarningCapture();

/** Loads fileName through the public API, with the given load options, and explains a refusal. */
Loaded load(const QString &fileName, Tolvane::PassLoader::Options options);

} // namespace Inspect

#endif // TOLVANE_INSPECT_LOADING_H
