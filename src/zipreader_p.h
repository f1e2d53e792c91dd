#ifndef TOLVANE_ZIPREADER_P_H
#define TOLVANE_ZIPREADER_P_H

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace Tolvane {

class ZipDirectory;
class ZipReader;

/** A file or directory of an archive; owned by the reader that handed it out. */
class ZipEntry
{
public:
    virtual ~ZipEntry();
    virtual bool isDirectory() const = 0;
    QString name() const { return m_name; }

protected:
    explicit ZipEntry(const QString &name) : m_name(name) { }

private:
    QString m_name;
};

/** A file: an index into the archive's central directory. */
class ZipFile final : public ZipEntry
{
public:
    ZipFile(const QString &name, std::uint64_t index) : ZipEntry(name), m_index(index) { }
    bool isDirectory() const override { return false; }
    std::uint64_t index() const { return m_index; }

private:
    std::uint64_t m_index;
};

/** A directory, made from the '/'-separated names of the archive whether or not it has an entry of its own. */
class ZipDirectory final : public ZipEntry
{
public:
    explicit ZipDirectory(const QString &name) : ZipEntry(name) { }
    bool isDirectory() const override { return true; }

    const ZipEntry *entry(const QString &name) const;  ///< null when absent
    const ZipFile *file(const QString &name) const;    ///< null when absent or a directory
    QStringList entryNames() const { return m_names; } ///< in archive order, files and directories
    /** False for the root of an archive without directories, where no entry is one. */
    bool mayHoldDirectories() const { return m_flat == nullptr; }

private:
    friend class ZipReader;
    ZipDirectory *subdirectory(const QString &name); // null when the name is taken by a file
    void addFile(const QString &name, std::uint64_t index);

    QHash<QString, ZipEntry *> m_entries;
    QStringList m_names;
    std::vector<std::unique_ptr<ZipEntry>> m_owned;
    // Set on the root of an archive without directories, whose lookups then go to the
    // archive's own table of names, and m_entries and m_owned stay empty.
    const ZipReader *m_flat = nullptr;
};

/**
 * Reads a ZIP archive through a QIODevice that stays the caller's. Everything an
 * archive claims is distrusted: a content device holds at most MaxContentSize
 * inflated bytes, and an entry that is larger, fails its CRC, is encrypted or is
 * compressed otherwise than stored or deflated (the methods pass generators write;
 * libzip would inflate bzip2 too, a few hundred bytes of it to 64 MiB, slowly) gives
 * an empty device. Of the end records near the end
 * of the device, libzip is shown only the one the reader picked, so that records
 * planted in a file's data cost nothing.
 */
class ZipReader
{
public:
    static constexpr qint64 MaxContentSize = 64 * 1024 * 1024;

    explicit ZipReader(QIODevice *device);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    /** How reading a file's content ended. */
    enum class Read {
        Whole,
        TooLarge,
        Failed,
        Refused ///< by the content limit that its first bytes give
    };

    /**
     * How long a file may be, judged by its first bytes (head; all of the file when
     * complete): the most bytes it may have, 0 to refuse it, or -1 to read on first.
     */
    using ContentLimit = qint64 (*)(const QByteArray &head, bool complete);

    bool open();                               ///< read-only; false unless the device holds a readable archive
    const ZipDirectory *rootDirectory() const; ///< never null
    std::unique_ptr<QIODevice> createDevice(const ZipFile *file) const; ///< never null, open for reading
    /**
     * What createDevice() would hold, without the device: the loader reads files whole.
     * A file of more than limit bytes (limit at most MaxContentSize) is read no further
     * than that and gives an empty array, as a damaged one does; result tells them apart.
     */
    QByteArray fileContent(const ZipFile *file, qint64 limit = MaxContentSize, Read *result = nullptr) const;
    /**
     * As fileContent(), for a file whose own first bytes say how long it may be: limit is
     * asked after the first HeadSize bytes, and again after more, until it decides; what
     * it refuses is inflated no further.
     */
    QByteArray fileContent(const ZipFile *file, ContentLimit limit, Read *result = nullptr) const;
    static constexpr qint64 HeadSize = 64;
    /** Whether reading the device itself has failed, in open() or since: the package is unreadable, not damaged. */
    bool deviceFailed() const { return m_deviceFailed; }

    /**
     * Every file of the archive in archive order, each named by its whole path
     * ("de.lproj/logo.png"): also those the directory tree leaves out (deeper ones, the
     * second of two entries of one name). Directory entries (names ending in '/') are not files.
     */
    std::vector<ZipFile> allFiles() const;
    /**
     * Hands the file's content to sink piece by piece as it is inflated, without holding
     * it: Whole once the end is reached and the CRC matched; TooLarge as soon as more than
     * limit bytes came; Failed when it cannot be read. *inflated counts the bytes inflated,
     * whatever the outcome: at most limit and one piece more.
     */
    Read streamContent(const ZipFile *file, qint64 limit, const std::function<void(const char *, qint64)> &sink,
                       qint64 *inflated) const;

private:
    friend class ZipDirectory;
    struct Archive; // libzip's archive handle, named only in the reader's own unit
    QByteArray readContent(std::uint64_t index, std::uint64_t limit, ContentLimit judge, Read *result) const;
    bool readTail(qint64 from, qint64 size, QByteArray *tail);
    bool openFlat();
    const ZipFile *flatFile(const QString &name) const;

    QIODevice *m_device;
    bool m_deviceFailed = false;
    std::unique_ptr<Archive> m_archive;
    ZipDirectory m_root;
    std::vector<ZipFile> m_flatFiles; // by archive index, when the root is flat
};

/**
 * How many end record signatures ("PK\5\6") begin in the size bytes at data, counted up
 * to atMost: the search the reader makes in the end of every package before libzip does.
 */
int countEndRecordSignatures(const char *data, qsizetype size, int atMost);

} // namespace Tolvane

#endif // TOLVANE_ZIPREADER_P_H
