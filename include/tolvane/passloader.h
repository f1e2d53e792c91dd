#ifndef TOLVANE_PASSLOADER_H
#define TOLVANE_PASSLOADER_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <memory>

QT_BEGIN_NAMESPACE
class QByteArray;
class QObject;
QT_END_NAMESPACE

namespace Tolvane {

class Pass;
class PassLoaderPrivate;

/**
 * Loads pass packages with options that go beyond the classic reading, and tells why the
 * last one was refused. Pass::fromFile() and Pass::fromData() are a loader without options.
 * Not a QObject: it adds nothing to the meta-objects of the passes it makes.
 */
class TOLVANE_EXPORT PassLoader
{
public:
    enum Option {
        NoOptions = 0x0,
        /** Repairs what real issuers get wrong in pass.json when the classic repair fails. */
        TolerantSyntax = 0x1,
        /** Translates "organizationName" and "description" through the catalog, as logoText is. */
        LocalizedTexts = 0x2,
        /** Looks for images in the chosen language directory before the root. */
        LocalizedImages = 0x4,
        /** Formats field values as a wallet shows them (CLDR styles, time zones, relative dates). */
        WalletFormatting = 0x8,
        /** Everything a wallet application wants. */
        WalletOptions = TolerantSyntax | LocalizedTexts | LocalizedImages | WalletFormatting
    };
    Q_DECLARE_FLAGS(Options, Option)

    enum Error {
        NoError,
        FileOpenError,           ///< the file cannot be opened
        NotRegularFileError,     ///< a directory, FIFO, socket or device
        ReadError,               ///< reading the input failed part way, or an entry cannot be inflated
        EmptyInputError,         ///< no bytes at all
        NotZipArchiveError,      ///< the bytes are no ZIP archive
        MissingPassJsonError,    ///< no "pass.json" at the archive's root
        PassJsonSyntaxError,     ///< pass.json does not parse; errorOffset() says where
        UnsupportedVersionError, ///< "formatVersion" greater than 1
        MissingPassStyleError,   ///< none of the five pass style keys
        SizeLimitError,          ///< a part of the package is over one of the library's limits
        NotSinglePassError,      ///< a bundle of passes given to load(); loadBundle() reads it
        EmptyBundleError         ///< no ".pkpass" at the bundle's root (a single pass, for one)
    };

    /** What pass.json needed before it parsed. */
    enum Repair {
        NoRepairs = 0x0,
        /** The comma between closing brackets that Pass::fromData() drops too. */
        ClassicRepair = 0x1,
        /** A comma after a value and before "}" or "]", outside strings. */
        TrailingCommas = 0x2,
        /** "//" line comments and block comments, outside strings. */
        Comments = 0x4,
        /** A UTF-8 byte-order mark; alone it needs no repair, Qt's parser skips it. */
        ByteOrderMark = 0x8,
        /** UTF-16 text of either byte order, after its byte-order mark. */
        Utf16Text = 0x10,
        /** Bytes that are not UTF-8, read as Windows-1252 (the classic repair makes U+FFFD of them). */
        Windows1252Bytes = 0x20
    };
    Q_DECLARE_FLAGS(Repairs, Repair)

    /** One ".pkpass" of a bundle, loaded exactly as if on its own. */
    struct BundleEntry
    {
        QString name;            ///< its file name at the bundle's root
        Pass *pass = nullptr;    ///< owned as load()'s result is; null when refused
        Error error = NoError;   ///< why it was refused
        QString errorString;     ///< a sentence for the user; empty when loaded
        qint64 errorOffset = -1; ///< as errorOffset()
        Repairs repairs;         ///< as repairs()
    };

    /** The most ".pkpass" files a bundle may hold; Wallet itself takes ten. */
    static constexpr int MaxBundlePasses = 100;
    /** The most bytes the passes of a bundle may have together, unpacked. */
    static constexpr qint64 MaxBundleSize = 64 * 1024 * 1024;

    PassLoader();
    explicit PassLoader(Options options);
    ~PassLoader();
    PassLoader(const PassLoader &) = delete;
    PassLoader &operator=(const PassLoader &) = delete;

    void setOptions(Options options);
    Options options() const;

    /** Null when the package is refused; error() and errorString() then say why. */
    Pass *load(const QString &fileName, QObject *parent = nullptr);
    /** Null when the package is refused. The bytes are shared, not copied. */
    Pass *loadData(const QByteArray &data, QObject *parent = nullptr);

    /**
     * The passes of a ".pkpasses" bundle in the archive's order, refused ones included; empty
     * when the bundle itself is refused, as error() then says. Members in folders are not read.
     */
    QVector<BundleEntry> loadBundle(const QString &fileName, QObject *parent = nullptr);
    /** As loadBundle(), from the bundle's bytes. */
    QVector<BundleEntry> loadBundleData(const QByteArray &data, QObject *parent = nullptr);

    Error error() const;         ///< of the last load; NoError after a pass or a bundle was read
    QString errorString() const; ///< a sentence for the user; empty after a pass was made
    qint64 errorOffset() const;  ///< the byte of pass.json where reading stopped; -1 for other errors
    Repairs repairs() const;     ///< what the last pass.json needed; NoRepairs when it parsed at once or never

private:
    std::unique_ptr<PassLoaderPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_OPERATORS_FOR_FLAGS(Tolvane::PassLoader::Options)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tolvane::PassLoader::Repairs)

#endif // TOLVANE_PASSLOADER_H
