#include "zipreader_p.h"

#include "nothrow_p.h"

#include <QtCore/QBuffer>
#include <QtCore/QIODevice>

#include <zip.h>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace Tolvane {

namespace {

// A zip_error_t that is finished however its scope is left.
class ZipError
{
public:
    ZipError() { zip_error_init(&m_error); }
    ~ZipError() { zip_error_fini(&m_error); }
    ZipError(const ZipError &) = delete;
    ZipError &operator=(const ZipError &) = delete;

    zip_error_t *get() { return &m_error; }

private:
    zip_error_t m_error;
};

struct DiscardArchive
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

struct FreeSource
{
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};

// For the paths where nobody asks how closing went; readContent() closes by hand to ask.
struct CloseFile
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// libzip reports memory that ran out as an error code, which would make a damaged or a
// missing entry of it, so that a pass would load without its catalog: it is thrown as
// the rest of the library's allocations are, for the loader to refuse the package.
void throwIfOutOfMemory(zip_error_t *error)
{
    // zlib's own Z_MEM_ERROR comes as its code beside ZIP_ER_ZLIB.
    constexpr int ZlibMemoryError = -4;
    if (error
        && (zip_error_code_zip(error) == ZIP_ER_MEMORY
            || (zip_error_code_zip(error) == ZIP_ER_ZLIB && zip_error_code_system(error) == ZlibMemoryError)))
        throw std::bad_alloc();
}

using ArchivePtr = std::unique_ptr<zip_t, DiscardArchive>;
using SourcePtr = std::unique_ptr<zip_source_t, FreeSource>;
using FilePtr = std::unique_ptr<zip_file_t, CloseFile>;

// The end of central directory record, the ZIP64 locator that may stand before it, and
// the longest comment after it. libzip looks for the record in the last ScanWindow bytes.
constexpr qint64 EndRecordSize = 22;
constexpr qint64 Zip64LocatorSize = 20;
constexpr qint64 MaxCommentSize = 0xFFFF;
constexpr qint64 ScanWindow = MaxCommentSize + EndRecordSize + Zip64LocatorSize;
constexpr qint64 CentralEntrySize = 46; // the fixed part of a central directory entry

quint16 get16(const char *p)
{
    return quint16(uchar(p[0]) | uchar(p[1]) << 8);
}

quint32 get32(const char *p)
{
    return quint32(get16(p)) | quint32(get16(p + 2)) << 16;
}

const char EndRecordSignature[] = "PK\x05\x06";

// The first offset at which libzip looks for an end record: it reads the last
// ScanWindow bytes and, in a window that full, leaves room for a ZIP64 locator.
qint64 firstCandidate(qint64 size)
{
    return size >= ScanWindow ? size - ScanWindow + Zip64LocatorSize : 0;
}

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TOLVANE_AVX2_SCAN
// Whether any 128-byte block from at on holds a 'P' followed by a 'K', reading the block and
// the byte after it: the first such block, or the first offset from which fewer than 129
// bytes are left. Random bytes (the compressed images that fill a package) hold a 'P' in
// every 256, a "PK" in every 65536: a block tests in a dozen instructions, where a search
// for 'P' stops at each, for some 50 instructions every time.
__attribute__((target("avx2"))) const char *nextPairBlock(const char *at, const char *end)
{
    const __m256i p = _mm256_set1_epi8('P');
    const __m256i k = _mm256_set1_epi8('K');
    for (; end - at >= 129; at += 128) {
        __m256i any = _mm256_setzero_si256();
        for (int offset = 0; offset < 128; offset += 32) {
            const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + offset));
            const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + offset + 1));
            any = _mm256_or_si256(any, _mm256_and_si256(_mm256_cmpeq_epi8(first, p), _mm256_cmpeq_epi8(second, k)));
        }
        if (!_mm256_testz_si256(any, any))
            return at;
    }
    return at;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

int countEndRecordSignatures(const char *data, qsizetype size, int atMost)
{
    int found = 0;
    const char *const end = data + std::max<qsizetype>(size, 0);
    const char *at = data;
    while (end - at >= 4) {
        const char *limit = end;
#ifdef TOLVANE_AVX2_SCAN
        if (hasAvx2()) {
            at = nextPairBlock(at, end);
            // A block with a pair is searched as the rest is, up to the block's last byte
            // (a pair may end with the byte after it).
            if (end - at >= 129)
                limit = at + 129;
        }
#endif
        // The rest (all of it without the blocks): memchr() for each 'P'.
        for (; limit - at >= 4; ++at) {
            at = static_cast<const char *>(std::memchr(at, 'P', std::size_t(limit - at - 3)));
            if (!at) {
                at = limit - 3;
                break;
            }
            if (std::memcmp(at, EndRecordSignature, 4) == 0 && ++found >= atMost)
                return found;
        }
        if (limit == end)
            break;
        at = limit - 3; // the positions the block left to its successor
    }
    return found;
}

namespace {

// Whether libzip would find more than one end record signature in the tail, which
// holds the device's bytes from tailStart to size: this runs for every package, and a
// real one has a single signature, at its very end.
bool severalCandidates(const QByteArray &tail, qint64 tailStart, qint64 size)
{
    const qint64 first = firstCandidate(size);
    const qint64 positions = size - EndRecordSize - first + 1; // offsets at which a record fits
    if (positions < 2)
        return false;
    return countEndRecordSignatures(tail.constData() + (first - tailStart), positions + 3, 2) > 1;
}

// The offset of the end record that libzip is to read, or -1 when the tail holds none
// it would accept. libzip itself reads every record signature in its window and
// allocates the entry table that each claims before finding the directory missing:
// 3000 planted records in 64 KiB cost it seconds. Here a candidate costs a few
// comparisons: the last one that passes libzip's own tests of the record, and leaves
// room for the entries it claims, is the archive's (the record ends an archive).
qint64 locateEndRecord(const QByteArray &tail, qint64 tailStart, qint64 size)
{
    const qint64 first = firstCandidate(size);
    for (qint64 pos = size - EndRecordSize; pos >= first; --pos) {
        const char *record = tail.constData() + (pos - tailStart);
        if (std::memcmp(record, EndRecordSignature, 4) != 0)
            continue;
        if (pos + EndRecordSize + get16(record + 20) > size)
            continue; // a comment longer than what follows
        // A ZIP64 record says where its directory is; libzip reads it and checks it.
        if (pos - tailStart >= Zip64LocatorSize && std::memcmp(record - Zip64LocatorSize, "PK\x06\x07", 4) == 0)
            return pos;
        const quint64 entries = get16(record + 10);
        const quint64 directorySize = get32(record + 12);
        const quint64 directoryOffset = get32(record + 16);
        if (get32(record + 4) != 0 || get16(record + 8) != entries)
            continue; // another disk
        if (directoryOffset + directorySize > quint64(pos) || directorySize < entries * CentralEntrySize)
            continue;
        return pos;
    }
    return -1;
}

// A read-only libzip source over a QIODevice. It keeps its own offset and seeks the
// device before every read, so that anyone else moving the device (rawData() does)
// cannot make the archive read the wrong bytes.
//
// Where the end of the device holds several end record signatures, libzip sees the
// device's bytes up to the end of the end record the reader picked, then a comment of
// MaxCommentSize zero bytes in place of whatever followed: its search window, the last
// ScanWindow bytes, then holds that record and the ZIP64 locator before it, and nothing
// else. Every byte it reads before the record is the package's own. A device with one
// signature, every real package, is shown as it is: libzip would pick that one anyway,
// and reading and copying a comment of 64 KiB would double the time of opening.
struct DeviceSource
{
    // endRecord < 0: the device as it is.
    DeviceSource(QIODevice *d, qint64 deviceSize, qint64 endRecord, bool *f)
        : device(d),
          end(zip_uint64_t(endRecord < 0 ? deviceSize : endRecord + EndRecordSize)),
          size(endRecord < 0 ? end : end + MaxCommentSize),
          commentLength(endRecord < 0 ? size : zip_uint64_t(endRecord + 20)),
          failed(f)
    {
    }

    // Copies len bytes at offset into data, from the device up to end and the
    // comment after it; false when the device fails.
    bool fill(char *data, zip_uint64_t at, zip_uint64_t len)
    {
        const zip_uint64_t real = at < end ? std::min(len, end - at) : 0;
        if (real > 0) {
            if (memory) {
                std::memcpy(data, memory + at, std::size_t(real));
            } else {
                if (!device->seek(qint64(at)))
                    return false;
                for (zip_uint64_t done = 0; done < real;) {
                    const qint64 got = device->read(data + done, qint64(real - done));
                    if (got <= 0)
                        return false; // the device has fewer bytes than it said
                    done += zip_uint64_t(got);
                }
            }
        }
        std::memset(data + real, 0, std::size_t(len - real));
        for (const zip_uint64_t patch : {commentLength, commentLength + 1}) {
            if (patch >= at && patch < at + len)
                data[patch - at] = char(0xFF);
        }
        return true;
    }

    QIODevice *device;
    const zip_uint64_t end;
    const zip_uint64_t size;
    const zip_uint64_t commentLength;
    zip_uint64_t offset = 0;
    ZipError error;
    bool *failed; // the reader's, which outlives its archive and so this source
    // The bytes behind a QBuffer, which cannot change while the reader lives (the
    // buffer is read-only and its data implicitly shared); copied from directly, they
    // spare a seek and a read through QIODevice for each of libzip's many small reads.
    const char *memory = nullptr;
};

zip_int64_t deviceSourceCallback(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *source = static_cast<DeviceSource *>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        if (source->offset >= source->size)
            return 0;
        const zip_uint64_t count = std::min<zip_uint64_t>(len, source->size - source->offset);
        if (!source->fill(static_cast<char *>(data), source->offset, count)) {
            *source->failed = true;
            zip_error_set(source->error.get(), ZIP_ER_READ, 0);
            return -1;
        }
        source->offset += count;
        return zip_int64_t(count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, source->error.get());
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = source->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(source->error.get(), data, len);
    case ZIP_SOURCE_FREE:
        delete source; // the source's since zip_source_function_create()
        return 0;
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t offset
            = zip_source_seek_compute_offset(source->offset, source->size, data, len, source->error.get());
        if (offset < 0)
            return -1;
        source->offset = zip_uint64_t(offset);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return zip_int64_t(source->offset);
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
        zip_error_set(source->error.get(), ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Deflate cannot expand a byte into more than about 1032; other methods are rarer,
// and the buffer grows if one does better. This only sizes the first allocation, so
// that a lying declared size cannot make us reserve the whole cap for a tiny entry.
constexpr zip_uint64_t MaxExpansion = 1032;

// The root, the directories in it and the ones in those: one level more than callers use.
constexpr int MaxDirectoryDepth = 2;

} // namespace

// The reader holds the archive only: the source, and the state behind it, are the archive's.
struct ZipReader::Archive
{
    ArchivePtr handle;
};

ZipEntry::~ZipEntry() = default;

const ZipEntry *ZipDirectory::entry(const QString &name) const
{
    if (m_flat)
        return m_flat->flatFile(name);
    return m_entries.value(name);
}

const ZipFile *ZipDirectory::file(const QString &name) const
{
    if (m_flat)
        return m_flat->flatFile(name);
    const ZipEntry *e = m_entries.value(name);
    return e && !e->isDirectory() ? static_cast<const ZipFile *>(e) : nullptr;
}

ZipDirectory *ZipDirectory::subdirectory(const QString &name)
{
    auto it = m_entries.constFind(name);
    if (it != m_entries.constEnd())
        return it.value()->isDirectory() ? static_cast<ZipDirectory *>(it.value()) : nullptr;
    auto dir = std::make_unique<ZipDirectory>(name);
    ZipDirectory *raw = dir.get();
    m_entries.insert(name, raw);
    m_names.append(name);
    m_owned.push_back(std::move(dir));
    return raw;
}

void ZipDirectory::addFile(const QString &name, std::uint64_t index)
{
    // The first of two entries with one name wins, as it does for a directory that a
    // later file would shadow.
    auto file = std::make_unique<ZipFile>(name, index);
    ZipEntry *&slot = m_entries[name]; // one hash of the name, where a test and an insertion took two
    if (slot)
        return;
    slot = file.get();
    m_names.append(name);
    m_owned.push_back(std::move(file));
}

ZipReader::ZipReader(QIODevice *device) : m_device(device), m_root(QString()) { }

// The tree is at most MaxDirectoryDepth directories deep, however many slashes a name
// holds, so that it goes recursively without allocating and without a deep stack.
ZipReader::~ZipReader() = default;

bool ZipReader::readTail(qint64 from, qint64 size, QByteArray *tail)
{
    if (const auto *buffer = qobject_cast<const QBuffer *>(m_device)) {
        if (buffer->data().size() == size) {
            *tail = QByteArray::fromRawData(buffer->data().constData() + from, int(size - from));
            return true;
        }
    }
    tail->resize(int(size - from));
    if (!m_device->seek(from))
        return false;
    for (qint64 done = 0; done < tail->size();) {
        const qint64 got = m_device->read(tail->data() + done, tail->size() - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

bool ZipReader::open()
{
    // libzip takes an empty source for a new, empty archive; no bytes are no archive.
    if (m_archive || !m_device || !m_device->isReadable() || m_device->isSequential() || m_device->size() <= 0)
        return false;

    const qint64 size = m_device->size();
    const qint64 tailStart = std::max<qint64>(0, size - ScanWindow);
    QByteArray tail;
    if (!readTail(tailStart, size, &tail)) {
        m_deviceFailed = true;
        return false;
    }
    qint64 endRecord = -1;
    if (severalCandidates(tail, tailStart, size)) {
        endRecord = locateEndRecord(tail, tailStart, size);
        if (endRecord < 0)
            return false;
    }

    auto state = std::make_unique<DeviceSource>(m_device, size, endRecord, &m_deviceFailed);
    if (const auto *buffer = qobject_cast<const QBuffer *>(m_device)) {
        if (buffer->data().size() == size)
            state->memory = buffer->data().constData();
    }
    ZipError error;
    SourcePtr source(zip_source_function_create(deviceSourceCallback, state.get(), error.get()));
    if (!source) {
        throwIfOutOfMemory(error.get());
        return false;
    }
    state.release(); // freed with the source, through ZIP_SOURCE_FREE
    // Where a central directory that it could not read for want of memory leaves libzip
    // none to take, it says "not a zip archive".
    ArchivePtr handle(withMemory([&] { return zip_open_from_source(source.get(), ZIP_RDONLY, error.get()); }));
    if (!handle) {
        throwIfOutOfMemory(error.get());
        return false;
    }
    source.release(); // the archive's now, discarded with it
    m_archive = std::make_unique<Archive>(Archive{std::move(handle)});
    zip_t *archive = m_archive->handle.get();

    if (openFlat())
        return true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // Most entries of a pass lie in the root; libzip holds them all already, so this
    // reserves no more than the archive really has.
    if (count > 0 && count <= std::numeric_limits<int>::max()) {
        m_root.m_entries.reserve(int(count));
        m_root.m_names.reserve(int(count));
        m_root.m_owned.reserve(std::size_t(count));
    }
    QString lastRootDirectoryName;
    ZipDirectory *lastRootDirectory = nullptr;
    bool lastRootDirectoryKnown = false;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName) {
            throwIfOutOfMemory(zip_get_error(archive));
            continue;
        }
        const QString name = QString::fromUtf8(rawName);
        // Nobody looks deeper than the directories in the root (the language folders).
        // Leaving deeper levels out keeps a few MiB of names with thousands of slashes
        // each from making millions of directories.
        ZipDirectory *dir = &m_root;
        int start = 0;
        int depth = 0;
        int slash = name.indexOf(QLatin1Char('/'));
        for (; dir && slash >= 0 && depth < MaxDirectoryDepth; slash = name.indexOf(QLatin1Char('/'), start)) {
            const QStringView part = QStringView(name).mid(start, slash - start);
            if (depth == 0 && lastRootDirectoryKnown && part == QStringView(lastRootDirectoryName)) {
                dir = lastRootDirectory;
            } else {
                QString partName = part.toString();
                dir = dir->subdirectory(partName);
                if (depth == 0) {
                    // The files of a language directory come one after the other: the next
                    // name most likely lies in this directory too, which never changes what
                    // its name stands for (a directory, or a file's).
                    lastRootDirectoryName = std::move(partName);
                    lastRootDirectory = dir;
                    lastRootDirectoryKnown = true;
                }
            }
            start = slash + 1;
            ++depth;
        }
        if (slash >= 0)
            continue;
        if (dir && start < name.size())
            dir->addFile(name.mid(start), zip_uint64_t(i));
        else if (dir && start == 0)
            dir->addFile(name, zip_uint64_t(i)); // the empty name
    }
    return true;
}

// Most passes hold no directory, and their names are plain ASCII. Such a root needs no
// tree: libzip keeps a hash table of the names already, in which the first of two equal
// names wins as it does in the tree, so lookups go there, and only the names in archive
// order (without repeats) and one file object per entry are made. Names that are not
// ASCII are left to the tree, as two different byte strings may decode to one QString.
bool ZipReader::openFlat()
{
    zip_t *archive = m_archive->handle.get();
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count <= 0 || count > std::numeric_limits<int>::max())
        return false;
    // The names stay libzip's until the archive is discarded.
    std::vector<const char *> rawNames(std::size_t(count), nullptr);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            throwIfOutOfMemory(zip_get_error(archive));
        for (const char *c = rawName; c && *c; ++c) {
            if (*c == '/' || static_cast<unsigned char>(*c) >= 0x80)
                return false;
        }
        rawNames[std::size_t(i)] = rawName;
    }
    // A name repeated in the archive is listed once, at its first entry, as libzip's own
    // table finds it. A pass has a dozen entries, for which comparing each name with those
    // before it costs a tenth of a lookup in that table; many are looked up there.
    constexpr zip_int64_t MostComparedInPairs = 32;
    const auto isFirst = [&](zip_int64_t i) {
        const char *rawName = rawNames[std::size_t(i)];
        if (count > MostComparedInPairs)
            return zip_name_locate(archive, rawName, 0) == i;
        for (zip_int64_t j = 0; j < i; ++j) {
            const char *before = rawNames[std::size_t(j)];
            if (before && before[0] == rawName[0] && std::strcmp(before, rawName) == 0)
                return false;
        }
        return true;
    };
    m_flatFiles.reserve(std::size_t(count));
    m_root.m_names.reserve(int(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = rawNames[std::size_t(i)];
        const QString name = rawName ? QString::fromLatin1(rawName) : QString();
        m_flatFiles.emplace_back(name, zip_uint64_t(i));
        if (rawName && isFirst(i))
            m_root.m_names.append(name);
    }
    m_root.m_flat = this;
    return true;
}

const ZipFile *ZipReader::flatFile(const QString &name) const
{
    // Only ASCII names are kept flat, so no other text is among them; nor is one with a
    // NUL, which would end the C string early.
    char small[128];
    QByteArray large;
    const int size = name.size();
    char *bytes = small;
    if (size >= int(sizeof(small))) {
        large.resize(size + 1);
        bytes = large.data();
    }
    const QChar *chars = name.constData();
    for (int i = 0; i < size; ++i) {
        const ushort c = chars[i].unicode();
        if (c == 0 || c >= 0x80)
            return nullptr;
        bytes[i] = char(c);
    }
    bytes[size] = '\0';
    const zip_int64_t index = zip_name_locate(m_archive->handle.get(), bytes, 0);
    return index >= 0 && std::uint64_t(index) < m_flatFiles.size() ? &m_flatFiles[std::size_t(index)] : nullptr;
}

const ZipDirectory *ZipReader::rootDirectory() const
{
    return &m_root;
}

std::unique_ptr<QIODevice> ZipReader::createDevice(const ZipFile *file) const
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(fileContent(file));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

QByteArray ZipReader::fileContent(const ZipFile *file, qint64 limit, Read *result) const
{
    Read ignored;
    Read *read = result ? result : &ignored;
    *read = Read::Failed;
    if (!file || !m_archive)
        return QByteArray();
    return readContent(file->index(), zip_uint64_t(std::clamp<qint64>(limit, 1, MaxContentSize)), nullptr, read);
}

QByteArray ZipReader::fileContent(const ZipFile *file, ContentLimit limit, Read *result) const
{
    Read ignored;
    Read *read = result ? result : &ignored;
    *read = Read::Failed;
    if (!file || !m_archive || !limit)
        return QByteArray();
    return readContent(file->index(), zip_uint64_t(MaxContentSize), limit, read);
}

QByteArray ZipReader::readContent(std::uint64_t index, std::uint64_t cap, ContentLimit judge, Read *result) const
{
    zip_t *archive = m_archive->handle.get();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0)
        return QByteArray();
    // Passes are stored or deflated. libzip inflates bzip2 as well, at a tenth of the
    // speed, and 400 bytes of it to 64 MiB: no pass needs that of a reader.
    if (!(st.valid & ZIP_STAT_COMP_METHOD) || (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
        return QByteArray();
    const bool sized = st.valid & ZIP_STAT_SIZE;
    if (sized && st.size > cap) {
        *result = Read::TooLarge;
        return QByteArray();
    }

    zip_error_clear(archive);
    FilePtr file(zip_fopen_index(archive, index, 0));
    if (!file) {
        throwIfOutOfMemory(zip_get_error(archive));
        return QByteArray(); // encrypted, unknown method, bad local header
    }

    QByteArray content;
    qint64 used = 0;
    // Reads into content up to its size; false when inflating fails. At the end of the
    // entry, libzip has checked its CRC.
    bool atEnd = false;
    const auto fill = [&] {
        while (used < content.size()) {
            const zip_int64_t got = zip_fread(file.get(), content.data() + used, zip_uint64_t(content.size() - used));
            if (got < 0) {
                throwIfOutOfMemory(zip_file_get_error(file.get()));
                return false;
            }
            if (got == 0) {
                atEnd = true;
                break;
            }
            used += got;
        }
        return true;
    };

    // The head first, four times more of it each time the judge cannot tell yet, and
    // nothing more once it has refused the file or the file is longer than it allows.
    if (judge) {
        for (qint64 head = HeadSize;; head = std::min<qint64>(head * 4, qint64(cap) + 1)) {
            content.resize(int(head));
            if (!fill())
                return QByteArray();
            const qint64 verdict = judge(QByteArray::fromRawData(content.constData(), int(used)), atEnd);
            if (verdict == 0 || (verdict < 0 && (atEnd || used > qint64(cap)))) {
                *result = Read::Refused;
                return QByteArray();
            }
            if (verdict > 0) {
                cap = std::min(cap, zip_uint64_t(verdict));
                break;
            }
        }
        if (used > qint64(cap) || (sized && st.size > cap)) {
            *result = Read::TooLarge;
            return QByteArray();
        }
    }

    bool ok = true;
    if (!atEnd) {
        zip_uint64_t hint = sized ? st.size : cap;
        if (st.valid & ZIP_STAT_COMP_SIZE)
            hint = std::min(hint, st.comp_size > cap / MaxExpansion ? cap : st.comp_size * MaxExpansion);
        hint = std::min(std::max<zip_uint64_t>(hint, 1), cap);
        content.resize(int(std::max<qint64>(used, qint64(hint))));
        for (;;) {
            if (used == content.size()) {
                // Full. Most entries are exactly as long as they declare, so look one byte
                // ahead before growing; reading to the end is also what makes libzip check
                // the CRC. At the cap the entry is fine only if nothing follows.
                char probe;
                const zip_int64_t more = zip_fread(file.get(), &probe, 1);
                if (more > 0 && used >= qint64(cap)) {
                    *result = Read::TooLarge;
                    return QByteArray();
                }
                if (more < 0)
                    throwIfOutOfMemory(zip_file_get_error(file.get()));
                if (more <= 0) {
                    ok = more == 0;
                    break;
                }
                content.resize(int(std::min<qint64>(used * 2, qint64(cap))));
                content[int(used++)] = probe;
                continue;
            }
            const zip_int64_t got = zip_fread(file.get(), content.data() + used, zip_uint64_t(content.size() - used));
            if (got < 0) {
                throwIfOutOfMemory(zip_file_get_error(file.get()));
                ok = false;
                break;
            }
            if (got == 0)
                break;
            used += got;
        }
    }
    if (zip_fclose(file.release()) != 0)
        ok = false;
    if (!ok)
        return QByteArray();
    content.resize(int(used));
    *result = Read::Whole;
    return content;
}

std::vector<ZipFile> ZipReader::allFiles() const
{
    std::vector<ZipFile> files;
    if (!m_archive)
        return files;
    zip_t *archive = m_archive->handle.get();
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Decoded as the directory tree decodes them, so that both name a file alike.
        const char *rawName = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName) {
            throwIfOutOfMemory(zip_get_error(archive));
            continue;
        }
        const QString name = QString::fromUtf8(rawName);
        if (!name.endsWith(QLatin1Char('/')))
            files.emplace_back(name, zip_uint64_t(i));
    }
    return files;
}

ZipReader::Read ZipReader::streamContent(const ZipFile *file, qint64 limit,
                                         const std::function<void(const char *, qint64)> &sink, qint64 *inflated) const
{
    *inflated = 0;
    if (!file || !m_archive || limit < 0)
        return Read::Failed;
    zip_t *archive = m_archive->handle.get();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, file->index(), 0, &st) != 0)
        return Read::Failed;
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limit))
        return Read::TooLarge;
    zip_error_clear(archive);
    FilePtr entry(zip_fopen_index(archive, file->index(), 0));
    if (!entry) {
        throwIfOutOfMemory(zip_get_error(archive));
        return Read::Failed;
    }
    // Reading to the end is what makes libzip check the CRC; one byte past the limit is all
    // it takes to know that an entry is over it.
    char piece[32 * 1024];
    for (;;) {
        const zip_uint64_t room = zip_uint64_t(std::min<qint64>(qint64(sizeof(piece)), limit - *inflated + 1));
        const zip_int64_t got = zip_fread(entry.get(), piece, room);
        if (got < 0) {
            throwIfOutOfMemory(zip_file_get_error(entry.get()));
            return Read::Failed;
        }
        if (got == 0)
            break;
        *inflated += got;
        if (*inflated > limit)
            return Read::TooLarge;
        sink(piece, qint64(got));
    }
    return zip_fclose(entry.release()) == 0 ? Read::Whole : Read::Failed;
}

} // namespace Tolvane
