#ifndef TOLVANE_LIMITS_P_H
#define TOLVANE_LIMITS_P_H

#include <QtCore/QtGlobal>

QT_BEGIN_NAMESPACE
class QByteArray;
class QString;
QT_END_NAMESPACE

// How much the library builds from one package. A package is attacker-chosen bytes that
// a user received by e-mail, and a few KiB of it can ask for gigabytes; each limit is
// far above what real passes use (measured on real passes: pass.json at most 4.2 KiB,
// a catalog 5.5 KiB, 14 fields in a section, one barcode, five locations, images of
// half a million pixels) and keeps loading and reading everything of any package
// within a few hundred MiB and a few seconds. Every limit that a package reaches is
// reported once, by the loader, in a warning that names it. The public headers and
// the README give the same values.

namespace Tolvane {
namespace Limits {

/** pass.json larger than this refuses the package: 250 times the largest real one. */
constexpr qint64 MaxPassJsonSize = 1024 * 1024;

/** A catalog larger than this counts as absent, so the next language is tried. */
constexpr qint64 MaxCatalogSize = 1024 * 1024;

/** Fields after this many in one section are left out of every list and lookup. */
constexpr int MaxFieldsPerSection = 256;

/** Barcodes after this many are left out; a pass shows the first it can draw. */
constexpr int MaxBarcodes = 64;

/** Locations after this many are left out; a device watches ten at most. */
constexpr int MaxLocations = 100;

/**
 * A change message that would be longer than this once every "%@" holds the value is
 * given with its markers unfilled: marker count times value length is the one product
 * of two sizes a package chooses. So is one that is longer than this to begin with,
 * whatever it would shrink to, so that no read of a field looks at more of its text.
 */
constexpr qint64 MaxChangeMessageLength = 64 * 1024;

/**
 * Images of more pixels are never decoded: 2048 by 2048, 16 MiB at four bytes a pixel,
 * eight times the largest real one. Decoding one at the limit takes up to 0.15 s (a
 * progressive JPEG), so that a viewer reading all six kinds stays within a second.
 */
constexpr qint64 MaxImagePixels = 2048 * 2048;

/**
 * An image file may hold this many bytes for each pixel its header gives, and
 * MaxImageMetadata more; a larger one is not inflated past that and is a null image.
 * Twice what the densest PNG (16-bit RGBA, 8 bytes a pixel before compression) needs,
 * and more than a JPEG of four components at its finest quantisation takes; the image
 * data of real passes holds 0.75 bytes a pixel at most.
 */
constexpr qint64 MaxImageBytesPerPixel = 16;

/**
 * What an image file may hold beside its pixels: colour profile, text and other chunks
 * (21 KB at most in real passes). A JPEG's frame header, which gives its size, must come
 * within it.
 */
constexpr qint64 MaxImageMetadata = 1024 * 1024;

/**
 * Of each text an iCalendar event holds (summary, description, location), the first this
 * many characters; a longer unique identifier becomes its SHA-1. Real passes write 60
 * characters at most there, but a pass repeats one text, its description or a catalog
 * entry of a MiB, in each of tens of thousands of events. With the cap a calendar of the
 * most events a 1 MiB pass.json can give (36 000) stays under 100 MB. Not a limit of what
 * a pass reads, so the loader does not report it; CalendarEvent::toICalendar() says it.
 */
constexpr int MaxCalendarTextLength = 256;
/** RFC 5545's bound on what a calendar must keep of a UID, in octets. */
constexpr int MaxCalendarUidSize = 255;

} // namespace Limits

class Pass;

/**
 * Whether a change message, each "%@" filled with a display text of that length, stays
 * within Limits::MaxChangeMessageLength; one that is longer before it is filled never
 * does. Field and the loader's warning decide alike.
 */
bool changeMessageFits(const QString &message, int displayLength);

/**
 * Whether a text that pass.json holds (the bytes of the file, in any encoding the loader
 * reads) could contain a "%@": false only when no byte or escape could give the two.
 */
bool jsonMayHoldChangeMarker(const QByteArray &json);
/** The same for the texts of a catalog read from these bytes. */
bool catalogMayHoldChangeMarker(const QByteArray &catalog);
/** The commas in pass.json's bytes, counted up to atMost. */
qint64 countCommas(const QByteArray &json, qint64 atMost);

/** Writes one warning for each limit above that a pass, just loaded, reaches. */
void warnAboutLimits(const Pass *pass);

} // namespace Tolvane

#endif // TOLVANE_LIMITS_P_H
