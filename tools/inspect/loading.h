#ifndef TOLVANE_INSPECT_LOADING_H
#define TOLVANE_INSPECT_LOADING_H

#include <tolvane/authenticity.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace Inspect {

/** A pass that a file holds, alone or in a bundle, or why the library refused it. */
struct Loaded
{
    QString file;   ///< as given on the command line
    QString member; ///< its name in the bundle; empty for a file that is one pass
    std::unique_ptr<Tolvane::Pass> pass;
    Tolvane::PassLoader::Repairs repairs;                            ///< what its pass.json needed
    Tolvane::PassLoader::Error error = Tolvane::PassLoader::NoError; ///< NoError when pass is set
    QString reason;                                                  ///< the library's sentence; empty when pass is set
    Tolvane::Authenticity authenticity;                              ///< Unverified unless it was checked
};

/**
 * Loads fileName with the options: one entry for a pass or a refused file, one per member
 * for a bundle of passes (".pkpasses"), whatever the file's name says. The library's
 * warnings are held back until the outcome is known, so that the first parse's complaint
 * about a pass.json that then loaded is told as a note (ToolSupport).
 */
std::vector<Loaded> load(const QString &fileName, Tolvane::PassLoader::Options options);

} // namespace Inspect

#endif // TOLVANE_INSPECT_LOADING_H
