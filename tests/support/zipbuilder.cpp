/*
 * Assembles ZIP archives in memory, writing the headers by hand and leaving compression to zlib
 * and libzip. The add functions only queue entries, and build() turns them into local records
 * followed by the central directory and its end record. Values set on a queued entry win over
 * those computed from its data, and they go unchecked into both headers, so an archive can
 * contradict its own content. passPackage() runs this path for a whole package, and pngBytes()
 * supplies images to put in one.
 */
#include "zipbuilder.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>
#include <QtGui/QImage>

#include <zip.h>
#include <zlib.h>

#include <memory>

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The reference points into m_entries, so it holds only until the next entry is added, which may
// move the storage.
ZipBuilder::Entry &ZipBuilder::addFile(const QString &name, const QByteArray &data, Method method)
{
    Entry entry;
    entry.name = name.toUtf8();
    entry.data = data;
    entry.method = method;
    m_entries.append(entry);
    return m_entries.last();
}

ZipBuilder::Entry &ZipBuilder::addDirectory(const QString &name)
{
    // The trailing slash is what build() looks at to mark the entry as a directory.
    return addFile(name.endsWith(QLatin1Char('/')) ? name : name + QLatin1Char('/'), QByteArray(), Stored);
}

// Feeds one 1 MiB block of zeros to zlib repeatedly, so memory use follows the compressed size,
// not count. The CRC is computed alongside, because data stays empty and build() could not derive
// it.
ZipBuilder::Entry &ZipBuilder::addZeros(const QString &name, qint64 count)
{
    z_stream stream{};
    // Negative window bits give a raw deflate stream without the zlib header, as ZIP entries need
    // it.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    uLong crc = ::crc32(0, nullptr, 0);
    char chunk[1 << 16];
    qint64 left = count;
    // The body runs once even for a count of 0, so that Z_FINISH still writes a valid empty
    // stream.
    do {
        const uInt take = uInt(std::min<qint64>(left, zeros.size()));
        left -= take;
        crc = ::crc32(crc, reinterpret_cast<const Bytef *>(zeros.constData()), take);
        stream.next_in = reinterpret_cast<Bytef *>(zeros.data());
        stream.avail_in = take;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full output chunk may mean that more is waiting, so deflate is called again until it
        // leaves room.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.append(chunk, int(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (left > 0);
    deflateEnd(&stream);

    Entry &entry = addFile(name, QByteArray(), Deflated);
    entry.payload = out;
    entry.crc = quint32(crc);
    // The header field has 32 bits, so larger counts are capped at 0xFFFFFFFF.
    entry.uncompressedSize = quint32(std::min<qint64>(count, 0xFFFFFFFF));
    return entry;
}

QByteArray ZipBuilder::rawDeflate(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for these settings, so the single Z_FINISH call below
    // has room to complete. The array is then cut to the bytes really written.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray ZipBuilder::bzip2(const QByteArray &data)
{
    // libzip writes an archive of one entry into memory; the entry's bytes after its local
    // header are the stream.
    const auto discard = [](zip_t *archive) { zip_discard(archive); };
    const auto free = [](zip_source_t *source) { zip_source_free(source); };
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, decltype(free)> memory(zip_source_buffer_create(nullptr, 0, 0, &error), free);
    std::unique_ptr<zip_t, decltype(discard)> archive(
        memory ? zip_open_from_source(memory.get(), ZIP_TRUNCATE, &error) : nullptr, discard);
    zip_error_fini(&error);
    if (!archive)
        return QByteArray();
    // The opened archive owns one reference to the source and drops it on closing; this second one
    // belongs to the memory pointer.
    zip_source_keep(memory.get()); // for reading the archive back after closing it
    zip_source_t *content = zip_source_buffer(archive.get(), data.constData(), zip_uint64_t(data.size()), 0);
    const zip_int64_t index = content ? zip_file_add(archive.get(), "entry", content, 0) : -1;
    if (index < 0) {
        // The archive takes over the content only when the add succeeds, so after a failure it is
        // freed here.
        zip_source_free(content);
        return QByteArray();
    }
    // zip_close does the actual compressing and writing, so data must stay alive until then. A
    // libzip without bzip2 support fails here, and the result is empty.
    if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_BZIP2, 9) != 0
        || zip_close(archive.get()) != 0)
        return QByteArray();
    archive.release(); // closed

    zip_stat_t st;
    if (zip_source_stat(memory.get(), &st) != 0 || zip_source_open(memory.get()) != 0)
        return QByteArray();
    QByteArray bytes(int(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_source_read(memory.get(), bytes.data(), st.size);
    zip_source_close(memory.get());
    constexpr int LocalHeaderSize = 30;
    if (got != zip_int64_t(st.size) || got < LocalHeaderSize)
        return QByteArray();
    // Offset 18 holds the compressed size, 26 the name length and 28 the extra field length. With
    // the five bytes of "entry" and no extra field, the stream starts at 30 + 5 = 35.
    const quint32 compressed = qFromLittleEndian<quint32>(bytes.constData() + 18);
    const int start = LocalHeaderSize + qFromLittleEndian<quint16>(bytes.constData() + 26)
        + qFromLittleEndian<quint16>(bytes.constData() + 28);
    return bytes.mid(start, int(compressed));
}

quint32 ZipBuilder::crc32(const QByteArray &data)
{
    // The :: reaches zlib's function instead of this one. The inner call yields the starting
    // value, so empty data gives 0.
    return quint32(
        ::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

QByteArray ZipBuilder::build() const
{
    QByteArray out;
    QByteArray central;
    for (const Entry &e : m_entries) {
        // A payload set on the entry is stored as it is, whatever method says. An unknown method
        // stores data uncompressed.
        const QByteArray payload = e.payload ? *e.payload
            : e.method == Deflated           ? rawDeflate(e.data)
            : e.method == Bzip2              ? bzip2(e.data)
                                             : e.data;
        const quint32 crc = e.crc ? *e.crc : crc32(e.data);
        const quint32 size = e.uncompressedSize ? *e.uncompressedSize : quint32(e.data.size());
        // Taken before the header is written, because the central directory must point to the
        // start of the local record.
        const quint32 offset = quint32(out.size());

        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, e.flags);
        put16(out, e.method);
        put16(out, 0);    // time
        put16(out, 0x21); // date: 1980-01-01
        put32(out, crc);
        put32(out, quint32(payload.size()));
        put32(out, size);
        put16(out, quint16(e.name.size()));
        put16(out, 0);
        out.append(e.name);
        out.append(payload);

        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, e.flags);
        put16(central, e.method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, quint32(payload.size()));
        put32(central, size);
        put16(central, quint16(e.name.size()));
        put16(central, 0); // extra
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        // 0x10 is the MS-DOS directory attribute, matching the zero high byte of the version field
        // above, which declares MS-DOS attributes.
        put32(central, e.name.endsWith('/') ? 0x10 : 0);
        put32(central, offset);
        central.append(e.name);
    }
    // One entry with a nine-byte name and a 20-byte payload takes 30 + 9 + 20 = 59 bytes, so the
    // directory would start at 59.
    const quint32 centralOffset = quint32(out.size());
    out.append(central);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(m_entries.size()));
    put16(out, quint16(m_entries.size()));
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

// pass.json comes first, then the files in the order given. A repeated name becomes a second
// entry, since nothing merges them.
QByteArray passPackage(const QByteArray &passJson, const QVector<QPair<QString, QByteArray>> &files)
{
    ZipBuilder zip;
    zip.addFile(QStringLiteral("pass.json"), passJson);
    for (const auto &file : files)
        zip.addFile(file.first, file.second);
    return zip.build();
}

QByteArray pngBytes(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
