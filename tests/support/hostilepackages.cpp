/*
 * Builds a table of awkward pass archives, each row holding a name, a function that makes the
 * archive bytes, and the outcome a test should see: whether it loads, which warnings come, and the
 * description, label and logo size. Some rows add list counts, a change message or loader options.
 * The archive bytes are made when a row's function runs, not when the table is built. Helpers
 * below write ZIP, PNG, JSON and catalog bytes; one label, "Gate", runs through nearly all of them
 * as a probe, so its text shows whether a field was read and whether a catalog translated it.
 * hostilePackages() joins its own rows with those of two helper functions, and loadHostile() loads
 * the result. The table relies on constants set up at program start, so it must not be asked for
 * from another source file's static initialisers.
 */
#include "hostilepackages.h"

#include "zipbuilder.h"

#include <tolvane/pass.h>

#include <QtCore/QtEndian>

#include <zlib.h>

#include <deque>
#include <optional>

// The same word is written out by hand in the raw JSON of listJson, countedJson,
// markerCatalogPackage and many rows, so a change here must be made there too.
const char *const HostileDescription = "hostile";

// An empty fileName selects the bytes and a non-empty one the file, in which case the bytes are
// not looked at.
Tolvane::Pass *loadHostile(Tolvane::PassLoader::Options options, const QByteArray &bytes, const QString &fileName)
{
    // Without options the static functions of Pass are used, so the rows that set none go through
    // that entry point; a loader object is made just for rows that do, such as the tolerant ones.
    if (!options)
        return fileName.isEmpty() ? Tolvane::Pass::fromData(bytes) : Tolvane::Pass::fromFile(fileName);
    Tolvane::PassLoader loader(options);
    return fileName.isEmpty() ? loader.loadFromData(bytes) : loader.load(fileName);
}

namespace {

// Must equal the label in the JSON texts and the key in gateEntry. A row that expects this text
// says that no catalog translated the label; one that expects "Flugsteig" says that the English
// catalog was read.
const QString probeLabel = QStringLiteral("Gate");

// The description goes into the JSON as it is, without escaping, so it must hold no quote,
// backslash or control character. Rows with two passes in one archive give the wrong one another
// description, which then shows which pass was read.
QByteArray passJson(const QByteArray &description = HostileDescription)
{
    return R"({"formatVersion":1,"description":")" + description
        + R"(","generic":{"primaryFields":[{"key":"probe","label":"Gate","value":"x"}]}})";
}

// -- Byte-level writing, for what ZipBuilder's honest layout cannot say ----------------

void put64(QByteArray &out, quint64 v)
{
    // The bytes are laid out by hand, lowest first, so the result does not depend on the byte
    // order of the machine.
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

// Overwrites two bytes in place and leaves the length alone, so offsets worked out earlier stay
// valid. There is no bounds check: at + 2 must not exceed the size. data() detaches shared bytes
// first, so other copies of the array keep their content.
void set16(QByteArray &out, int at, quint16 v)
{
    qToLittleEndian(v, out.data() + at);
}
// The four-byte counterpart of set16, with the same precondition: at + 4 must lie within the
// array.
void set32(QByteArray &out, int at, quint32 v)
{
    qToLittleEndian(v, out.data() + at);
}

// The end of central directory record ZipBuilder writes is the last 22 bytes.
int endRecord(const QByteArray &zip)
{
    // Right only while the archive ends without a comment, so a row that appends one must patch
    // the record first. Offsets the rows add to this: 4 and 6 disk numbers, 8 and 10 entry counts,
    // 12 size of the central directory, 16 its offset, 20 comment length.
    return zip.size() - 22;
}

/** What a ZIP64 archive may be made to claim. */
struct Zip64Lies
{
    // A value left unset means the truth is written. Zero counts as set, which is how a row can
    // point the locator at offset 0.
    std::optional<quint64> entries;   // in the ZIP64 end record
    std::optional<quint64> endOffset; // where the locator says the ZIP64 end record is
    // Goes into both the local and the central extra field, while the compressed size and the
    // bytes themselves stay true.
    std::optional<quint64> firstSize; // uncompressed size of the first entry
    bool shortExtra = false;          // central extra fields that end before their data
};

// Every entry stored, every size and offset in ZIP64 extra fields, and the ZIP64 end
// record and locator before a classic end record that defers to them.
QByteArray zip64Archive(const QVector<QPair<QByteArray, QByteArray>> &files, const Zip64Lies &lies = {})
{
    // Local headers and data go straight to out, while the central entries gather in their own
    // array and are appended afterwards, as their place is known only once the last file is
    // written.
    QByteArray out;
    QByteArray central;
    bool first = true;
    for (const auto &file : files) {
        // Taken before anything of this entry is written, so that it is the offset of its local
        // header.
        const quint64 offset = quint64(out.size());
        const quint64 size = first && lies.firstSize ? *lies.firstSize : quint64(file.second.size());
        // Computed from the real content even when the size is a lie, so the size is the one thing
        // wrong with that entry.
        const quint32 crc = ZipBuilder::crc32(file.second);
        first = false;

        put32(out, 0x04034b50);
        // Version 45 is what the ZIP format asks of a reader that is to understand ZIP64.
        put16(out, 45);
        put16(out, 0);
        put16(out, 0); // stored
        put16(out, 0);
        // A DOS date of day 1 and month 1: 0x21 is 1 + (1 << 5), with year 0 standing for 1980. A
        // zero here would give month and day 0, which is no date.
        put16(out, 0x21);
        put32(out, crc);
        // All ones in a 32-bit size means that the real value stands in the ZIP64 extra field.
        // Both sizes must be marked, as a local header's ZIP64 field has to carry the two
        // together.
        put32(out, 0xFFFFFFFF);
        put32(out, 0xFFFFFFFF);
        put16(out, quint16(file.first.size()));
        // Four bytes of field id and length, then two 8-byte sizes: 4 + 16 = 20.
        put16(out, 20);
        out.append(file.first);
        put16(out, 0x0001);
        put16(out, 16);
        // The order is fixed by the format: uncompressed size, then compressed size, and in the
        // central entry the header offset after them.
        put64(out, size);
        put64(out, quint64(file.second.size()));
        out.append(file.second);

        put32(central, 0x02014b50);
        put16(central, 45);
        put16(central, 45);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, 0xFFFFFFFF);
        put32(central, 0xFFFFFFFF);
        put16(central, quint16(file.first.size()));
        // The true length is 4 + 3 * 8 = 28. The short form has room for the field's header and
        // one value, 4 + 8 = 12, so the entry itself stays well formed and the next record begins
        // where a reader expects it.
        put16(central, lies.shortExtra ? 12 : 28);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        // The local header offset, also deferred to the extra field, which is why the central
        // field has a third value.
        put32(central, 0xFFFFFFFF);
        central.append(file.first);
        put16(central, 0x0001);
        put16(central, 24); // says 24 even when fewer bytes follow
        put64(central, size);
        if (!lies.shortExtra) {
            put64(central, quint64(file.second.size()));
            put64(central, offset);
        }
    }
    // Both offsets are read from the growing array, so the order matters: this one before the
    // central directory is appended, endOffset after it and before the ZIP64 end record.
    const quint64 centralOffset = quint64(out.size());
    out.append(central);
    const quint64 endOffset = quint64(out.size());
    const quint64 entries = lies.entries ? *lies.entries : quint64(files.size());
    put32(out, 0x06064b50);
    // The record's size without its signature and this field: 2 + 2 + 4 + 4 + 4 * 8 = 44.
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    // Written twice, once for the entries on this disk and once for the total, so a lie about the
    // count is at least consistent with itself.
    put64(out, entries);
    put64(out, entries);
    put64(out, quint64(central.size()));
    put64(out, centralOffset);
    // The locator has a fixed size and sits right before the classic end record, where a reader
    // looks for it; it leads from there back to the ZIP64 end record.
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, lies.endOffset ? *lies.endOffset : endOffset);
    put32(out, 1);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // Counts of 0xFFFF, and the size and offset of 0xFFFFFFFF below, send the reader to the ZIP64
    // record. With real numbers here it could ignore that record and the lies in it.
    put16(out, 0xFFFF);
    put16(out, 0xFFFF);
    put32(out, 0xFFFFFFFF);
    put32(out, 0xFFFFFFFF);
    put16(out, 0);
    return out;
}

QByteArray simplePackage(const QVector<QPair<QString, QByteArray>> &files = {})
{
    return passPackage(passJson(), files);
}

// -- PNG files that say what they like about themselves -------------------------------

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    // The length covers the data alone, while the checksum covers type and data, hence the joined
    // body. PNG numbers are big-endian, unlike those of ZIP. The type must be a four-letter text
    // ending in NUL, as its length is found from that.
    QByteArray chunk;
    char length[4];
    qToBigEndian(quint32(data.size()), length);
    chunk.append(length, 4);
    const QByteArray body = QByteArray(type) + data;
    chunk.append(body);
    char crc[4];
    qToBigEndian(quint32(::crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), crc);
    chunk.append(crc, 4);
    return chunk;
}

// An RGBA PNG whose header claims width by height and whose image data holds the given
// number of all-zero rows (each a filter byte and width * 4 zeros), compressed.
QByteArray claimingPng(quint32 width, quint32 height, quint32 rows)
{
    QByteArray header;
    char b[4];
    qToBigEndian(width, b);
    header.append(b, 4);
    qToBigEndian(height, b);
    header.append(b, 4);
    // Depth 8, colour type 6 for RGBA, then default compression, filter and no interlacing. The
    // explicit length is needed because the text holds zero bytes, at which append() would
    // otherwise stop.
    header.append("\x08\x06\x00\x00\x00", 5);

    // The rows go through zlib one by one, so a large image never exists in memory uncompressed:
    // 5000 rows of 5000 pixels are 5000 * 20001 bytes, about 100 MB.
    z_stream stream{};
    deflateInit(&stream, 9);
    // One filter byte and four bytes a pixel, multiplied in 64 bits so that a large width cannot
    // wrap before the conversion to int. A width of 100000 gives 400001.
    const QByteArray row(int(1 + 4 * quint64(width)), '\0');
    QByteArray compressed;
    char chunk[1 << 16];
    // Runs once more than there are rows. The extra pass brings no input and tells zlib to finish,
    // so even with zero rows the stream gets a proper end.
    for (quint32 i = 0; i <= rows; ++i) {
        const bool last = i == rows;
        // zlib's next_in is not const by default, though deflate does not write to its input.
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = last ? 0 : uInt(row.size());
        // A full output buffer means that more may be waiting, so deflate is called again until it
        // leaves room. Stopping sooner would lose bytes or, in the last pass, the end of the
        // stream.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(chunk, int(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    // The signature is passed with its length, like the other binary literals here. The header
    // goes in unchanged, so it may claim far more rows than the image data holds.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", compressed)
        + pngChunk("IEND", QByteArray());
}

// -- Catalogs -------------------------------------------------------------------------

QByteArray repeated(const QByteArray &unit, int bytes)
{
    // Rounds down to whole units, so the text is never longer than asked and may be a little
    // shorter: 1024000 bytes of a 6-byte unit become 170666 units, 1023996 bytes. The unit must
    // not be empty, as its size is the divisor.
    return unit.repeated(bytes / unit.size());
}

// Rows put this entry last in a large catalog, so that a translated label proves the text was read
// to its end.
const QByteArray gateEntry("\"Gate\" = \"Flugsteig\";\n");

// The two warnings of a pass that neither the strict parse nor the repaired one could read, in
// that order. Offsets count the characters up to and including the one that stopped the parser:
// after the 14 bytes of {"generic":{}, a comment's slash is reported at 15.
QStringList parseFailure(const char *first, int firstOffset, const char *second, int secondOffset)
{
    return {QStringLiteral("tolvane: Error parsing pass.json: \"%1\" %2").arg(QLatin1String(first)).arg(firstOffset),
            QStringLiteral("tolvane: JSON syntax workarounds didn't help either: \"%1\" %2")
                .arg(QLatin1String(second))
                .arg(secondOffset)};
}

// Products of these are computed in int, which holds for every size used here: the largest, 64 *
// MiB, is 67108864. The rows that need 1 GiB widen to qint64.
constexpr int MiB = 1024 * 1024;
constexpr int KiB = 1024;

// The library's limits, spelled out here on purpose: a test notices when one moves.
constexpr int PassJsonLimit = 1024 * 1024;
// The warning texts below repeat these limits as literal numbers, so a limit that moves has to be
// changed in both places.
constexpr int CatalogLimit = 1024 * 1024;
constexpr int FieldLimit = 256;
constexpr int BarcodeLimit = 64;
constexpr int LocationLimit = 100;
// Counted in characters of the text, not in bytes; each marker "%@" takes two of them.
constexpr int ChangeMessageLimit = 64 * 1024;

// Stands alone in the rows that expect it: a pass.json stopped by its size should bring no parse
// error as well.
const QString passJsonTooLarge = QStringLiteral("tolvane: pass.json is larger than the limit of 1048576 bytes");

// The path is the entry's name in the archive, so a warning shows which language's catalog was
// left out.
QString catalogTooLarge(const char *path)
{
    return QStringLiteral("tolvane: Catalog ignored, larger than the limit of 1048576 bytes: \"%1\"")
        .arg(QLatin1String(path));
}

QString tooManyFields(const char *section)
{
    return QStringLiteral("tolvane: Fields left out past the limit of 256 in \"%1\"").arg(QLatin1String(section));
}

// Unlike fields, barcodes and locations have one list each, so these texts need no section name.
const QString tooManyBarcodes = QStringLiteral("tolvane: Barcodes left out past the limit of 64");
const QString tooManyLocations = QStringLiteral("tolvane: Locations left out past the limit of 100");
const QString changeMessageTooLong
    = QStringLiteral("tolvane: Change message longer than the limit of 65536 characters, unfilled in field \"probe\"");

// The probe field first in primaryFields, so that it is read whatever follows.
const QByteArray probeField = R"({"key":"probe","label":"Gate","value":"x"})";

// Text that starts with head, then unit (which ends with a comma) as often as fits in
// size bytes, less the last unit's comma, then tail. Deflated, 64 MiB of it fits in 65 KB.
QByteArray filled(const QByteArray &head, const QByteArray &unit, const QByteArray &tail, int size)
{
    // The + 1 makes up for the last comma, which is dropped. With a head of 10, a tail of 3 and
    // "{}," in 30 bytes: (30 - 10 - 3 + 1) / 3 = 6 units, and 10 + 18 - 1 + 3 = 30. At least one
    // unit must fit, or chop() would cut into the head.
    QByteArray text = head + unit.repeated((size - head.size() - tail.size() + 1) / unit.size());
    text.chop(1);
    return text + tail;
}

// pass.json whose primary fields, barcodes or locations (which) hold unit as often as
// fits in size bytes, after the probe field.
QByteArray listJson(const char *which, const QByteArray &unit, int size)
{
    // Ends with a comma, as another member follows in either branch.
    const QByteArray head = R"({"formatVersion":1,"description":"hostile",)";
    // The primary fields live inside "generic" and share their list with the probe. Barcodes and
    // locations are members of the root, so for them "generic" is closed first and holds the probe
    // alone.
    if (qstrcmp(which, "primaryFields") == 0)
        return filled(head + R"("generic":{"primaryFields":[)" + probeField + ",", unit, "]}}", size);
    return filled(head + R"("generic":{"primaryFields":[)" + probeField + "]},\"" + which + "\":[", unit, "]}", size);
}

// pass.json with count elements unit (without a comma) in each of the given lists.
QByteArray countedJson(const QVector<QPair<const char *, int>> &lists, const QByteArray &unit)
{
    // Field lists belong inside "generic" and other lists in the root, so two texts are gathered
    // and joined at the end.
    QByteArray sections;
    QByteArray root;
    for (const auto &list : lists) {
        const bool section = QByteArray(list.first).endsWith("Fields");
        QByteArray elements = qstrcmp(list.first, "primaryFields") == 0 ? probeField + "," : QByteArray();
        // The probe already takes one place of the primary fields, so a count of 256 gives the
        // probe and 255 units.
        const int count = qstrcmp(list.first, "primaryFields") == 0 ? list.second - 1 : list.second;
        for (int i = 0; i < count; ++i)
            elements += unit + ",";
        // Drops the comma after the last element. A list with a count of 0 is empty here, and
        // chop() leaves it so.
        elements.chop(1);
        (section ? sections : root) += "\"" + QByteArray(list.first) + "\":[" + elements + "],";
    }
    // Rows check the probe's label, so it is added when the caller asked for no primary fields.
    // This also means sections is never empty when its last comma is cut.
    if (!sections.contains("primaryFields"))
        sections += "\"primaryFields\":[" + probeField + "],";
    sections.chop(1);
    // root keeps its trailing comma, since "generic" comes after it; when root is empty there is
    // no comma to spare.
    return R"({"formatVersion":1,"description":"hostile",)" + root + "\"generic\":{" + sections + "}}";
}

// A single text to compare, which shows all three numbers when a row fails. The fields are
// totalled over the sections: five full lists give 5 * 256 = 1280.
QString counts(int fields, int barcodes, int locations)
{
    return QStringLiteral("%1 fields, %2 barcodes, %3 locations").arg(fields).arg(barcodes).arg(locations);
}

// pass.json of 256 fields, the probe first, each with the change message "c" and the
// given value, and a catalog that translates "c" to 512 000 markers (1000 KiB).
QByteArray markerCatalogPackage(const QByteArray &value)
{
    // The value is inserted without escaping. The keys are "probe" and then "k1" to "k255", so no
    // two are alike, and the total is exactly the field limit, with nothing left out.
    QByteArray fields;
    for (int i = 0; i < 256; ++i) {
        fields += R"({"key":")" + (i == 0 ? QByteArray("probe") : "k" + QByteArray::number(i))
            + R"(","label":"Gate","changeMessage":"c","value":")" + value + "\"},";
    }
    fields.chop(1);
    // The translation of 512000 * 2 = 1024000 bytes stays below the catalog limit of 1048576, so
    // the catalog is read and the much lower limit on change messages is what applies. Rows expect
    // a single warning, naming the probe, though all 256 fields share the message.
    return passPackage(
        R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[)" + fields + "]}}",
        {{QStringLiteral("en.lproj/pass.strings"), "\"c\" = \"" + QByteArray("%@").repeated(512000) + "\";\n"}});
}

// Catalog texts that strain the tokenizer, in bytes of about the given size.
QVector<HostilePackage> catalogStrains(int bytes, const char *size, bool read)
{
    const QString hostile = QLatin1String(HostileDescription);
    // read says on which side of the catalog limit the size lies. Past it, every row expects the
    // same warning and an untranslated label, whatever the text holds.
    const QStringList warnings = read ? QStringList() : QStringList{catalogTooLarge("en.lproj/pass.strings")};
    // For the rows whose catalog is well formed. The row of escapes has an expected label of its
    // own: four characters, newline, backslash, quote and backslash, for each 6-byte unit, so \"
    // is expected to keep its backslash. The 6 it divides by must match that unit's length.
    const QString translated = read ? QStringLiteral("Flugsteig") : probeLabel;
    // The rows' names must live as long as the table's users keep them.
    static std::deque<QByteArray> names;
    // A deque leaves its elements where they are when one is added at the end, so pointers handed
    // out earlier stay good. Each call adds its own six names to those of the calls before.
    const auto name = [size](const char *what) {
        names.push_back(QByteArray(what).replace("%", size));
        return names.back().constData();
    };
    // Captures nothing, so the rows' functions can take a copy of it along and still call it after
    // catalogStrains has returned.
    const auto catalog = [](const QByteArray &text) {
        return simplePackage({{QStringLiteral("en.lproj/pass.strings"), text}});
    };
    // clang-format off
    return {
        { name("catalog of % of escaped quotes"), [=] { return catalog(repeated("\\\"", bytes)); },
          true, warnings, hostile, probeLabel, QSize() },
        { name("catalog of % of quotes"), [=] { return catalog(repeated("\"", bytes)); },
          true, warnings, hostile, probeLabel, QSize() },
        { name("catalog of % of backslashes after a quote"), [=] { return catalog("\"" + repeated("\\", bytes)); },
          true, warnings, hostile, probeLabel, QSize() },
        { name("catalog with a key of % of backslashes"),
          [=] { return catalog("\"" + repeated("\\\\", bytes) + "\" = \"x\";\n" + gateEntry); },
          true, warnings, hostile, translated, QSize() },
        { name("catalog with a value of % of escapes"),
          [=] { return catalog("\"Gate\" = \"" + repeated("\\n\\\"\\\\", bytes) + "\";\n"); },
          true, warnings, hostile, read ? QStringLiteral("\n\\\"\\").repeated(bytes / 6) : probeLabel, QSize() },
        { name("UTF-16 catalog of % of quotes and backslashes"),
          [=] { return catalog(repeated(QByteArray("\0\"\0\\", 4), bytes)); },
          true, warnings, hostile, probeLabel, QSize() },
    };
    // clang-format on
}

// The bzip2 stream of 64 MiB of zeros, 79 bytes, with the CRC of what it inflates to;
// made once, as libzip takes half a second over it.
struct Bzip2Zeros
{
    // Used as the payload of an entry as it stands, so every entry and every image kind can share
    // one compression run.
    QByteArray stream;
    quint32 crc;
};

const Bzip2Zeros &bzip2Zeros()
{
    static const Bzip2Zeros zeros = [] {
        const QByteArray content(64 * 1024 * 1024, '\0');
        // The checksum has to be taken from the zeros, not from the stream, because ZIP records
        // the CRC of the uncompressed content.
        return Bzip2Zeros{ZipBuilder::bzip2(content), ZipBuilder::crc32(content)};
    }();
    return zeros;
}

// A package whose files of the given names each inflate, with bzip2, to 64 MiB of zeros.
QByteArray bzip2ZerosPackage(const QStringList &names)
{
    ZipBuilder zip;
    zip.addFile(QStringLiteral("pass.json"), passJson());
    for (const QString &name : names) {
        // The entry is added empty and then given the finished stream with the matching checksum
        // and size. All three must be set together, or the entry would be broken instead of merely
        // large. The reference is done with before the next file is added.
        ZipBuilder::Entry &entry = zip.addFile(name, QByteArray(), ZipBuilder::Bzip2);
        entry.payload = bzip2Zeros().stream;
        entry.crc = bzip2Zeros().crc;
        entry.uncompressedSize = 64 * 1024 * 1024;
    }
    return zip.build();
}

// Small packages that ask for much: pass.json, catalogs and images of the sizes and
// counts the library's limits stop, each beside one that stays within them.
QVector<HostilePackage> amplificationPackages()
{
    // The rows' functions capture by value, since they run after this function has returned and
    // its locals are gone.
    const QString hostile = QLatin1String(HostileDescription);
    // An invalid size stands for no logo. The rows place the edge of the pixel limit between 2048
    // by 2048, which is expected to be decoded at 4194304 pixels, and 2049 by 2048, which is not.
    const QSize noLogo;
    const int bomb = 64 * MiB - KiB; // within the content cap: only the pass.json limit stops it
    // 1 MiB less 1 KiB, below the pass.json limit, so the same lists that are refused whole in the
    // large rows are parsed here and cut at the limit for their elements. About 349000 units of
    // "{}," fit, or 523000 of "0,".
    const int small = PassJsonLimit - KiB;
    const QByteArray probeCatalog = "\"Gate\" = \"Flugsteig\";\n";
    // The option is the last member of a row, so the tolerant rows must fill the counts and the
    // change message before it, with empty strings.
    const Tolvane::PassLoader::Options tolerant = Tolvane::PassLoader::TolerantSyntax;
    // clang-format off
    return {
        { "primaryFields of 22 million empty objects in 64 MiB",
          [=] { return passPackage(listJson("primaryFields", "{},", bomb)); }, false, { passJsonTooLarge },
          QString(), QString(), noLogo },
        { "primaryFields of 33 million numbers in 64 MiB",
          [=] { return passPackage(listJson("primaryFields", "0,", bomb)); }, false, { passJsonTooLarge },
          QString(), QString(), noLogo },
        { "22 million barcodes in 64 MiB",
          [=] { return passPackage(listJson("barcodes", "{},", bomb)); }, false, { passJsonTooLarge },
          QString(), QString(), noLogo },
        { "22 million locations in 64 MiB",
          [=] { return passPackage(listJson("locations", "{},", bomb)); }, false, { passJsonTooLarge },
          QString(), QString(), noLogo },
        { "primaryFields of 350 000 empty objects in 1 MiB",
          [=] { return passPackage(listJson("primaryFields", "{},", small)); }, true,
          { tooManyFields("primaryFields") }, hostile, probeLabel, noLogo, counts(FieldLimit, 0, 0) },
        { "primaryFields of 520 000 numbers in 1 MiB",
          [=] { return passPackage(listJson("primaryFields", "0,", small)); }, true,
          { tooManyFields("primaryFields") }, hostile, probeLabel, noLogo, counts(FieldLimit, 0, 0) },
        { "350 000 barcodes in 1 MiB",
          [=] { return passPackage(listJson("barcodes", "{},", small)); }, true, { tooManyBarcodes }, hostile,
          probeLabel, noLogo, counts(1, BarcodeLimit, 0) },
        { "350 000 locations in 1 MiB",
          [=] { return passPackage(listJson("locations", "{},", small)); }, true, { tooManyLocations }, hostile,
          probeLabel, noLogo, counts(1, 0, LocationLimit) },
        { "every list at its limit",
          [=] {
              // Must bring no warning: a full list is still within its limit. The text itself is
              // small, 1444 elements of about 12 bytes, so the size limit plays no part.
              return passPackage(countedJson({ { "auxiliaryFields", FieldLimit }, { "backFields", FieldLimit },
                                               { "headerFields", FieldLimit }, { "primaryFields", FieldLimit },
                                               { "secondaryFields", FieldLimit }, { "barcodes", BarcodeLimit },
                                               { "locations", LocationLimit } },
                                             R"({"key":"k"})"));
          },
          true, {}, hostile, probeLabel, noLogo, counts(5 * FieldLimit, BarcodeLimit, LocationLimit) },
        { "every list one past its limit",
          [=] {
              // The counts expected are those of the row before, so the one element too many is
              // dropped from each list and the rest is kept. There is one warning for each of the
              // seven lists.
              return passPackage(countedJson({ { "auxiliaryFields", FieldLimit + 1 }, { "backFields", FieldLimit + 1 },
                                               { "headerFields", FieldLimit + 1 }, { "primaryFields", FieldLimit + 1 },
                                               { "secondaryFields", FieldLimit + 1 }, { "barcodes", BarcodeLimit + 1 },
                                               { "locations", LocationLimit + 1 } },
                                             R"({"key":"k"})"));
          },
          true,
          { tooManyFields("auxiliaryFields"), tooManyFields("backFields"), tooManyFields("headerFields"),
            tooManyFields("primaryFields"), tooManyFields("secondaryFields"), tooManyBarcodes, tooManyLocations },
          hostile, probeLabel, noLogo, counts(5 * FieldLimit, BarcodeLimit, LocationLimit) },

        // Catalogs: one past the size limit is never parsed, and each directory is read once.
        { "catalog of 5.7 million entries",
          [=] {
              QByteArray catalog;
              // Room for the whole loop, which stops at 63 MiB, so that the text is not copied
              // again and again as it grows.
              catalog.reserve(64 * MiB);
              // Keys in base 36 are short and all different, which puts more entries into the same
              // number of bytes.
              for (int i = 0; catalog.size() < 63 * MiB; ++i)
                  catalog += "\"" + QByteArray::number(i, 36) + "\"=\"v\";\n";
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              // The probe's entry is at the end, so a label of "Flugsteig" would show that the
              // catalog had been parsed in spite of its size. Stored, as there is no need to
              // compress it for this.
              zip.addFile(QStringLiteral("en.lproj/pass.strings"), catalog + probeCatalog, ZipBuilder::Stored);
              return zip.build();
          },
          true, { catalogTooLarge("en.lproj/pass.strings") }, hostile, probeLabel, noLogo },
        { "eleven catalogs of 64 MiB without an entry",
          [=] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              // A slash and blanks hold no entry, so nothing can be translated and the text can
              // only cost time.
              const QByteArray text = "/" + QByteArray(64 * MiB - KiB, ' ');
              // Compressed once and shared by the eleven entries, each of which claims the full 64
              // MiB.
              const QByteArray deflated = ZipBuilder::rawDeflate(text);
              // English is next to last, and the row expects a warning for it alone: the other ten
              // are as large but must not be reported.
              for (const char *language : { "de", "fr", "es", "it", "nl", "pt", "sv", "da", "fi", "en", "pl" }) {
                  ZipBuilder::Entry &entry =
                          zip.addFile(QLatin1String(language) + QLatin1String(".lproj/pass.strings"), QByteArray());
                  entry.payload = deflated;
                  entry.crc = ZipBuilder::crc32(text);
                  entry.uncompressedSize = quint32(text.size());
              }
              return zip.build();
          },
          true, { catalogTooLarge("en.lproj/pass.strings") }, hostile, probeLabel, noLogo },
        { "eleven catalogs of 1000 KiB without an entry",
          [=] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              // 1024001 bytes, below the catalog limit, so no catalog is refused and no warning is
              // expected.
              const QByteArray text = "/" + QByteArray(1000 * KiB, ' ');
              for (const char *language : { "de", "fr", "es", "it", "nl", "pt", "sv", "da", "fi", "en", "pl" })
                  zip.addFile(QLatin1String(language) + QLatin1String(".lproj/pass.strings"), text);
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },

        // Change messages: the marker count times the value's length is bounded.
        { "256 fields whose change message translates to 1000 KiB of markers",
          [=] { return markerCatalogPackage("x"); }, true, { changeMessageTooLong }, hostile, probeLabel, noLogo,
          counts(FieldLimit, 0, 0), QStringLiteral("%@").repeated(512000) },
        // Filled with nothing it would shrink to nothing; a text longer than the limit is
        // never filled, nor searched for markers on every read.
        { "change message of exactly its limit in markers, filled with nothing",
          [=] {
              // 32768 markers of two characters make 65536, exactly the limit, so the message is
              // filled, and with an empty value nothing of it is left.
              return passPackage(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[{"key":"probe","label":"Gate","changeMessage":")"
                                 + QByteArray("%@").repeated(ChangeMessageLimit / 2) + R"(","value":""}]}})");
          },
          true, {}, hostile, probeLabel, noLogo, QString(), QStringLiteral("") },
        { "change message a character past its limit in markers, filled with nothing",
          [=] {
              // The x makes it 65537 characters. The message is then expected back whole, markers
              // and all, although filling it would leave a single character.
              return passPackage(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[{"key":"probe","label":"Gate","changeMessage":")"
                                 + QByteArray("%@").repeated(ChangeMessageLimit / 2) + R"(x","value":""}]}})");
          },
          true, { changeMessageTooLong }, hostile, probeLabel, noLogo, QString(),
          QStringLiteral("%@").repeated(ChangeMessageLimit / 2) + QLatin1Char('x') },
        { "256 fields whose change message translates to 1000 KiB of markers, with empty values",
          [=] { return markerCatalogPackage(""); }, true, { changeMessageTooLong }, hostile, probeLabel, noLogo,
          counts(FieldLimit, 0, 0), QStringLiteral("%@").repeated(512000) },
        { "change message of 256 Ki markers filled with a 500 Ki-character value",
          [=] {
              // The message and the value are translated by one catalog of 524288 + 512000 bytes
              // and a few more, which still fits its limit. Filled, the text would have 262144 *
              // 512000 characters, over 134 billion, so the length has to be worked out before
              // anything is built.
              return passPackage(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[{"key":"probe","label":"Gate","changeMessage":"c","value":"v"}]}})",
                                 { { QStringLiteral("en.lproj/pass.strings"),
                                     "\"c\" = \"" + QByteArray("%@").repeated(256 * KiB) + "\";\n\"v\" = \""
                                         + QByteArray(500 * KiB, 'x') + "\";\n" } });
          },
          true, { changeMessageTooLong }, hostile, probeLabel, noLogo, QString(),
          QStringLiteral("%@").repeated(256 * KiB) },
        { "change message filled to exactly its limit",
          [=] {
              // Two markers filled with 32768 characters each give 65536. The limit applies to the
              // filled text, and reaching it is allowed.
              return passPackage(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[{"key":"probe","label":"Gate","changeMessage":"%@%@","value":")"
                                 + QByteArray(ChangeMessageLimit / 2, 'x') + "\"}]}}");
          },
          true, {}, hostile, probeLabel, noLogo, QString(), QString(ChangeMessageLimit, QLatin1Char('x')) },
        { "change message filled to one past its limit",
          [=] {
              // The blank between the markers is the one character too many: 2 * 32768 + 1 =
              // 65537.
              return passPackage(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[{"key":"probe","label":"Gate","changeMessage":"%@ %@","value":")"
                                 + QByteArray(ChangeMessageLimit / 2, 'x') + "\"}]}}");
          },
          true, { changeMessageTooLong }, hostile, probeLabel, noLogo, QString(), QStringLiteral("%@ %@") },
        { "thirty thousand fields translated to one 500 Ki-character text",
          [=] {
              // One probe in the primary fields and as many back fields as fit below the pass.json
              // limit. The expected count is 1 + 256, as each section has a limit of its own.
              const QByteArray json = filled(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[)" + probeField + R"(],"backFields":[)",
                                             R"({"label":"l","value":"v"},)", "]}}", small);
              // Two texts of 512000 bytes fit into one catalog under its limit. Every back field
              // refers to both, so the cost grows with the number of fields that are kept.
              return passPackage(json, { { QStringLiteral("en.lproj/pass.strings"),
                                           "\"l\" = \"" + QByteArray(500 * KiB, 'x') + "\";\n\"v\" = \" "
                                               + QByteArray(500 * KiB, 'y') + " \";\n" } });
          },
          true, { tooManyFields("backFields") }, hostile, probeLabel, noLogo, counts(1 + FieldLimit, 0, 0) },

        // Images: only PNG and JPEG are decoded, and only within the pixel limit.
        // Their entries are looked at before they are inflated whole: the method, then
        // the header, then as much as an image of the header's size can need.
        { "logo of 64 MiB of zeros in bzip2",
          [=] { return bzip2ZerosPackage({ QStringLiteral("logo@2x.png") }); }, true, {}, hostile, probeLabel, noLogo },
        { "every image kind of 64 MiB of zeros in bzip2",
          [=] {
              // Inflated in full, the six images would take 6 * 64 = 384 MiB. They share one
              // stream, so the package stays small.
              return bzip2ZerosPackage({ QStringLiteral("icon.png"), QStringLiteral("logo.png"),
                                         QStringLiteral("strip.png"), QStringLiteral("background.png"),
                                         QStringLiteral("footer.png"), QStringLiteral("thumbnail.png") });
          },
          true, {}, hostile, probeLabel, noLogo },
        { "PNG of 1 by 1 pixels followed by 63 MiB",
          [=] { return simplePackage({ { QStringLiteral("logo@2x.png"), pngBytes(1, 1) + QByteArray(63 * MiB, '\0') } }); },
          true, {}, hostile, probeLabel, noLogo },
        { "JPEG of 60 MiB of comments before any frame header",
          [=] {
              // The segment's length counts its own two bytes, hence 0xFFFF - 2 bytes of comment
              // after the four of marker and length. Each segment is 65537 bytes, and 60 * 16 of
              // them come to just over 60 MiB.
              QByteArray comment("\xFF\xFE\xFF\xFF", 4);
              comment += QByteArray(0xFFFF - 2, 'c');
              return simplePackage({ { QStringLiteral("logo@2x.png"),
                                       QByteArray("\xFF\xD8", 2) + comment.repeated(60 * 16) + "\xFF\xD9" } });
          },
          true, {}, hostile, probeLabel, noLogo },
        { "XBM logo claiming 30000 by 30000 pixels",
          [=] {
              // XBM is plain text, so a few lines can claim 900 million pixels. The file's name
              // says PNG, but the content decides what a decoder would make of it.
              return simplePackage({ { QStringLiteral("logo@2x.png"),
                                       "#define a_width 30000\n#define a_height 30000\nstatic char a_bits[] = {\n0x00 };\n" } });
          },
          true, {}, hostile, probeLabel, noLogo },
        { "progressive JPEG header claiming 4096 by 4096 pixels",
          [=] {
              // Height and width are both 0x1000, that is 4096. The explicit length of 23 keeps
              // the zero bytes in the array.
              return simplePackage({ { QStringLiteral("logo@2x.png"),
                                       QByteArray("\xFF\xD8\xFF\xC2\x00\x11\x08\x10\x00\x10\x00\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00\xFF\xD9", 23) } });
          },
          true, {}, hostile, probeLabel, noLogo },
        { "PNG of 2049 by 2048 pixels",
          [=] { return simplePackage({ { QStringLiteral("logo@2x.png"), claimingPng(2049, 2048, 2048) } }); }, true,
          {}, hostile, probeLabel, noLogo },

        // pass.json that the tolerant reading walks once, however many comment markers
        // and commas it holds, and whatever it refuses.
        { "tolerant reading of 40 000 block comments never closed",
          [=] { return passPackage(R"({"generic":{},)" + QByteArray("/* ").repeated(40000)); }, false,
          parseFailure("unterminated object", 15, "unterminated object", 15), QString(), QString(), noLogo, QString(),
          QString(), tolerant },
        { "tolerant reading of 1000 KiB of commas before block comments never closed",
          [=] { return passPackage(R"({"generic":{})" + repeated(",/* ", 1000 * KiB)); }, false,
          parseFailure("unterminated object", 15, "unterminated object", 15), QString(), QString(), noLogo, QString(),
          QString(), tolerant },
        { "tolerant reading of 1000 KiB of members between comments",
          [=] {
              // The tail starts with a comma because filled() drops the last unit's. The strict
              // parse stops at the first comment, right after the 43 bytes of the head, which
              // gives the 44 in the expected warning.
              return passPackage(filled(R"({"formatVersion":1,"description":"hostile",)", "// c\n\"k\": 0 /* c */,",
                                        R"(,"generic":{"primaryFields":[)" + probeField + "]}}", 1000 * KiB));
          },
          true,
          { QStringLiteral("tolvane: Error parsing pass.json: \"unterminated object\" 44"),
            QStringLiteral("tolvane: pass.json read only after tolerant repairs: \"comments\"") },
          hostile, probeLabel, noLogo, QString(), QString(), tolerant },
    };
    // clang-format on
}

} // namespace

QVector<HostilePackage> hostilePackages()
{
    // Rows that must not load expect empty texts and no logo size. Where such a row has no
    // warnings either, the archive or its pass.json is expected to be turned down before any text
    // is parsed.
    const QString hostile = QLatin1String(HostileDescription);
    const QSize noLogo;
    const int garbageAt = passJson().size() + 48 * MiB;
    // The place of the x after the pass and its blanks, counted from zero. It is worked out from
    // passJson() so that a change to that text does not break the row.
    const int smallGarbageAt = passJson().size() + 1000 * KiB;
    // A row per package reads better than a member per line.
    // clang-format off
    QVector<HostilePackage> packages = {
        // Names that try to climb out of the archive or hide a separator.
        { "pass.json only under ../",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("../pass.json"), passJson());
              return zip.build();
          },
          false, {}, QString(), QString(), noLogo },
        { "pass.json only under ./",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("./pass.json"), passJson());
              return zip.build();
          },
          false, {}, QString(), QString(), noLogo },
        { "pass.json only with a leading slash",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("/pass.json"), passJson());
              return zip.build();
          },
          false, {}, QString(), QString(), noLogo },
        { "pass.json only behind a backslash",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("sub\\pass.json"), passJson());
              zip.addFile(QStringLiteral("\\pass.json"), passJson());
              return zip.build();
          },
          false, {}, QString(), QString(), noLogo },
        { "root pass.json beside one under ../",
          [] {
              ZipBuilder zip;
              // First in the archive and with a description of its own, so a reader that dropped
              // the "../" would be found out by the description "outside".
              zip.addFile(QStringLiteral("../pass.json"), passJson("outside"));
              zip.addFile(QStringLiteral("pass.json"), passJson());
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "logo only under ../ and with a leading slash",
          [] {
              // Real images of 3 by 3 pixels, so the expected missing size can only come from
              // their names.
              return simplePackage({ { QStringLiteral("../logo.png"), pngBytes(3, 3) },
                                     { QStringLiteral("/logo.png"), pngBytes(3, 3) } });
          },
          true, {}, hostile, probeLabel, noLogo },
        { "catalog behind a backslash",
          [] { return simplePackage({ { QStringLiteral("en.lproj\\pass.strings"), gateEntry } }); }, true, {}, hostile,
          probeLabel, noLogo },
        { "pass.json with a NUL byte and more in its name",
          [] {
              ZipBuilder zip;
              // The name is replaced after adding, as raw bytes. The length of 14 is needed to
              // keep what follows the NUL; a reader that treated the name as a C string would see
              // just "pass.json".
              zip.addFile(QStringLiteral("pass.json"), passJson()).name = QByteArray("pass.json\0evil", 14);
              return zip.build();
          },
          false, {}, QString(), QString(), noLogo },
        { "logo with a NUL byte in its name",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              zip.addFile(QStringLiteral("logo.png"), pngBytes(3, 3)).name = QByteArray("logo.png\0.exe", 13);
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "name that is one NUL byte",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              zip.addFile(QStringLiteral("x"), "x").name = QByteArray(1, '\0');
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "names that are not UTF-8",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              // Set as bytes because a QString could not carry these invalid sequences through.
              // The good pass.json beside them must still load, and neither the image nor the
              // catalog may be taken for one of the pass's own.
              zip.addFile(QStringLiteral("x"), pngBytes(3, 3)).name = "l\x94go.png";
              zip.addFile(QStringLiteral("x"), gateEntry).name = "\xff\xfe.lproj/pass.strings";
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "name of 65535 slashes",
          [] { return simplePackage({ { QString(65535, QLatin1Char('/')), "x" } }); }, true, {}, hostile,
          probeLabel, noLogo },
        { "directories nested 32000 deep",
          [] { return simplePackage({ { QStringLiteral("a/").repeated(32000) + QLatin1String("logo.png"), "x" } }); },
          true, {}, hostile, probeLabel, noLogo },
        { "a hundred names nested 29000 deep",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              // Each name has 58000 characters and a few more, below the 65535 that ZIP's 16-bit
              // name length can hold. The number in front makes the hundred trees separate from
              // the first directory on.
              for (int i = 0; i < 100; ++i)
                  zip.addFile(QString::number(i) + QLatin1Char('/') + QStringLiteral("a/").repeated(29000), QByteArray(),
                              ZipBuilder::Stored);
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "name of 65535 bytes",
          [] { return simplePackage({ { QString(65535, QLatin1Char('n')), "x" } }); }, true, {}, hostile, probeLabel,
          noLogo },

        // Two entries with one name: the first one counts.
        { "two pass.json entries",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              // Only the description differs, so it tells which of the two entries was read.
              zip.addFile(QStringLiteral("pass.json"), passJson("second"));
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "two logo.png entries",
          [] {
              // Two sizes that cannot be confused: the expected 3 by 3 says that the first entry
              // counts for images too.
              return simplePackage({ { QStringLiteral("logo.png"), pngBytes(3, 3) },
                                     { QStringLiteral("logo.png"), pngBytes(5, 5) } });
          },
          true, {}, hostile, probeLabel, QSize(3, 3) },
        { "a file and a directory of one name",
          [] {
              return simplePackage({ { QStringLiteral("en.lproj"), "x" },
                                     { QStringLiteral("en.lproj/pass.strings"), gateEntry } });
          },
          true, {}, hostile, probeLabel, noLogo },

        // Central directories that lie about themselves.
        { "end record claims 65535 entries and holds one",
          [] {
              QByteArray zip = simplePackage();
              // Both counts are changed so that they agree with each other and only the directory
              // contradicts them.
              set16(zip, endRecord(zip) + 8, 0xFFFF);
              set16(zip, endRecord(zip) + 10, 0xFFFF);
              return zip;
          },
          false, {}, QString(), QString(), noLogo },
        { "end record claims a central directory past the end",
          [] {
              QByteArray zip = simplePackage();
              // Close to 2 GiB, yet still positive as a signed 32-bit number, so it tests the
              // comparison with the file size rather than the sign.
              set32(zip, endRecord(zip) + 16, 0x7FFFFFF0);
              return zip;
          },
          false, {}, QString(), QString(), noLogo },
        { "end record claims a central directory of 4 GiB",
          [] {
              QByteArray zip = simplePackage();
              // Sixteen short of 4 GiB. 0xFFFFFFFF would mean something else, namely that the size
              // is to be found in a ZIP64 record.
              set32(zip, endRecord(zip) + 12, 0xFFFFFFF0);
              return zip;
          },
          false, {}, QString(), QString(), noLogo },
        { "end record of another disk",
          [] {
              QByteArray zip = simplePackage();
              set16(zip, endRecord(zip) + 4, 1);
              set16(zip, endRecord(zip) + 6, 1);
              return zip;
          },
          false, {}, QString(), QString(), noLogo },
        { "end record comment longer than the file",
          [] {
              QByteArray zip = simplePackage();
              // The length is patched while the record is still at the end; endRecord() would miss
              // it once the comment is there. It claims 65535 bytes, and 13 follow.
              set16(zip, endRecord(zip) + 20, 0xFFFF);
              return zip + "short comment";
          },
          false, {}, QString(), QString(), noLogo },
        { "end records hidden in the last 64 KiB, each claiming 65535 entries",
          [] {
              // The reader looks at every end record signature near the end of the file.
              QByteArray fake("PK\x05\x06\0\0\0\0\xff\xff\xff\xff\0\0\0\0\0\0\0\0\0\0", 22);
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              // 65536 / 22 - 8 = 2970 copies, 65340 bytes, which leaves room for the real central
              // directory and end record in the last 64 KiB. Stored, because compression would
              // hide the signatures.
              zip.addFile(QStringLiteral("pad"), fake.repeated(65536 / 22 - 8), ZipBuilder::Stored);
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "junk before the archive",
          [] { return QByteArray(1024, 'j') + simplePackage(); }, false, {}, QString(), QString(), noLogo },
        { "sixty-five thousand real entries",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              // 65534 names and pass.json make 65535 entries, the most a 16-bit count can state.
              // Base 36 keeps the names short.
              for (int i = 1; i < 65535; ++i)
                  zip.addFile(QString::number(i, 36), QByteArray(), ZipBuilder::Stored);
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "a thousand names for one compressed stream",
          [] {
              // Every central entry points at the one local header, as overlapping-file
              // bombs do; each read stays within the cap.
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              zip.addZeros(QStringLiteral("logo.png"), 60 * MiB);
              QByteArray bytes = zip.build();
              // The offset of the central directory, read back from the end record of the archive
              // just built.
              const int central = int(qFromLittleEndian<quint32>(bytes.constData() + endRecord(bytes) + 16));
              const int first = central + 46 + 9; // after pass.json's central entry
              // Everything from there to the end record is the central entry of logo.png, as it
              // was added last.
              const QByteArray entry = bytes.mid(first, endRecord(bytes) - first);
              QByteArray copies;
              for (int i = 0; i < 1000; ++i) {
                  QByteArray copy = entry;
                  // A central entry's name starts after 46 fixed bytes. "0000.png" has the same
                  // eight characters as "logo.png", so the name length and the rest of the entry
                  // stay right, including the offset that points each copy to the one local
                  // header.
                  copy.replace(46, 8, QByteArray::number(i).rightJustified(4, '0') + ".png");
                  copies += copy;
              }
              // The central directory starts where it did before, so its offset in the end record
              // still holds. The counts and the size do not, and are patched below.
              QByteArray out = bytes.left(first) + copies + bytes.mid(endRecord(bytes));
              const int end = endRecord(out);
              // The thousand copies and pass.json.
              set16(out, end + 8, 1001);
              set16(out, end + 10, 1001);
              // The directory runs from its unchanged start to the end record, which has moved
              // back by 999 entries.
              set32(out, end + 12, quint32(end - central));
              return out;
          },
          true, {}, hostile, probeLabel, noLogo },

        // ZIP64 records, honest and lying.
        { "honest ZIP64 archive",
          [] {
              // Shows that the archive writer is right when it tells the truth, so that the
              // failures in the rows after it come from the one lie each of them tells.
              return zip64Archive({ { "pass.json", passJson() }, { "logo@2x.png", pngBytes(4, 4) },
                                    { "en.lproj/pass.strings", gateEntry } });
          },
          true, {}, hostile, QStringLiteral("Flugsteig"), QSize(4, 4) },
        { "ZIP64 end record claims ten million entries",
          [] {
              Zip64Lies lies;
              lies.entries = 10000000;
              return zip64Archive({ { "pass.json", passJson() } }, lies);
          },
          false, {}, QString(), QString(), noLogo },
        { "ZIP64 end record claims 2^62 entries",
          [] {
              Zip64Lies lies;
              // Large enough that multiplying by the 46 bytes of an entry would overflow 64 bits,
              // so a check done by multiplication alone would be fooled.
              lies.entries = quint64(1) << 62;
              return zip64Archive({ { "pass.json", passJson() } }, lies);
          },
          false, {}, QString(), QString(), noLogo },
        { "ZIP64 locator points past the end",
          [] {
              Zip64Lies lies;
              lies.endOffset = quint64(1) << 40;
              return zip64Archive({ { "pass.json", passJson() } }, lies);
          },
          false, {}, QString(), QString(), noLogo },
        { "ZIP64 locator points at the first local header",
          [] {
              Zip64Lies lies;
              // Offset 0 lies within the file, so a range check would let it pass; what is found
              // there is a local header with another signature.
              lies.endOffset = 0;
              return zip64Archive({ { "pass.json", passJson() } }, lies);
          },
          false, {}, QString(), QString(), noLogo },
        { "ZIP64 pass.json claims an exabyte",
          [] {
              Zip64Lies lies;
              // The claimed size alone should be enough to refuse pass.json, with the warning for
              // size, although its real content is small and valid.
              lies.firstSize = quint64(1) << 60;
              return zip64Archive({ { "pass.json", passJson() } }, lies);
          },
          false, { passJsonTooLarge }, QString(), QString(), noLogo },
        { "ZIP64 extra fields shorter than they claim",
          [] {
              Zip64Lies lies;
              // The extra field says it has 24 bytes of data and ends after 8, so a reader going
              // by the field's own length would run into the next record.
              lies.shortExtra = true;
              return zip64Archive({ { "pass.json", passJson() } }, lies);
          },
          false, {}, QString(), QString(), noLogo },

        // pass.json texts that strain the parser and the syntax repair.
        { "pass.json nested a hundred thousand arrays deep",
          [] { return passPackage(QByteArray(100000, '[') + QByteArray(100000, ']')); }, false,
          parseFailure("too deeply nested document", 1025, "too deeply nested document", 1025), QString(), QString(), noLogo },
        { "pass.json nested a thousand objects deep inside the pass",
          [] {
              // Each object adds a level, which keeps this below the depth at which the row before
              // expects the parser to give up, at offset 1025. The nested member is unknown to the
              // pass, yet must not keep it from loading.
              return passPackage(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[{"key":"probe","label":"Gate"}]},"deep":)"
                                 + QByteArray(R"({"a":)").repeated(1000) + "1" + QByteArray(1000, '}') + "}");
          },
          true, {}, hostile, probeLabel, noLogo },
        { "pass.json with half a million trailing commas to repair",
          [] {
              // Each unit is 10 bytes with a trailing comma inside the object, so the text comes
              // to 5 MB and is refused for its size before any repair.
              QByteArray objects = QByteArray(R"({"a":{},},)").repeated(500000);
              objects.chop(1);
              return passPackage(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[{"key":"probe","label":"Gate"}]},"x":[)"
                                 + objects + "]}");
          },
          false, { passJsonTooLarge }, QString(), QString(), noLogo },
        { "pass.json with a hundred thousand trailing commas to repair",
          [] {
              // The same text with a fifth of the units, just over 1000000 bytes and so within the
              // limit. One warning is expected, for the first faulty comma, not one for each
              // repair.
              QByteArray objects = QByteArray(R"({"a":{},},)").repeated(100000);
              // Removes the comma after the last object, so that the faults are the ones inside
              // the objects.
              objects.chop(1);
              return passPackage(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[{"key":"probe","label":"Gate"}]},"x":[)"
                                 + objects + "]}");
          },
          true, { QStringLiteral("tolvane: Error parsing pass.json: \"object is missing after a comma\" 118") }, hostile, probeLabel,
          noLogo },
        { "pass.json of 48 MiB white space and one comma to repair",
          [] {
              return passPackage(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[]})"
                                 + QByteArray(48 * MiB, ' ') + ",}");
          },
          false, { passJsonTooLarge }, QString(), QString(), noLogo },
        { "pass.json of 1000 KiB white space and one comma to repair",
          [] {
              // The text before the blanks has 73 bytes, and the comma and the closing brace bring
              // the reported offset to 75 more than the blanks. The primary fields are empty, so
              // no label is expected.
              return passPackage(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[]})"
                                 + QByteArray(1000 * KiB, ' ') + ",}");
          },
          true, { QStringLiteral("tolvane: Error parsing pass.json: \"object is missing after a comma\" %1").arg(1000 * KiB + 75) },
          hostile, QString(), noLogo },
        { "pass.json of 48 MiB white space without a comma",
          [] { return passPackage(passJson() + QByteArray(48 * MiB, ' ') + "x"); }, false, { passJsonTooLarge },
          QString(), QString(), noLogo },
        { "pass.json of 1000 KiB white space without a comma",
          [] { return passPackage(passJson() + QByteArray(1000 * KiB, ' ') + "x"); }, false,
          parseFailure("garbage at the end of the document", smallGarbageAt, "garbage at the end of the document",
                       smallGarbageAt),
          QString(), QString(), noLogo },
        { "pass.json exactly at the size limit",
          [] { return passPackage(passJson() + QByteArray(PassJsonLimit - passJson().size(), ' ')); }, true, {},
          hostile, probeLabel, noLogo },
        { "pass.json one byte past the size limit",
          [] { return passPackage(passJson() + QByteArray(PassJsonLimit + 1 - passJson().size(), ' ')); }, false,
          { passJsonTooLarge }, QString(), QString(), noLogo },

        { "catalog of half a million entries",
          [] {
              // About 8.4 million bytes, well past the catalog limit, so the probe's entry at the
              // end must have no effect.
              QByteArray catalog;
              for (int i = 0; i < 500000; ++i)
                  catalog += "\"k" + QByteArray::number(i) + "\" = \"v\";\n";
              return simplePackage({ { QStringLiteral("en.lproj/pass.strings"), catalog + gateEntry } });
          },
          true, { catalogTooLarge("en.lproj/pass.strings") }, hostile, probeLabel, noLogo },
        { "catalog of 1000 KiB of entries",
          [] {
              QByteArray catalog;
              // Stops at the first entry that reaches 1000 KiB. The rest of the 1 MiB leaves ample
              // room for the probe's entry, which is expected to be found behind tens of thousands
              // of others.
              for (int i = 0; catalog.size() < 1000 * KiB; ++i)
                  catalog += "\"k" + QByteArray::number(i) + "\" = \"v\";\n";
              return simplePackage({ { QStringLiteral("en.lproj/pass.strings"), catalog + gateEntry } });
          },
          true, {}, hostile, QStringLiteral("Flugsteig"), noLogo },
        { "catalog exactly at the size limit",
          [] {
              // The blanks fill up what the entry leaves of the limit, so a change to gateEntry
              // keeps the total at 1048576. Together with the next row this pins the limit to the
              // byte: equal is read, one more is not.
              return simplePackage({ { QStringLiteral("en.lproj/pass.strings"),
                                       gateEntry + QByteArray(CatalogLimit - gateEntry.size(), ' ') } });
          },
          true, {}, hostile, QStringLiteral("Flugsteig"), noLogo },
        { "catalog one byte past the size limit",
          [] {
              return simplePackage({ { QStringLiteral("en.lproj/pass.strings"),
                                       gateEntry + QByteArray(CatalogLimit + 1 - gateEntry.size(), ' ') } });
          },
          true, { catalogTooLarge("en.lproj/pass.strings") }, hostile, probeLabel, noLogo },
        { "catalog of 60 MiB of zeros",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              zip.addZeros(QStringLiteral("en.lproj/pass.strings"), 60 * MiB);
              return zip.build();
          },
          true, { catalogTooLarge("en.lproj/pass.strings") }, hostile, probeLabel, noLogo },

        // Images that claim more than they hold.
        { "PNG header claims 100000 by 100000 pixels",
          [] { return simplePackage({ { QStringLiteral("logo.png"), claimingPng(100000, 100000, 1) } }); }, true, {},
          hostile, probeLabel, noLogo },
        { "PNG header claims 30000 by 30000 pixels",
          [] { return simplePackage({ { QStringLiteral("logo.png"), claimingPng(30000, 30000, 1) } }); }, true, {},
          hostile, probeLabel, noLogo },
        { "PNG of 5000 by 5000 pixels in 100 KiB",
          [] { return simplePackage({ { QStringLiteral("logo.png"), claimingPng(5000, 5000, 5000) } }); }, true, {},
          hostile, probeLabel, noLogo },
        { "PNG of 2048 by 2048 pixels",
          [] { return simplePackage({ { QStringLiteral("logo@2x.png"), claimingPng(2048, 2048, 2048) } }); }, true,
          {}, hostile, probeLabel, QSize(2048, 2048) },
        { "SVG with text named logo.png",
          [] {
              // A complete and valid SVG, so a loader that went by content and accepted any known
              // format would report a logo of 20 by 20.
              return simplePackage({ { QStringLiteral("logo@2x.png"),
                                       "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                                       "<text x='1' y='10'>logo</text></svg>" } });
          },
          true, {}, hostile, probeLabel, noLogo },
        { "logo that inflates past the cap",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              zip.addZeros(QStringLiteral("logo@2x.png"), 1024 * qint64(MiB));
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "logo that inflates past the cap and claims to be small",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              // The entry's header claims 100 bytes for a gibibyte of zeros, so the limit must
              // hold for what really comes out, not just for the size that is stated.
              zip.addZeros(QStringLiteral("logo@2x.png"), 1024 * qint64(MiB)).uncompressedSize = 100;
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "catalog that inflates past the cap and claims to be small",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              // The warning must be the same as for a catalog that is open about its size.
              zip.addZeros(QStringLiteral("en.lproj/pass.strings"), 1024 * qint64(MiB)).uncompressedSize = 100;
              return zip.build();
          },
          true, { catalogTooLarge("en.lproj/pass.strings") }, hostile, probeLabel, noLogo },
    };
    // The flag has to fit the size: 8 MiB is past the catalog limit, so nothing is read, while
    // 1000 KiB lies within it and the tokenizer sees the whole text. The size in words goes into
    // the names of the rows and nowhere else.
    packages += catalogStrains(8 * MiB, "8 MiB", false);
    packages += catalogStrains(1000 * KiB, "1000 KiB", true);
    packages += amplificationPackages();
    // clang-format on
    return packages;
}
