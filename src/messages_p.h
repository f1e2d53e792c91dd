#ifndef TOLVANE_MESSAGES_P_H
#define TOLVANE_MESSAGES_P_H

// The texts with which the library's warnings begin. The fuzz targets tell one refusal
// from another by them, so they are written once, here; the tests spell them out on
// purpose, to notice when they change. Programs outside the library read why a package
// was refused from PassLoader::Result instead.

namespace Tolvane {
namespace Messages {

/** The logging category of every warning. */
constexpr char CategoryName[] = "tolvane";

/** The file cannot be opened; followed by its name, ":" and the reason, quoted. */
constexpr char OpenFailed[] = "Failed to open";
/** The reason given after OpenFailed for a FIFO, a socket or a device, which is never opened; a directory gets Qt's. */
constexpr char NotRegularFile[] = "not a regular file";
/** Reading the file failed while loading; followed by its name, ":" and the reason, quoted. */
constexpr char ReadFailed[] = "Failed to read";
/** pass.json is not valid JSON; followed by the parser's reason, quoted, and the offset. */
constexpr char ParseFailed[] = "Error parsing pass.json:";
/** Nor is it after the syntax repair, which refuses the package; followed as above. */
constexpr char RepairFailed[] = "JSON syntax workarounds didn't help either:";
/** pass.json parsed only with TolerantSyntax; followed by the repairs made, quoted. */
constexpr char TolerantRepairs[] = "pass.json read only after tolerant repairs:";
/** The format version is above 1; refuses the package. */
constexpr char UnsupportedVersion[] = "pass.json has unsupported format version!";
/** pass.json names none of the pass types; refuses the package. */
constexpr char NoPassData[] = "pkpass file has no pass data structure!";

/** A bundle with more passes than PassLoader reads; followed by the count and the limit. */
constexpr char BundleTooManyPasses[] = "Bundle holds too many passes:";
/** The bundle's passes are larger than its limit together; followed by the limit and the member that passed it. */
constexpr char BundleTooLarge[] = "Bundle larger than its limit of";
/**
 * The bundle's passes have more of pass.json or of catalogs together than one pass may;
 * followed by the limit, "bytes of", "pass.json" or "pass.strings", quoted, "at" and
 * the member that passed it.
 */
constexpr char BundleOverBudget[] = "Bundle holds more than one pass may, past its limit of";

// The limits of limits_p.h. Each text is followed by the limit's value and its unit.

/** pass.json is too large; refuses the package. */
constexpr char PassJsonTooLarge[] = "pass.json is larger than the limit of";
/** A catalog is too large and is taken for absent; followed by the limit, "bytes:" and the catalog's path, quoted. */
constexpr char CatalogTooLarge[] = "Catalog ignored, larger than the limit of";
/** A section has too many fields; followed by the limit, "in" and the section's name, quoted. */
constexpr char TooManyFields[] = "Fields left out past the limit of";
/** "barcodes" has too many elements; followed by the limit. */
constexpr char TooManyBarcodes[] = "Barcodes left out past the limit of";
/** "locations" has too many elements; followed by the limit. */
constexpr char TooManyLocations[] = "Locations left out past the limit of";
/** A change message would grow too long; followed by the limit, "characters, unfilled in field" and the key, quoted. */
constexpr char ChangeMessageTooLong[] = "Change message longer than the limit of";

} // namespace Messages
} // namespace Tolvane

#endif // TOLVANE_MESSAGES_P_H
