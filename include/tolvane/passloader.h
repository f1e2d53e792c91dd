#ifndef TOLVANE_PASSLOADER_H
#define TOLVANE_PASSLOADER_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QFlags>
#include <QtCore/QString>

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
        ReadError,               ///< reading the input failed part way
        EmptyInputError,         ///< no bytes at all
        NotZipArchiveError,      ///< the bytes are no ZIP archive
        MissingPassJsonError,    ///< no "pass.json" at the archive's root
        PassJsonSyntaxError,     ///< pass.json does not parse; errorOffset() says where
        UnsupportedVersionError, ///< "formatVersion" greater than 1
        MissingPassStyleError,   ///< none of the five pass style keys
        SizeLimitError           ///< a part of the package is over one of the library's limits
    };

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

    Error error() const;         ///< of the last load; NoError after a pass was made
    QString errorString() const; ///< a sentence for the user; empty after a pass was made
    qint64 errorOffset() const;  ///< where pass.json stops parsing; -1 for other errors

private:
    std::unique_ptr<PassLoaderPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_OPERATORS_FOR_FLAGS(Tolvane::PassLoader::Options)

#endif // TOLVANE_PASSLOADER_H
