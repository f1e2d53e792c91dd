#ifndef TOLVANE_JSONREPAIR_P_H
#define TOLVANE_JSONREPAIR_P_H

#include <QtCore/QByteArray>
#include <QtCore/QFlags>
#include <QtCore/QString>

namespace Tolvane {

/**
 * The JSON text without the commas that pass generators leave after the last member of
 * an object when that member is an object or an array; nothing else is mended. It comes
 * back as UTF-8, cut at the first NUL, with invalid sequences replaced.
 */
QByteArray repairJsonSyntax(const QByteArray &json);

/** What the tolerant reading mended; the values are those of PassLoader::Repair. */
enum TolerantRepair {
    RepairedTrailingCommas = 0x2,
    RepairedComments = 0x4,
    RepairedByteOrderMark = 0x8,
    RepairedUtf16Text = 0x10,
    RepairedWindows1252Bytes = 0x20
};
Q_DECLARE_FLAGS(TolerantRepairs, TolerantRepair)

/** The text that the tolerant reading makes of pass.json, and what it mended to get there. */
struct TolerantJson
{
    QByteArray text; ///< UTF-8
    TolerantRepairs repairs;
};

/** The repairs for the log, in the order of their bits: "trailing commas, comments". */
QString repairNames(TolerantRepairs repairs);

/**
 * Mends what real issuers get wrong, outside string literals only, and nothing else: text
 * after a UTF-16 byte-order mark is decoded as UTF-16, a UTF-8 byte-order mark is dropped,
 * every byte that begins no UTF-8 sequence is read as Windows-1252, line and block
 * comments go, and so does a comma that follows a value and precedes "}" or "]".
 */
TolerantJson readJsonTolerantly(const QByteArray &json);

/** The offset in json of the byte that became the byte at offset of readJsonTolerantly(json). */
qint64 tolerantSourceOffset(const QByteArray &json, qint64 offset);

/** True when the bytes are UTF-8 throughout: no overlong form, surrogate or value above U+10FFFF. */
bool isUtf8(const QByteArray &bytes);

} // namespace Tolvane

Q_DECLARE_OPERATORS_FOR_FLAGS(Tolvane::TolerantRepairs)

#endif // TOLVANE_JSONREPAIR_P_H
