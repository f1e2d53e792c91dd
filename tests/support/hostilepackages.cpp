#include "hostilepackages.h"

#include "zipbuilder.h"

#include <QtCore/QtEndian>

#include <zlib.h>

#include <optional>

const char *const HostileDescription = "hostile";

namespace {

const QString probeLabel = QStringLiteral("Gate");

QByteArray passJson(const QByteArray &description = HostileDescription)
{
    return R"({"formatVersion":1,"description":")" + description
        + R"(","generic":{"primaryFields":[{"key":"probe","label":"Gate","value":"x"}]}})";
}

// -- Byte-level writing, for what ZipBuilder's honest layout cannot say ----------------

void put64(QByteArray &out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

void set16(QByteArray &out, int at, quint16 v)
{
    qToLittleEndian(v, out.data() + at);
}
void set32(QByteArray &out, int at, quint32 v)
{
    qToLittleEndian(v, out.data() + at);
}

// The end of central directory record ZipBuilder writes is the last 22 bytes.
int endRecord(const QByteArray &zip)
{
    return zip.size() - 22;
}

/** What a ZIP64 archive may be made to claim. */
struct Zip64Lies
{
    std::optional<quint64> entries;   // in the ZIP64 end record
    std::optional<quint64> endOffset; // where the locator says the ZIP64 end record is
    std::optional<quint64> firstSize; // uncompressed size of the first entry
    bool shortExtra = false;          // central extra fields that end before their data
};

// Every entry stored, every size and offset in ZIP64 extra fields, and the ZIP64 end
// record and locator before a classic end record that defers to them.
QByteArray zip64Archive(const QVector<QPair<QByteArray, QByteArray>> &files, const Zip64Lies &lies = {})
{
    QByteArray out;
    QByteArray central;
    bool first = true;
    for (const auto &file : files) {
        const quint64 offset = quint64(out.size());
        const quint64 size = first && lies.firstSize ? *lies.firstSize : quint64(file.second.size());
        const quint32 crc = ZipBuilder::crc32(file.second);
        first = false;

        put32(out, 0x04034b50);
        put16(out, 45);
        put16(out, 0);
        put16(out, 0); // stored
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, 0xFFFFFFFF);
        put32(out, 0xFFFFFFFF);
        put16(out, quint16(file.first.size()));
        put16(out, 20);
        out.append(file.first);
        put16(out, 0x0001);
        put16(out, 16);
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
        put16(central, lies.shortExtra ? 12 : 28);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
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
    const quint64 centralOffset = quint64(out.size());
    out.append(central);
    const quint64 endOffset = quint64(out.size());
    const quint64 entries = lies.entries ? *lies.entries : quint64(files.size());
    put32(out, 0x06064b50);
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, entries);
    put64(out, entries);
    put64(out, quint64(central.size()));
    put64(out, centralOffset);
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, lies.endOffset ? *lies.endOffset : endOffset);
    put32(out, 1);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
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
    header.append("\x08\x06\x00\x00\x00", 5);

    z_stream stream{};
    deflateInit(&stream, 9);
    const QByteArray row(int(1 + 4 * quint64(width)), '\0');
    QByteArray compressed;
    char chunk[1 << 16];
    for (quint32 i = 0; i <= rows; ++i) {
        const bool last = i == rows;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = last ? 0 : uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(chunk, int(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", compressed)
        + pngChunk("IEND", QByteArray());
}

// -- Catalogs -------------------------------------------------------------------------

QByteArray repeated(const QByteArray &unit, int bytes)
{
    return unit.repeated(bytes / unit.size());
}

const QByteArray gateEntry("\"Gate\" = \"Flugsteig\";\n");

QStringList parseFailure(const char *first, int firstOffset, const char *second, int secondOffset)
{
    return {QStringLiteral("tolvane: Error parsing pass.json: \"%1\" %2").arg(QLatin1String(first)).arg(firstOffset),
            QStringLiteral("tolvane: JSON syntax workarounds didn't help either: \"%1\" %2")
                .arg(QLatin1String(second))
                .arg(secondOffset)};
}

constexpr int MiB = 1024 * 1024;

} // namespace

QVector<HostilePackage> hostilePackages()
{
    const QString hostile = QLatin1String(HostileDescription);
    const QSize noLogo;
    const int garbageAt = passJson().size() + 48 * MiB;
    // A row per package reads better than a member per line.
    // clang-format off
    return {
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
              zip.addFile(QStringLiteral("../pass.json"), passJson("outside"));
              zip.addFile(QStringLiteral("pass.json"), passJson());
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "logo only under ../ and with a leading slash",
          [] {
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
              zip.addFile(QStringLiteral("pass.json"), passJson("second"));
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "two logo.png entries",
          [] {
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
              set16(zip, endRecord(zip) + 8, 0xFFFF);
              set16(zip, endRecord(zip) + 10, 0xFFFF);
              return zip;
          },
          false, {}, QString(), QString(), noLogo },
        { "end record claims a central directory past the end",
          [] {
              QByteArray zip = simplePackage();
              set32(zip, endRecord(zip) + 16, 0x7FFFFFF0);
              return zip;
          },
          false, {}, QString(), QString(), noLogo },
        { "end record claims a central directory of 4 GiB",
          [] {
              QByteArray zip = simplePackage();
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
              const int central = int(qFromLittleEndian<quint32>(bytes.constData() + endRecord(bytes) + 16));
              const int first = central + 46 + 9; // after pass.json's central entry
              const QByteArray entry = bytes.mid(first, endRecord(bytes) - first);
              QByteArray copies;
              for (int i = 0; i < 1000; ++i) {
                  QByteArray copy = entry;
                  copy.replace(46, 8, QByteArray::number(i).rightJustified(4, '0') + ".png");
                  copies += copy;
              }
              QByteArray out = bytes.left(first) + copies + bytes.mid(endRecord(bytes));
              const int end = endRecord(out);
              set16(out, end + 8, 1001);
              set16(out, end + 10, 1001);
              set32(out, end + 12, quint32(end - central));
              return out;
          },
          true, {}, hostile, probeLabel, noLogo },

        // ZIP64 records, honest and lying.
        { "honest ZIP64 archive",
          [] {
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
              lies.endOffset = 0;
              return zip64Archive({ { "pass.json", passJson() } }, lies);
          },
          false, {}, QString(), QString(), noLogo },
        { "ZIP64 pass.json claims an exabyte",
          [] {
              Zip64Lies lies;
              lies.firstSize = quint64(1) << 60;
              return zip64Archive({ { "pass.json", passJson() } }, lies);
          },
          false, parseFailure("illegal value", 0, "illegal value", 0), QString(), QString(), noLogo },
        { "ZIP64 extra fields shorter than they claim",
          [] {
              Zip64Lies lies;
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
              return passPackage(R"({"formatVersion":1,"description":"hostile","generic":{"primaryFields":[{"key":"probe","label":"Gate"}]},"deep":)"
                                 + QByteArray(R"({"a":)").repeated(1000) + "1" + QByteArray(1000, '}') + "}");
          },
          true, {}, hostile, probeLabel, noLogo },
        { "pass.json with half a million trailing commas to repair",
          [] {
              QByteArray objects = QByteArray(R"({"a":{},},)").repeated(500000);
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
          true, { QStringLiteral("tolvane: Error parsing pass.json: \"object is missing after a comma\" %1").arg(48 * MiB + 75) },
          hostile, QString(), noLogo },
        { "pass.json of 48 MiB white space without a comma",
          [] { return passPackage(passJson() + QByteArray(48 * MiB, ' ') + "x"); }, false,
          parseFailure("garbage at the end of the document", garbageAt, "garbage at the end of the document", garbageAt),
          QString(),
          QString(), noLogo },

        // Catalogs of several MiB of quotes and backslashes.
        { "catalog of 8 MiB of escaped quotes",
          [] { return simplePackage({ { QStringLiteral("en.lproj/pass.strings"), repeated("\\\"", 8 * MiB) } }); },
          true, {}, hostile, probeLabel, noLogo },
        { "catalog of 8 MiB of quotes",
          [] { return simplePackage({ { QStringLiteral("en.lproj/pass.strings"), repeated("\"", 8 * MiB) } }); },
          true, {}, hostile, probeLabel, noLogo },
        { "catalog of 8 MiB of backslashes after a quote",
          [] {
              return simplePackage({ { QStringLiteral("en.lproj/pass.strings"), "\"" + repeated("\\", 8 * MiB) } });
          },
          true, {}, hostile, probeLabel, noLogo },
        { "catalog with a key of 8 MiB of backslashes",
          [] {
              return simplePackage({ { QStringLiteral("en.lproj/pass.strings"),
                                       "\"" + repeated("\\\\", 8 * MiB) + "\" = \"x\";\n" + gateEntry } });
          },
          true, {}, hostile, QStringLiteral("Flugsteig"), noLogo },
        { "catalog with a value of 8 MiB of escapes",
          [] {
              return simplePackage({ { QStringLiteral("en.lproj/pass.strings"),
                                       "\"Gate\" = \"" + repeated("\\n\\\"\\\\", 8 * MiB) + "\";\n" } });
          },
          true, {}, hostile, QStringLiteral("\n\\\"\\").repeated(8 * MiB / 6), noLogo },
        { "catalog of half a million entries",
          [] {
              QByteArray catalog;
              for (int i = 0; i < 500000; ++i)
                  catalog += "\"k" + QByteArray::number(i) + "\" = \"v\";\n";
              return simplePackage({ { QStringLiteral("en.lproj/pass.strings"), catalog + gateEntry } });
          },
          true, {}, hostile, QStringLiteral("Flugsteig"), noLogo },
        { "UTF-16 catalog of 8 MiB of quotes and backslashes",
          [] {
              return simplePackage(
                      { { QStringLiteral("en.lproj/pass.strings"), repeated(QByteArray("\0\"\0\\", 4), 8 * MiB) } });
          },
          true, {}, hostile, probeLabel, noLogo },
        { "catalog of 60 MiB of zeros",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              zip.addZeros(QStringLiteral("en.lproj/pass.strings"), 60 * MiB);
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },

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
              zip.addZeros(QStringLiteral("logo@2x.png"), 1024 * qint64(MiB)).uncompressedSize = 100;
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
        { "catalog that inflates past the cap and claims to be small",
          [] {
              ZipBuilder zip;
              zip.addFile(QStringLiteral("pass.json"), passJson());
              zip.addZeros(QStringLiteral("en.lproj/pass.strings"), 1024 * qint64(MiB)).uncompressedSize = 100;
              return zip.build();
          },
          true, {}, hostile, probeLabel, noLogo },
    };
    // clang-format on
}
