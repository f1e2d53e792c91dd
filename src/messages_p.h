#ifndef TOLVANE_MESSAGES_P_H
#define TOLVANE_MESSAGES_P_H

// The texts with which the library's warnings begin. The inspector and the fuzz targets
// tell one refusal from another by them, so they are written once, here; the tests spell
// them out on purpose, to notice when they change.

namespace Tolvane {
namespace Messages {

/** The logging category of every warning. */
constexpr char CategoryName[] = "tolvane";

/** The file cannot be opened; followed by its name, ":" and the reason, quoted. */
constexpr char OpenFailed[] = "Failed to open";
/** pass.json is not valid JSON; followed by the parser's reason, quoted, and the offset. */
constexpr char ParseFailed[] = "Error parsing pass.json:";
/** Nor is it after the syntax repair, which refuses the package; followed as above. */
constexpr char RepairFailed[] = "JSON syntax workarounds didn't help either:";
/** The format version is above 1; refuses the package. */
constexpr char UnsupportedVersion[] = "pass.json has unsupported format version!";
/** pass.json names none of the pass types; refuses the package. */
constexpr char NoPassData[] = "pkpass file has no pass data structure!";

} // namespace Messages
} // namespace Tolvane

#endif // TOLVANE_MESSAGES_P_H
