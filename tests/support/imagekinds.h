/*
 * Lets a test loop over the image kinds of a pass instead of writing a block for each. A row ties
 * a base name and a property name to two member pointers, so for a Pass p and a row k the calls
 * are (p.*k.has)() and (p.*k.get)(2).
 */
#ifndef TOLVANE_TESTS_IMAGEKINDS_H
#define TOLVANE_TESTS_IMAGEKINDS_H

#include <tolvane/pass.h>

// The six image names a pass has, with the predicate, property and getter of each.
struct ImageKind
{
    const char *baseName;
    const char *property;
    bool (Tolvane::Pass::*has)() const;
    QImage (Tolvane::Pass::*get)(unsigned int) const;
};

inline const ImageKind allImageKinds[] = {
    {"icon", "hasIcon", &Tolvane::Pass::hasIcon, &Tolvane::Pass::icon},
    {"logo", "hasLogo", &Tolvane::Pass::hasLogo, &Tolvane::Pass::logo},
    {"strip", "hasStrip", &Tolvane::Pass::hasStrip, &Tolvane::Pass::strip},
    {"background", "hasBackground", &Tolvane::Pass::hasBackground, &Tolvane::Pass::background},
    {"footer", "hasFooter", &Tolvane::Pass::hasFooter, &Tolvane::Pass::footer},
    {"thumbnail", "hasThumbnail", &Tolvane::Pass::hasThumbnail, &Tolvane::Pass::thumbnail},
};

#endif // TOLVANE_TESTS_IMAGEKINDS_H
