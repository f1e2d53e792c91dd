#ifndef TOLVANE_QML_DECLARATIVEPASSLOADER_H
#define TOLVANE_QML_DECLARATIVEPASSLOADER_H

#include <tolvane/authenticity.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtQml/QQmlParserStatus>

namespace TolvaneQml {

/**
 * PassLoader in QML: loads the pass package at `source` (a local file or a resource) and
 * holds the pass while it is the source. The pass belongs to the loader; a new source, or
 * the loader's end, deletes it.
 *
 *     PassLoader { id: loader; source: fileDialog.fileUrl }
 *     Text { text: loader.pass ? loader.pass.description : loader.errorString }
 *     Image { source: loader.pass ? loader.imageUrl("logo", Screen.devicePixelRatio) : "" }
 */
class DeclarativePassLoader : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    /** Without the wallet's options: the package is read as Pass::fromFile() reads it. */
    Q_PROPERTY(bool strict READ isStrict WRITE setStrict NOTIFY strictChanged)
    Q_PROPERTY(Tolvane::Pass *pass READ pass NOTIFY passChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    /**
     * Why the source was refused: a code of the library's PassLoader::Error, which QML names
     * as LoadError (LoadError.FileOpenError, ...). A source that is neither a local file nor
     * a resource cannot be opened: FileOpenError, with a sentence that names it.
     */
    Q_PROPERTY(Tolvane::PassLoader::Error error READ error NOTIFY statusChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY statusChanged)
    /** What the pass's image URLs carry; empty while there is no pass. */
    Q_PROPERTY(QString passId READ passId NOTIFY passChanged)
    /**
     * Whether the pass is what its issuer signed, by the library's default trust (Apple's
     * roots). Checked when first read, since that reads every file of the package, and
     * kept until the pass changes; its verdict is Unverified while there is no pass.
     */
    Q_PROPERTY(Tolvane::Authenticity authenticity READ authenticity NOTIFY passChanged)

public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit DeclarativePassLoader(QObject *parent = nullptr);
    ~DeclarativePassLoader() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    bool isStrict() const { return m_strict; }
    void setStrict(bool strict);
    Tolvane::Pass *pass() const { return m_pass; }
    Status status() const { return m_status; }
    Tolvane::PassLoader::Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    QString passId() const { return m_passId; }
    Tolvane::Authenticity authenticity() const;

    /**
     * The URL of the pass's image `name` ("logo", ...) for a screen of this device pixel
     * ratio, rounded up to whole pixels per point, from 1 to 4; empty without a pass, and
     * for a ratio that is no finite number. A call reads no property, so a binding follows
     * a new pass only when it reads `pass` itself:
     * `source: loader.pass ? loader.imageUrl("logo", Screen.devicePixelRatio) : ""`.
     */
    Q_INVOKABLE QString imageUrl(const QString &name, qreal devicePixelRatio = 1) const;
    /**
     * The URL of a barcode's symbol fitted into width x height device pixels. The barcode
     * is one of pass.barcodes, or its index there (a fraction rounded to the nearest). Empty
     * when the pass has no such barcode.
     */
    Q_INVOKABLE QString barcodeUrl(const QVariant &barcode, int width, int height) const;

    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void sourceChanged();
    void strictChanged();
    void passChanged();
    void statusChanged();

private:
    void load();
    void loadSource();
    QString makeImageUrl(const QString &name, qreal devicePixelRatio) const;
    QString makeBarcodeUrl(const QVariant &barcode, int width, int height) const;
    void release();
    void setStatus(Status status, Tolvane::PassLoader::Error error = Tolvane::PassLoader::NoError,
                   const QString &errorString = QString());

    QUrl m_source;
    bool m_strict = false;
    bool m_complete = true;
    Tolvane::Pass *m_pass = nullptr;
    QString m_passId;
    Status m_status = Null;
    Tolvane::PassLoader::Error m_error = Tolvane::PassLoader::NoError;
    QString m_errorString;
};

} // namespace TolvaneQml

#endif // TOLVANE_QML_DECLARATIVEPASSLOADER_H
