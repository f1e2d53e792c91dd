// QtQuickTest suites over the QML module as an application imports it: the build tree's
// module directory, or, with TOLVANE_QML_INSTALLED set, whatever QML2_IMPORT_PATH names
// (the install test runs the suite over the installed module). The C++ here only makes
// the packages and scans the symbols; the suites in tst_*.qml do the rest.

#include "symbolreader.h"
#include "messagelog.h"
#include "zipbuilder.h"
#if TOLVANE_TEST_UPDATES
#include "httpserver.h"
#endif

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickImageProvider>
#include <QtQuickTest/quicktest.h>

#include <memory>

namespace {

const char boardingJson[] = R"json({
    "formatVersion": 1,
    "description": "Train to Lund",
    "organizationName": "Regional Rail",
    "serialNumber": "T-1",
    "relevantDates": [
        {"startDate": "2024-05-01T10:00:00+02:00", "endDate": "2024-05-01T12:30:00+02:00"},
        {"relevantDate": "2024-06-01T08:00:00Z"}
    ],
    "barcodes": [
        {"format": "PKBarcodeFormatQR", "message": "M-1 \u00fc", "messageEncoding": "iso-8859-1", "altText": "one"},
        {"format": "PKBarcodeFormatPDF417", "message": "Ticket \u20ac 12", "messageEncoding": "utf-8"},
        {"format": "PKBarcodeFormatAztec", "message": "AZ/7", "messageEncoding": "iso-8859-1"},
        {"format": "PKBarcodeFormatCode128", "message": "12345678", "messageEncoding": "iso-8859-1"},
        {"format": "PKBarcodeFormatEAN13", "message": "4006381333931", "messageEncoding": "iso-8859-1"}
    ],
    "boardingPass": {"transitType": "PKTransitTypeTrain",
                     "primaryFields": [{"key": "from", "label": "From", "value": "Malm\u00f6"}]}
})json";

// What a wallet takes from a pass beyond the classic keys: its semantic tags, the newer
// root keys, the events to come, a field's own tags. (No "//" in it: moc would take the
// rest of the line for a comment, and lose the classes below.)
const char semanticJson[] = R"json({
    "formatVersion": 1, "description": "Festival", "teamIdentifier": "T3AM",
    "sharingProhibited": true, "preferredStyleSchemes": ["posterEventTicket", "eventTicket", 7],
    "eventLogoText": "Summer", "footerBackgroundColor": "rgb(10, 20, 30)",
    "appLaunchURL": "festival:ticket/7", "associatedStoreIdentifiers": [123456789, "x", 9007199254740992, 9007199254740994],
    "userInfo": {"tier": "gold", "visits": 3}, "nfc": {"message": "secret", "encryptionPublicKey": "K"},
    "semantics": {"eventName": "South Bay Jazz", "venueName": "The Stadium",
                  "venueLocation": {"latitude": 51.5, "longitude": 0.2},
                  "seats": [{"seatSection": "100", "seatRow": "3", "seatNumber": "5"}]},
    "upcomingPassInformation": [
        {"identifier": "n2", "name": "Second night", "type": "event", "isActive": true,
         "dateInformation": {"date": "2025-11-09T22:00:00Z"}, "semantics": {"venueName": "Hall B"}},
        "not an entry"
    ],
    "eventTicket": {"primaryFields": [{"key": "act", "label": "Act", "value": "Maduk",
                                       "semantics": {"performerNames": ["Maduk"]}}]}
})json";

const char couponJson[]
    = R"json({"formatVersion": 1, "description": "Soup", "relevantDate": "2024-07-01T09:15:00Z", "coupon": {}})json";

QByteArray notAPicture()
{
    return QByteArray("not a picture");
}

} // namespace

/** The packages of the suites, written once into a folder of their own. */
class Fixtures : public QObject
{
    Q_OBJECT
public:
    Fixtures()
    {
        write(QStringLiteral("boarding"),
              passPackage(boardingJson,
                          {
                              // Distinct sizes tell which file was read.
                              {QStringLiteral("logo.png"), pngBytes(20, 10)},
                              {QStringLiteral("logo@2x.png"), pngBytes(40, 20)},
                              {QStringLiteral("logo@3x.png"), pngBytes(63, 31)},
                              {QStringLiteral("icon.png"), pngBytes(29, 29)},
                              {QStringLiteral("strip@2x.png"), pngBytes(100, 40)},
                              {QStringLiteral("footer.png"), notAPicture()},
                          }));
        write(QStringLiteral("coupon"), passPackage(couponJson, {{QStringLiteral("logo.png"), pngBytes(7, 5)}}));
        write(QStringLiteral("semantic"), passPackage(semanticJson));
        write(QStringLiteral("broken"), passPackage(R"({"formatVersion": 1, "coupon": {)"));
        write(QStringLiteral("newer"), passPackage(R"({"formatVersion": 2, "coupon": {}})"));
        write(QStringLiteral("styleless"), passPackage(R"({"formatVersion": 1})"));
        ZipBuilder noPassJson;
        noPassJson.addFile(QStringLiteral("other.json"), "{}");
        write(QStringLiteral("nopassjson"), noPassJson.build());
        write(QStringLiteral("notzip"), QByteArray("PK but not really a ZIP archive"));
        // A manifest whose hash of pass.json is not pass.json's.
        write(QStringLiteral("tampered"),
              passPackage(couponJson,
                          {{QStringLiteral("manifest.json"),
                            QByteArray(R"({"pass.json": "0000000000000000000000000000000000000000"})")}}));
        write(QStringLiteral("empty"), QByteArray());
    }

    /** The file URL of a package above, or of a file that does not exist. */
    Q_INVOKABLE QUrl url(const QString &name) const
    {
        return QUrl::fromLocalFile(m_dir.filePath(name + QStringLiteral(".pkpass")));
    }

    /** The URL of a package of the corpus; empty when the corpus is not on this machine. */
    Q_INVOKABLE QUrl corpusUrl(const QString &name) const
    {
        const QString path = QDir(QStringLiteral(TOLVANE_CORPUS_DIR)).filePath(name);
        return QFileInfo::exists(path) ? QUrl::fromLocalFile(path) : QUrl();
    }

private:
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name + QStringLiteral(".pkpass")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixtures");
    }

    QTemporaryDir m_dir;
};

/** Asks the module's image provider for a URL, as Qt Quick does, and reads what it gives. */
class Scanner : public QObject
{
    Q_OBJECT
public:
    void setEngine(QQmlEngine *engine) { m_engine = engine; }

    /** {width, height} of the image, or {} for a URL that is not the provider's. */
    Q_INVOKABLE QVariantMap image(const QString &url) const
    {
        const QImage image = request(url);
        if (image.isNull())
            return QVariantMap();
        return QVariantMap{{QStringLiteral("width"), image.width()}, {QStringLiteral("height"), image.height()}};
    }

    /** The symbol at the URL as a scanner reads it: {valid, format, hex} of its bytes. */
    Q_INVOKABLE QVariantMap scan(const QString &url) const
    {
        const QImage image = request(url);
        const Decoded decoded = image.isNull() || image.size() == QSize(1, 1) ? Decoded() : decode(image);
        return QVariantMap{{QStringLiteral("valid"), decoded.valid},
                           {QStringLiteral("format"), int(decoded.format)},
                           {QStringLiteral("hex"), QString::fromLatin1(decoded.bytes.toHex(' '))},
                           {QStringLiteral("width"), image.width()},
                           {QStringLiteral("height"), image.height()}};
    }

    /** The bytes of a text in an encoding, as hex, to compare with scan(). */
    Q_INVOKABLE QString utf8Hex(const QString &text) const { return QString::fromLatin1(text.toUtf8().toHex(' ')); }
    Q_INVOKABLE QString latin1Hex(const QString &text) const { return QString::fromLatin1(text.toLatin1().toHex(' ')); }

private:
    QImage request(const QString &url) const
    {
        const QString prefix = QStringLiteral("image://tolvane/");
        if (!m_engine || !url.startsWith(prefix))
            return QImage();
        auto *provider = dynamic_cast<QQuickImageProvider *>(m_engine->imageProvider(QStringLiteral("tolvane")));
        if (!provider)
            return QImage();
        QSize size;
        return provider->requestImage(url.mid(prefix.size()), &size, QSize());
    }

    QQmlEngine *m_engine = nullptr;
};

#if TOLVANE_TEST_UPDATES
/** A pass's web service on 127.0.0.1 for the PassUpdater suite, and the passes it serves. */
class WebService : public QObject
{
    Q_OBJECT
public:
    WebService()
    {
        if (!m_server.start())
            qFatal("cannot start the web service");
    }

    /** The file URL of a version of the fixture's pass whose gate is gate. */
    Q_INVOKABLE QUrl pass(const QString &gate)
    {
        const QString path = m_dir.filePath(gate + QStringLiteral(".pkpass"));
        QFile file(path);
        const QByteArray bytes = package(gate);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixtures");
        return QUrl::fromLocalFile(path);
    }
    /** A file URL nothing is written to yet. */
    Q_INVOKABLE QUrl scratch(const QString &name) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }

    /** Every request is answered with status, the version of gate when given, and Last-Modified when given. */
    Q_INVOKABLE void answer(int status, const QString &gate = QString(), const QString &lastModified = QString())
    {
        TestHttpServer::Response response;
        response.status = status;
        if (!gate.isEmpty())
            response.body = package(gate);
        if (!lastModified.isEmpty())
            response.headers.append({"Last-Modified", lastModified.toLatin1()});
        m_server.setResponse(response);
    }
    /** Every request is left unanswered. */
    Q_INVOKABLE void stall()
    {
        TestHttpServer::Response response;
        response.stall = true;
        m_server.setResponse(response);
    }
    Q_INVOKABLE int requestCount() const { return m_server.requests().size(); }
    Q_INVOKABLE QString lastIfModifiedSince() const
    {
        return m_server.requests().isEmpty()
            ? QString()
            : QString::fromLatin1(m_server.requests().last().header("If-Modified-Since"));
    }

private:
    QByteArray package(const QString &gate) const
    {
        QByteArray json = R"({"formatVersion": 1, "passTypeIdentifier": "pass.example", "serialNumber": "S1",
            "webServiceURL": "@URL@", "authenticationToken": "qml-token",
            "boardingPass": {"transitType": "PKTransitTypeAir", "primaryFields": [
                {"key": "gate", "label": "Gate", "value": "@GATE@", "changeMessage": "Gate changed to %@"}]}})";
        return passPackage(json.replace("@URL@", m_server.url(QStringLiteral("/wallet/")).toEncoded())
                               .replace("@GATE@", gate.toUtf8()));
    }

    TestHttpServer m_server;
    QTemporaryDir m_dir;
};
#endif

class Setup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        if (qEnvironmentVariableIsEmpty("TOLVANE_QML_INSTALLED"))
            engine->addImportPath(QStringLiteral(TOLVANE_QML_IMPORT_DIR));
        m_scanner.setEngine(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fixtures"), &m_fixtures);
        engine->rootContext()->setContextProperty(QStringLiteral("scanner"), &m_scanner);
        engine->rootContext()->setContextProperty(QStringLiteral("messageLog"), &m_log);
#if TOLVANE_TEST_UPDATES
        // Made here, once the application is: a server made before it would never hear of a connection.
        if (!m_webService)
            m_webService = std::make_unique<WebService>();
        engine->rootContext()->setContextProperty(QStringLiteral("webService"), m_webService.get());
#endif
        engine->rootContext()->setContextProperty(QStringLiteral("drawsBarcodes"), bool(TOLVANE_QML_BARCODES));
        // Debian 12's zxing-cpp 1.4 on 32-bit ARM writes PDF417 symbols of runs of bytes above
        // 0x7F wrongly; the module's read-back check must then hold the symbol back.
        const bool arm32 = QSysInfo::buildCpuArchitecture() == QLatin1String("arm");
        engine->rootContext()->setContextProperty(QStringLiteral("miswritesPdf417Bytes"), arm32);
    }

private:
    Fixtures m_fixtures;
    Scanner m_scanner;
    MessageLog m_log;
#if TOLVANE_TEST_UPDATES
    std::unique_ptr<WebService> m_webService;
#endif
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qmlmodule, Setup)

#include "tst_qmlmodule.moc"
