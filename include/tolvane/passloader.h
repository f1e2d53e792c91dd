#ifndef TOLVANE_PASSLOADER_H
#define TOLVANE_PASSLOADER_H

#include <tolvane/tolvane_export.h>

#include <tolvane/pass.h>

#include <QtCore/QFlags>
#include <QtCore/QJsonParseError>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QByteArray;
QT_END_NAMESPACE

namespace Tolvane {

class PassLoaderPrivate;
class PassLoaderResultPrivate;

/**
 * Loads pass packages with options that go beyond the classic reading, and tells why the
 * last one was refused, as QImageReader does for images. Pass::fromFile() and
 * Pass::fromData() are a loader without options. A gadget, not a QObject: its enumerations'
 * names come from its meta-object, and it adds nothing to the meta-objects of the passes
 * it makes.
 */
class TOLVANE_EXPORT PassLoader
{
    Q_GADGET

public:
    /** What a load does beyond the classic reading; the values are bits. */
    enum Option {
        /** The classic reading, as Pass::fromFile() and Pass::fromData() do it. */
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
    Q_FLAG(Options)

    /** Why a package was refused; the values never change. */
    enum Error {
        NoError,                 ///< nothing was refused
        FileOpenError,           ///< the file cannot be opened
        NotRegularFileError,     ///< a directory, FIFO, socket or device
        ReadError,               ///< reading the input failed part way, or an entry cannot be inflated
        EmptyInputError,         ///< no bytes at all
        NotZipArchiveError,      ///< the bytes are no ZIP archive
        MissingPassJsonError,    ///< no "pass.json" at the archive's root
        PassJsonSyntaxError,     ///< pass.json does not parse; Result::errorOffset() says where
        UnsupportedVersionError, ///< "formatVersion" greater than 1
        MissingPassStyleError,   ///< none of the five pass style keys
        SizeLimitError,          ///< a part of the package is over one of the library's limits
        NotSinglePassError,      ///< a bundle of passes given to load(); loadBundle() reads it
        EmptyBundleError,        ///< no ".pkpass" at the bundle's root (a single pass, for one)
        OutOfMemoryError         ///< memory ran out while the package was read; it may load when tried again
    };
    Q_ENUM(Error)

    /** What pass.json needed before it parsed; the values are bits. */
    enum Repair {
        /** pass.json parsed as it is, or never got parsed. */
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
    Q_FLAG(Repairs)

    class Result;
    struct BundleEntry;

    /** The most ".pkpass" files a bundle may hold; Wallet itself takes ten. */
    static constexpr int MaxBundlePasses = 100;
    /** The most bytes the passes of a bundle may have together, unpacked. */
    static constexpr qint64 MaxBundleSize = 64 * 1024 * 1024;
    /**
     * The most bytes of pass.json the passes of a bundle may have together, and the most
     * bytes of catalogs (xx.lproj/pass.strings) they may read together: what one pass may
     * have of each. A member that would pass either is refused (SizeLimitError), and so
     * is every member after it.
     */
    static constexpr qint64 MaxBundlePassJsonSize = 1024 * 1024;
    static constexpr qint64 MaxBundleCatalogSize = 1024 * 1024; ///< see MaxBundlePassJsonSize

    /** A loader with NoOptions, which reads as Pass::fromFile() does. */
    PassLoader();
    /** A loader that reads with these options. */
    explicit PassLoader(Options options);
    ~PassLoader(); ///< the passes it made are their owners' and stay
    PassLoader(const PassLoader &) = delete;
    PassLoader &operator=(const PassLoader &) = delete;

    void setOptions(Options options); ///< for the loads that follow
    Options options() const;          ///< NoOptions unless set

    /** Null when the package is refused; result() then says why. */
    Pass *load(const QString &fileName, QObject *parent = nullptr);
    /** Null when the package is refused; result() then says why. The bytes are shared, not copied. */
    Pass *loadFromData(const QByteArray &data, QObject *parent = nullptr);

    /**
     * The passes of a ".pkpasses" bundle in the archive's order, refused ones included, each
     * owned by its entry; empty when the bundle itself is refused, as result() then says.
     * Members in folders are not read.
     */
    std::vector<BundleEntry> loadBundle(const QString &fileName);
    /** As loadBundle(), from the bundle's bytes, which are shared, not copied. */
    std::vector<BundleEntry> loadBundleFromData(const QByteArray &data);

    /** How the last load went: of a pass, or of the bundle itself (each member has its own). */
    Result result() const;
    Error error() const;         ///< result().error()
    QString errorString() const; ///< result().errorString()
    qint64 errorOffset() const;  ///< result().errorOffset()
    Repairs repairs() const;     ///< result().repairs()

private:
    std::unique_ptr<PassLoaderPrivate> d;
};

/**
 * What one load came to: why the package was refused, and what its pass.json needed before
 * it parsed. A default Result is that of a load that refused nothing. Copies share one
 * private that never changes.
 */
class TOLVANE_EXPORT PassLoader::Result
{
public:
    Result();                                        ///< NoError, as of a load that refused nothing
    Result(const Result &other) noexcept;            ///< shares the private; never allocates
    Result &operator=(const Result &other) noexcept; ///< shares the private; never allocates
    ~Result();                                       ///< the last copy frees the private

    Error error() const;         ///< NoError when a pass (or a bundle's list) was read
    QString errorString() const; ///< a sentence for the user; empty when nothing was refused
    qint64 errorOffset() const;  ///< the byte of pass.json where reading stopped; -1 for other errors
    Repairs repairs() const;     ///< NoRepairs when pass.json parsed at once, or never
    /**
     * What the first parse of pass.json, as the package holds it, stopped at: the parser's
     * error and offset; QJsonParseError::NoError with offset -1 when pass.json parsed at once
     * or was never parsed. With a pass and repairs(), it says what the repairs mended.
     */
    QJsonParseError parseError() const;

private:
    friend class PassLoaderPrivate;
    // Inline, so that no exported symbol names the private.
    explicit Result(std::shared_ptr<const PassLoaderResultPrivate> d) : d(std::move(d)) { }
    std::shared_ptr<const PassLoaderResultPrivate> d;
};

/** One ".pkpass" of a bundle, loaded exactly as if on its own. Move-only: it owns its pass. */
struct PassLoader::BundleEntry
{
    QString name;               ///< its file name at the bundle's root
    std::unique_ptr<Pass> pass; ///< null when refused
    Result result;              ///< how its load went; why it was refused
};

} // namespace Tolvane

Q_DECLARE_OPERATORS_FOR_FLAGS(Tolvane::PassLoader::Options)
Q_DECLARE_OPERATORS_FOR_FLAGS(Tolvane::PassLoader::Repairs)

#endif // TOLVANE_PASSLOADER_H
