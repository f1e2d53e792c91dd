#ifndef TOLVANE_TESTS_ZIPBUILDER_H
#define TOLVANE_TESTS_ZIPBUILDER_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtGui/QColor>

#include <optional>

/**
 * Writes ZIP archives byte by byte, so that a test can make any archive it needs,
 * honest or lying: every header field an entry carries can be overridden.
 */
class ZipBuilder
{
public:
    /** Bzip2 is what some ZIP tools write, and libzip reads; no pass generator writes it. */
    enum Method : quint16 { Stored = 0, Deflated = 8, Bzip2 = 12 };

    struct Entry
    {
        QByteArray name;
        QByteArray data; // uncompressed content
        quint16 method = Deflated;
        quint16 flags = 0;                       // general purpose bits; 1 claims encryption
        std::optional<QByteArray> payload;       // the bytes stored, instead of compressing data
        std::optional<quint32> crc;              // instead of the CRC of data
        std::optional<quint32> uncompressedSize; // instead of data's size
    };

    /** Adds a file; returns it so that a test can make it lie. */
    Entry &addFile(const QString &name, const QByteArray &data, Method method = Deflated);
    /** Adds an explicit directory entry ("de.lproj/" for "de.lproj"). */
    Entry &addDirectory(const QString &name);
    /** Adds a deflated file of count zero bytes without holding them in memory. */
    Entry &addZeros(const QString &name, qint64 count);

    QByteArray build() const;

    static QByteArray rawDeflate(const QByteArray &data);
    /** The bzip2 stream of the data, as libzip writes it into an entry. */
    static QByteArray bzip2(const QByteArray &data);
    static quint32 crc32(const QByteArray &data);

private:
    QVector<Entry> m_entries;
};

/** Little-endian fields of ZIP headers, for tests that write records by hand. */
void put16(QByteArray &out, quint16 v);
void put32(QByteArray &out, quint32 v);

/** A package holding pass.json and the given files, all deflated. */
QByteArray passPackage(const QByteArray &passJson, const QVector<QPair<QString, QByteArray>> &files = {});

/** PNG bytes of a solid image; distinct sizes (or colours) tell which file was read. */
QByteArray pngBytes(int width, int height, const QColor &colour = Qt::darkCyan);

#endif // TOLVANE_TESTS_ZIPBUILDER_H
