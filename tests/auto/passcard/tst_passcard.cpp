// The QtQuickTest suites of the module's PassCard (card/tst_*.qml), importing the module
// as an application does: the build tree's, or with TOLVANE_QML_INSTALLED set whatever
// QML2_IMPORT_PATH (QML_IMPORT_PATH) names. The C++ here makes the packages, reads the
// card's items and pictures as a person would, and keeps the messages; Qt Quick's
// software renderer draws, so that no display is needed.

#include "passfixtures.h"
#include "messagelog.h"
#include "zipbuilder.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuickTest/quicktest.h>

#include <memory>

namespace {

// The sentence has seven words, and one more repeat than the division gives is added, so the text
// never falls short: 60 words give 60 / 7 + 1 = 9 sentences, 63 words. Zero still gives one
// sentence.
QString longText(int words)
{
    return QStringLiteral("Terms and conditions apply to every journey. ").repeated(words / 7 + 1);
}

// The packages of the suites. Written here rather than in the class, whose body moc reads.
void writeFixtures(const QDir &dir)
{
    // Packs the JSON and the files into name.pkpass in dir. A file that cannot be opened or is
    // written short ends the whole run through qFatal, since every suite that uses the package
    // would otherwise fail for a reason that has nothing to do with the card.
    const auto write
        = [&dir](const QString &name, const QByteArray &json, const QVector<QPair<QString, QByteArray>> &files = {}) {
              const QByteArray bytes = passPackage(json, files);
              QFile file(dir.filePath(name + QStringLiteral(".pkpass")));
              if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                  qFatal("cannot write the fixtures");
          };
    const QByteArray logo = pngBytes(60, 20, QColor(250, 200, 0));
    // Twice the pixels of the plain logo in the same colour, so the two differ only in sourceSize,
    // which Looks::items() reports, and not in what a pixel shows.
    const QByteArray logo2x = pngBytes(120, 40, QColor(250, 200, 0));
    // The fullest of the packages: every group of fields has an entry, and there are a location, a
    // barcode with a text of its own, a logo in two densities and a footer in a magenta that no
    // other picture here uses.
    write(QStringLiteral("boarding"), R"json({
        "formatVersion": 1, "serialNumber": "B-1", "organizationName": "Tolvane Air", "description": "Flight",
        "backgroundColor": "rgb(20, 60, 110)", "foregroundColor": "rgb(255, 255, 255)",
        "labelColor": "rgb(160, 205, 250)", "logoText": "Tolvane Air",
        "barcodes": [{"format": "PKBarcodeFormatQR", "message": "B-1 OSL-BER", "messageEncoding": "iso-8859-1",
                      "altText": "B-1"}],
        "locations": [{"latitude": 60.1939, "longitude": 11.1004, "relevantText": "Gardermoen"}],
        "boardingPass": {"transitType": "PKTransitTypeAir",
            "headerFields": [{"key": "gate", "label": "Gate", "value": "B12"}],
            "primaryFields": [{"key": "from", "label": "Oslo", "value": "OSL"},
                              {"key": "to", "label": "Berlin", "value": "BER"}],
            "secondaryFields": [{"key": "name", "label": "Passenger", "value": "Ada Sample"}],
            "auxiliaryFields": [{"key": "seat", "label": "Seat", "value": "14A"}],
            "backFields": [{"key": "about", "label": "About", "value": "A pass made for the suite."}]}})json",
          {{QStringLiteral("logo.png"), logo},
           {QStringLiteral("logo@2x.png"), logo2x},
           {QStringLiteral("footer.png"), pngBytes(200, 15, QColor(255, 0, 255))}});
    // The foreground suits the light background but not the strip: rgb(20, 20, 20) on the strip's
    // rgb(30, 30, 40) could hardly be read. No label colour is given.
    write(QStringLiteral("coupon"), R"json({
        "formatVersion": 1, "serialNumber": "C-1", "organizationName": "Soup", "description": "Coupon",
        "backgroundColor": "rgb(240, 240, 230)", "foregroundColor": "rgb(20, 20, 20)",
        "barcodes": [{"format": "PKBarcodeFormatPDF417", "message": "C-1", "messageEncoding": "iso-8859-1"}],
        "coupon": {"primaryFields": [{"key": "offer", "label": "Offer", "value": "Half price"}],
                   "secondaryFields": [{"key": "until", "label": "Until", "value": "Sunday"}]}})json",
          {{QStringLiteral("logo.png"), logo}, {QStringLiteral("strip.png"), pngBytes(320, 110, QColor(30, 30, 40))}});
    // Names no colours at all, so the pass itself offers only its background picture to go by.
    write(QStringLiteral("event"), R"json({
        "formatVersion": 1, "serialNumber": "E-1", "organizationName": "Hall", "description": "Concert",
        "barcodes": [{"format": "PKBarcodeFormatAztec", "message": "E-1", "messageEncoding": "iso-8859-1"}],
        "eventTicket": {"primaryFields": [{"key": "event", "label": "Event", "value": "Night concert"}],
                        "secondaryFields": [{"key": "door", "label": "Door", "value": "North"}]}})json",
          {{QStringLiteral("background.png"), pngBytes(180, 220, QColor(200, 40, 40))},
           {QStringLiteral("thumbnail.png"), pngBytes(90, 90, QColor(0, 128, 128))}});
    // The expiration date is long past, so the pass counts as expired whenever the suites run. It
    // gives a light background but no foreground colour.
    write(QStringLiteral("generic"), R"json({
        "formatVersion": 1, "serialNumber": "G-1", "organizationName": "Club", "description": "Member",
        "expirationDate": "2001-01-01T00:00:00Z", "backgroundColor": "rgb(250, 250, 250)",
        "barcodes": [{"format": "PKBarcodeFormatQR", "message": "G-1", "messageEncoding": "iso-8859-1"}],
        "generic": {"primaryFields": [{"key": "name", "label": "Member", "value": "Zoe Wiese"}],
                    "auxiliaryFields": [{"key": "level", "label": "Level", "value": "Gold"}]}})json",
          {{QStringLiteral("thumbnail.png"), pngBytes(60, 60, QColor(0, 128, 128))}});
    // Voided, and with a number instead of a string as the value of its header field. The light
    // foreground suits both the background and the dark strip.
    write(QStringLiteral("store"), R"json({
        "formatVersion": 1, "serialNumber": "S-1", "organizationName": "Shop", "description": "Store card",
        "voided": true, "backgroundColor": "rgb(60, 60, 70)", "foregroundColor": "rgb(250, 250, 250)",
        "barcodes": [{"format": "PKBarcodeFormatCode128", "message": "S-4711", "messageEncoding": "iso-8859-1"}],
        "storeCard": {"headerFields": [{"key": "points", "label": "Points", "value": 120}],
                      "primaryFields": [{"key": "balance", "label": "Balance", "value": "12.50"}]}})json",
          {{QStringLiteral("strip.png"), pngBytes(320, 120, QColor(25, 25, 35))}});
    write(QStringLiteral("undrawable"), R"json({
        "formatVersion": 1, "organizationName": "Shop",
        "barcodes": [{"format": "PKBarcodeFormatCode128", "message": "Zo\u00eb \u20ac",
                      "messageEncoding": "utf-8", "altText": "Zoe"}],
        "generic": {"primaryFields": [{"key": "a", "label": "A", "value": "1"}]}})json");
    // The boarding pass has a transit type but no fields: the flight, airports, gate, times and
    // passenger are found only under semantics. The flight number is a number, not a string.
    write(QStringLiteral("semantic"), R"json({
        "formatVersion": 1, "organizationName": "Air", "description": "Semantic",
        "semantics": {"airlineCode": "FI", "flightNumber": 533, "departureAirportCode": "MUC",
                      "departureCityName": "Munich", "destinationAirportCode": "KEF",
                      "destinationCityName": "Reykjavik", "departureGate": "A12",
                      "originalBoardingDate": "2025-09-30T13:30:00Z",
                      "originalDepartureDate": "2025-09-30T14:00:00Z",
                      "passengerName": {"givenName": "John", "familyName": "Doe"},
                      "departureLocation": {"latitude": 48.35, "longitude": 11.78}},
        "boardingPass": {"transitType": "PKTransitTypeAir"}})json");

    // Forty fields of nine sentences each, 2520 words in all, make a back far longer than a card.
    // The keys count from 0 and the labels from 1, so the last is terms39 with the label "Terms,
    // part 40".
    QJsonArray backFields;
    for (int i = 0; i < 40; ++i) {
        backFields.append(QJsonObject{{QStringLiteral("key"), QStringLiteral("terms%1").arg(i)},
                                      {QStringLiteral("label"), QStringLiteral("Terms, part %1").arg(i + 1)},
                                      {QStringLiteral("value"), longText(60)}});
    }
    const QJsonObject longBack{
        {QStringLiteral("formatVersion"), 1},
        {QStringLiteral("organizationName"), QStringLiteral("Rail")},
        {QStringLiteral("description"), QStringLiteral("A ticket with long terms")},
        {QStringLiteral("generic"),
         QJsonObject{{QStringLiteral("primaryFields"),
                      QJsonArray{QJsonObject{{QStringLiteral("key"), QStringLiteral("route")},
                                             {QStringLiteral("label"), QStringLiteral("Route")},
                                             {QStringLiteral("value"), QStringLiteral("Wien - Linz")}}}},
                     {QStringLiteral("backFields"), backFields}}}};
    write(QStringLiteral("longback"), QJsonDocument(longBack).toJson(QJsonDocument::Compact));

    // Four ways for a back field to hold a link or not: a bare web address, a phone number, an
    // anchor in attributedValue that differs from the plain value, and a web address whose empty
    // dataDetectorTypes list turns detection off.
    write(QStringLiteral("links"), R"json({
        "formatVersion": 1, "organizationName": "Hall", "description": "Links",
        "locations": [{"latitude": 48.2082, "longitude": 16.3738, "relevantText": "Main entrance"}],
        "generic": {"backFields": [
            {"key": "web", "label": "Web", "value": "https://tickets.example/help"},
            {"key": "phone", "label": "Phone", "value": "+43 1 5880 0"},
            {"key": "site", "label": "Site", "value": "x",
             "attributedValue": "<a href='https://hall.example'>Our hall</a>"},
            {"key": "plain", "label": "Plain", "value": "https://plain.example",
             "dataDetectorTypes": []}]}})json");

    // The words of the card follow the language the library chose for the pass.
    write(QStringLiteral("catalogs"), R"json({
        "formatVersion": 1, "serialNumber": "L-1", "organizationName": "Club", "voided": true,
        "generic": {"headerFields": [{"key": "first", "label": "gate", "value": "A1"},
                                     {"key": "second", "label": "Seat", "value": "7"}],
                    "primaryFields": [{"key": "name", "label": "name", "value": "Dana"}]}})json",
          {{QStringLiteral("logo.png"), pngBytes(40, 40, QColor(0, 0, 200))},
           {QStringLiteral("de.lproj/pass.strings"), QByteArray("\"name\" = \"Name\";\n\"gate\" = \"Tor\";\n")},
           {QStringLiteral("he.lproj/pass.strings"), QStringLiteral("\"gate\" = \"\u05e9\u05e2\u05e8\";\n").toUtf8()}});
    // The comma after the only primary field is not allowed in strict JSON.
    write(QStringLiteral("trailing"), R"json({"formatVersion": 1, "generic": {
        "primaryFields": [{"key": "name", "label": "Name", "value": "Comma"},]}})json");
    // A manifest whose hash of pass.json is not pass.json's.
    write(QStringLiteral("tampered"), R"json({"formatVersion": 1, "organizationName": "Soup",
        "backgroundColor": "rgb(255, 255, 255)", "coupon": {}})json",
          {{QStringLiteral("manifest.json"),
            QByteArray(R"({"pass.json": "0000000000000000000000000000000000000000"})")}});
    // Every other package here has formatVersion 1.
    write(QStringLiteral("newer"), R"json({"formatVersion": 2, "coupon": {}})json");
}

} // namespace

/** The packages of the suites, written once into a folder of their own. */
class Fixtures : public QObject
{
    Q_OBJECT
public:
    // m_dir is constructed before this body runs, so the folder exists by the time the packages
    // are written into it.
    Fixtures() { writeFixtures(QDir(m_dir.path())); }

    /** The file URL of a package above, or of a file that does not exist. */
    Q_INVOKABLE QUrl url(const QString &name) const
    {
        // The ending is added here, so callers pass the bare name used in writeFixtures(), such as
        // "boarding". Nothing checks that the file exists.
        return QUrl::fromLocalFile(m_dir.filePath(name + QStringLiteral(".pkpass")));
    }

    /** The URL of a package of the corpus; empty when the corpus is not on this machine. */
    Q_INVOKABLE QUrl corpusUrl(const QString &name) const
    {
        // Unlike in url(), name is the whole file name, with its ending.
        const QString path = QDir(QStringLiteral(TOLVANE_CORPUS_DIR)).filePath(name);
        return QFileInfo::exists(path) ? QUrl::fromLocalFile(path) : QUrl();
    }

private:
    // Removes the folder and the packages when it is destroyed, so the URLs are good only as long
    // as this object lives.
    QTemporaryDir m_dir;
};

/**
 * What a person sees of a card: its texts, whether any is cut, and the picture the
 * software renderer draws of it.
 */
class Looks : public QObject
{
    Q_OBJECT
public:
    /**
     * Every visible item under root that has an object name, in the order of the tree:
     * {name, x, y, width, height (on root, in its points), text, isText, alignment (a
     * text's effective horizontal one), cut, and for an
     * image its size in pixels, sourceWidth and sourceHeight}.
     */
    Q_INVOKABLE QVariantList items(QQuickItem *root) const
    {
        // root is passed twice, as the item to start from and as the one whose coordinates the
        // list uses. If it is visible and named, it is the first entry, at 0, 0. A null root gives
        // an empty list.
        QVariantList list;
        if (root)
            collect(root, root, list);
        return list;
    }

    /** The side of the card that shows: the visible item named "front" or "back"; null without one. */
    Q_INVOKABLE QQuickItem *side(QQuickItem *card) const
    {
        // An invisible item ends the search in its branch, which is how the side turned away is
        // passed over. The search goes depth first and also tests the item it is given; should
        // both sides be visible, the first one met is returned.
        if (!card || !card->isVisible())
            return nullptr;
        if (card->objectName() == QLatin1String("front") || card->objectName() == QLatin1String("back"))
            return card;
        const QList<QQuickItem *> children = card->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = side(child))
                return found;
        }
        return nullptr;
    }

    /** The colour of the picture an Item.grabToImage() took, at x, y in pixels, as "#rrggbb"; empty outside it. */
    Q_INVOKABLE QString pixel(QObject *grab, int x, int y) const
    {
        // QML hands over the grab result as a plain QObject, so the picture is read through its
        // "image" property. A null grab or one without a picture gives a null QImage, for which
        // valid() is false at any point. The name is in lower case and without alpha: the logo's
        // QColor(250, 200, 0) reads "#fac800".
        const QImage image = grab ? grab->property("image").value<QImage>() : QImage();
        return image.valid(x, y) ? QColor(image.pixel(x, y)).name() : QString();
    }

    /** The size of the picture an Item.grabToImage() took, in pixels, as {width, height}. */
    Q_INVOKABLE QVariantMap pictureSize(QObject *grab) const
    {
        // Without a picture both numbers are 0.
        const QImage image = grab ? grab->property("image").value<QImage>() : QImage();
        return {{QStringLiteral("width"), image.width()}, {QStringLiteral("height"), image.height()}};
    }

    // Applies to the whole application and stays until it is set again, so a test that turns it on
    // has to turn it off for those that follow.
    Q_INVOKABLE void setRightToLeft(bool rightToLeft) const
    {
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }

    /** The default locale, which chooses a pass's catalog ("C" for the suite's own). */
    Q_INVOKABLE void setLocale(const QString &name) const { QLocale::setDefault(QLocale(name)); }

private:
    // Appends an item before its children, which gives the order items() promises. root stays the
    // same through the whole recursion, so that all positions share one origin.
    static void collect(QQuickItem *item, QQuickItem *root, QVariantList &list)
    {
        // The children of an invisible item are invisible too, so leaving the branch here loses
        // nothing. An item with opacity 0 still counts as visible.
        if (!item->isVisible())
            return;
        // An item without a name is not listed, but its children are still searched below.
        if (!item->objectName().isEmpty()) {
            // Mapping the whole rectangle, not just its corner, takes in any scale or rotation
            // between the item and root.
            const QRectF rect = item->mapRectToItem(root, QRectF(0, 0, item->width(), item->height()));
            // Asked by class name, since the class of a Text is not in Qt Quick's public headers.
            // inherits() also accepts types derived from it in QML.
            const bool text = item->inherits("QQuickText");
            // An elided text says so itself through truncated; one that simply runs over is found
            // by comparing its content with the item's own size. Half a unit is allowed for
            // rounding: in a width of 100, content of 100.4 is not cut and content of 100.6 is.
            const bool cut = text
                && (item->property("truncated").toBool()
                    || item->property("contentWidth").toReal() > item->width() + 0.5
                    || item->property("contentHeight").toReal() > item->height() + 0.5);
            // The default QSize is invalid, so items that are not images report -1 for sourceWidth
            // and sourceHeight, not 0.
            const QSize pixels = item->inherits("QQuickImageBase") ? item->property("sourceSize").toSize() : QSize();
            // Items that lack a property give an invalid QVariant: text becomes an empty string,
            // and alignment is undefined in QML. The effective alignment is read because it
            // follows mirroring, which horizontalAlignment does not.
            list.append(QVariantMap{{QStringLiteral("name"), item->objectName()},
                                    {QStringLiteral("x"), rect.x()},
                                    {QStringLiteral("y"), rect.y()},
                                    {QStringLiteral("width"), rect.width()},
                                    {QStringLiteral("height"), rect.height()},
                                    {QStringLiteral("text"), item->property("text").toString()},
                                    {QStringLiteral("isText"), text},
                                    {QStringLiteral("alignment"), item->property("effectiveHorizontalAlignment")},
                                    {QStringLiteral("cut"), cut},
                                    {QStringLiteral("sourceWidth"), pixels.width()},
                                    {QStringLiteral("sourceHeight"), pixels.height()}});
        }
        // Children come in sibling order, not sorted by z, so the list does not tell which item is
        // drawn on top.
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, root, list);
    }
};

// Built by the test's main function before the application and the engines, and kept until the
// end. Quick Test gives each QML file a new engine, but all of them share the helpers held here,
// so a locale or layout direction set in one file carries over into the next.
class Setup : public QObject
{
    Q_OBJECT
public:
    // The backend can only be chosen before the first QQuickWindow is made. By now m_fixtures is
    // already constructed, so the packages are on disk before any suite is loaded.
    Setup()
    {
        // Pictures without a display or OpenGL.
        QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
    }

public Q_SLOTS:
    // Quick Test finds this slot by its name and signature and calls it once for each QML test
    // file, so renaming it would leave the suites without their helpers.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // Set but empty counts as not set. addImportPath() puts its folder at the front of the
        // search, so the build tree's module is found ahead of an installed one; with the variable
        // set, that folder has to stay out.
        if (qEnvironmentVariableIsEmpty("TOLVANE_QML_INSTALLED"))
            engine->addImportPath(QStringLiteral(TOLVANE_QML_IMPORT_DIR));
        // These names are the interface to the tst_*.qml files, which use them without an import,
        // so a change here has to be made there too. The engine does not take ownership of the
        // objects, so they remain usable for the next one.
        engine->rootContext()->setContextProperty(QStringLiteral("fixtures"), &m_fixtures);
        engine->rootContext()->setContextProperty(QStringLiteral("looks"), &m_looks);
        engine->rootContext()->setContextProperty(QStringLiteral("messageLog"), &m_log);
        // The build gives these two as macros; the cast makes them true or false in QML instead of
        // numbers.
        engine->rootContext()->setContextProperty(QStringLiteral("drawsBarcodes"), bool(TOLVANE_QML_BARCODES));
        engine->rootContext()->setContextProperty(QStringLiteral("hasTranslations"), bool(TOLVANE_QML_TRANSLATIONS));
    }

private:
    // Members of Setup rather than of an engine, so they outlive every engine that refers to them.
    // The folder of packages goes when Setup is destroyed, after the last suite.
    Fixtures m_fixtures;
    Looks m_looks;
    MessageLog m_log;
};

// Makes the main function, which constructs Setup and runs the QML test files under the name
// tst_passcard.
QUICK_TEST_MAIN_WITH_SETUP(tst_passcard, Setup)

#include "tst_passcard.moc"
