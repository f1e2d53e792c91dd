#include <tolvane/authenticity.h>
#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/calendarevent.h>
#include <tolvane/certificate.h>
#include <tolvane/currencyamount.h>
#include <tolvane/eventdateinfo.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/manifestproblem.h>
#include <tolvane/pass.h>
#include <tolvane/passchange.h>
#include <tolvane/passloader.h>
#include <tolvane/passverifier.h>
#include <tolvane/personname.h>
#include <tolvane/relevantdate.h>
#include <tolvane/seat.h>
#include <tolvane/semantictags.h>
#include <tolvane/upcomingpassinformationentry.h>
#include <tolvane/wifinetwork.h>

#ifdef TOLVANE_OOM_QML
#include "declarativepassloader.h"
#endif

#include "failingallocator.h"
#include "stacknames.h"
#include "testpki.h"
#include "zipbuilder.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QMetaProperty>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Tolvane;

namespace {

// -- Arming -------------------------------------------------------------------------------

// Allocations made by body count, and one of them may fail: the library's calls are
// armed, and only they. What the suite itself does around them (describing an answer,
// recording a message) is not, so that an exception can only come from the library.
template<typename Body> auto inLibrary(Body &&body)
{
    struct Arm
    {
        Arm() : was(FailingAllocator::setArmed(true)) { }
        ~Arm() { FailingAllocator::setArmed(was); }
        bool was;
    } arm;
    return body();
}

// Every message, as "category: text", whatever thread or state writes it.
QStringList messages;

void recordMessage(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    const bool was = FailingAllocator::setArmed(false);
    messages << QStringLiteral("%1: %2").arg(QLatin1String(context.category ? context.category : "default"), text);
    FailingAllocator::setArmed(was);
}

// -- The packages and the values the calls are made on ------------------------------------

const QDateTime Stamp(QDate(2019, 1, 1), QTime(0, 0), Qt::UTC);
const QString PassType = QStringLiteral("pass.org.tolvane.test");
const QString Team = QStringLiteral("TOLVANE123");

using Files = QVector<QPair<QString, QByteArray>>;

// A pass that takes every road the library has: a catalog in a language directory and
// images beside it, all sections, a change message, barcodes, locations, relevant dates,
// semantics (the root's, a field's and an upcoming entry's) and the calendar they make,
// and the newer root keys.
QByteArray fullPassJson()
{
    return R"json({"formatVersion":1,"description":"d","organizationName":"o","serialNumber":"s","logoText":"Gate",
        "passTypeIdentifier":"pass.org.tolvane.test","webServiceURL":"https://example.com/ws","authenticationToken":"t",
        "relevantDate":"2019-05-01T18:30:00Z","expirationDate":"2020-01-01T00:00:00Z","voided":false,"maxDistance":50,
        "relevantDates":[{"startDate":"2019-05-01T18:00:00Z","endDate":"2019-05-01T20:00:00Z"},{"date":"2019-05-02T08:00:00Z"}],
        "backgroundColor":"rgb(1,2,3)","foregroundColor":"red","labelColor":"#00ff00","groupingIdentifier":"g",
        "barcodes":[{"format":"PKBarcodeFormatQR","message":"m","messageEncoding":"iso-8859-1","altText":"Gate"}],
        "locations":[{"latitude":1,"longitude":2,"altitude":3,"relevantText":"here"}],
        "semantics":{"flightCode":"Gate","originalDepartureDate":"2019-05-01T18:30:00Z",
          "originalBoardingDate":"2019-05-01T18:00:00Z","departureLocation":{"latitude":1,"longitude":2},
          "eventStartDateInfo":{"date":"2019-05-01T18:30:00Z","timeZone":"Europe/Berlin","unannounced":true},
          "seats":[{"seatNumber":"Gate","seatSectionColor":"red"}],"passengerName":{"givenName":"A","familyName":"B"},
          "performerNames":["Gate"],"totalPrice":{"amount":1.5,"currencyCode":"EUR"},
          "wifiAccess":[{"ssid":"w","password":"p"}],"duration":3600},
        "upcomingPassInformation":[{"identifier":"u","name":"Gate","type":"event","isActive":true,
          "dateInformation":{"date":"2019-05-02T18:30:00Z","timeZone":"Europe/Berlin"},
          "URLs":{"transferURL":"https://example.com/t"},"semantics":{"venueName":"Gate"},
          "additionalInfoFields":[{"key":"i","label":"Gate","value":"v"}],
          "backFields":[{"key":"x","label":"Gate","value":"v"}]}],
        "teamIdentifier":"TOLVANE123","preferredStyleSchemes":["boardingPass"],"associatedStoreIdentifiers":[1,2],
        "sharingProhibited":true,"eventLogoText":"Gate","footerBackgroundColor":"rgb(4,5,6)",
        "appLaunchURL":"app://open","userInfo":{"k":"v"},"nfc":{"message":"n","encryptionPublicKey":"e"},
        "boardingPass":{"transitType":"PKTransitTypeAir",
          "headerFields":[{"key":"h","label":"Gate","value":"2019-05-01T18:30:00Z","dateStyle":"PKDateStyleShort"}],
          "primaryFields":[{"key":"p","label":"Gate","value":12.5,"currencyCode":"EUR"}],
          "secondaryFields":[{"key":"s","value":"Gate","changeMessage":"Now %@","semantics":{"venueName":"Gate"},
            "textAlignment":"PKTextAlignmentRight"}],
          "auxiliaryFields":[{"key":"a","value":0.07,"numberStyle":"PKNumberStylePercent"}],
          "backFields":[{"key":"b","attributedValue":"<b>Gate</b>"}]}})json";
}

Files fullFiles()
{
    return {{QStringLiteral("pass.json"), fullPassJson()},
            {QStringLiteral("en.lproj/pass.strings"), "\"Gate\" = \"Flugsteig\";\n\"Now %@\" = \"Jetzt %@\";\n"},
            {QStringLiteral("en.lproj/logo.png"), pngBytes(5, 5)},
            {QStringLiteral("logo.png"), pngBytes(3, 3)},
            {QStringLiteral("icon@2x.png"), pngBytes(4, 4)}};
}

QByteArray packageOf(const Files &files)
{
    ZipBuilder zip;
    for (const auto &file : files)
        zip.addFile(file.first, file.second);
    return zip.build();
}

// The full pass signed by a test chain, with its manifest.
struct SignedPackage
{
    QByteArray bytes;
    QByteArray rootPem;
    QByteArray leafDer;
};

SignedPackage signedPackage()
{
    TestPki::Subject rootSubject;
    rootSubject.commonName = QStringLiteral("Tolvane Test Root");
    rootSubject.organization = QStringLiteral("Tolvane Test Authority");
    rootSubject.ca = true;
    const TestPki::Identity root = TestPki::selfSigned(rootSubject, TestPki::Key::ec());
    const TestPki::Identity leaf = TestPki::issued(TestPki::passTypeSubject(PassType, Team), TestPki::Key::ec(1), root);
    Files files = fullFiles();
    QJsonObject manifest;
    for (const auto &file : files)
        manifest.insert(file.first,
                        QString::fromLatin1(QCryptographicHash::hash(file.second, QCryptographicHash::Sha1).toHex()));
    const QByteArray manifestJson = QJsonDocument(manifest).toJson(QJsonDocument::Compact);
    TestPki::SignOptions options;
    options.signingTime = QDateTime(QDate(2024, 6, 1), QTime(8, 30), Qt::UTC);
    files.append({QStringLiteral("manifest.json"), manifestJson});
    files.append({QStringLiteral("signature"), TestPki::sign(manifestJson, leaf, options)});
    return {packageOf(files), TestPki::pem(root.der).toLatin1(), leaf.der};
}

// What the calls are made on, made before any allocation may fail.
struct Fixture
{
    QTemporaryDir dir;
    QByteArray full;
    QByteArray repaired; // parses only with the tolerant reading
    QByteArray refused;  // does not parse at all
    QByteArray bundle;
    QByteArray overBudget; // a bundle whose second member passes what one pass may parse
    SignedPackage signedBytes;
    QString fullPath, bundlePath, missingPath, signedPath;

    std::unique_ptr<Pass> pass;    // the full pass, loaded with every option
    std::unique_ptr<Pass> classic; // the same, loaded as Pass::fromData() does
    std::unique_ptr<Pass> signedPass;
    std::unique_ptr<Pass> changed; // the full pass voided, its field "s" of another value
    PassLoader refusingLoader;     // its last load refused, with a sentence and an offset
    PassVerifier verifier;         // that trusts the test root alone
    QVector<Certificate> anchors;
    QVector<Certificate> leaf;
    Certificate certificate;
    QByteArray certificateDer;
    QJsonObject fieldJson, barcodeJson, locationJson, seatJson, personJson, amountJson, wifiJson, dateInfoJson,
        tagsJson, upcomingJson;

    // One of each value, as the pass hands them out.
    Field field;
    Barcode barcode;
    Location location;
    RelevantDate date;
    SemanticTags tags;
    Seat seat;
    PersonName person;
    CurrencyAmount amount;
    WifiNetwork wifi;
    EventDateInfo dateInfo;
    UpcomingPassInformationEntry upcoming;
    QVector<CalendarEvent> events;
    CalendarEvent event;
    ManifestProblem problem;
    Authenticity authenticity;
    QVector<PassChange> changes;
    PassChange change;
};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

std::unique_ptr<Fixture> makeFixture()
{
    auto fx = std::make_unique<Fixture>();
    fx->full = packageOf(fullFiles());
    fx->repaired = passPackage(R"({"formatVersion":1,/* a comment */"description":"d","generic":{"a":[1,],},})");
    fx->refused = passPackage(R"({"formatVersion":1,"generic":{"a":[1 2]}})");
    ZipBuilder bundle;
    bundle.addFile(QStringLiteral("full.pkpass"), fx->full);
    bundle.addFile(QStringLiteral("text.pkpass"), "not a package");
    bundle.addFile(QStringLiteral("small.pkpass"),
                   passPackage(R"({"formatVersion":1,"description":"s","generic":{}})"));
    fx->bundle = bundle.build();
    const QByteArray large = R"({"formatVersion":1,"generic":{},"description":")" + QByteArray(600 * 1024, 'x') + "\"}";
    ZipBuilder overBudget;
    overBudget.addFile(QStringLiteral("first.pkpass"), passPackage(large));
    overBudget.addFile(QStringLiteral("second.pkpass"), passPackage(large));
    fx->overBudget = overBudget.build();
    fx->signedBytes = signedPackage();
    fx->fullPath = writeFile(fx->dir, QStringLiteral("full.pkpass"), fx->full);
    fx->bundlePath = writeFile(fx->dir, QStringLiteral("family.pkpasses"), fx->bundle);
    fx->missingPath = fx->dir.filePath(QStringLiteral("missing.pkpass"));
    fx->signedPath = writeFile(fx->dir, QStringLiteral("signed.pkpass"), fx->signedBytes.bytes);

    fx->pass.reset(PassLoader(PassLoader::WalletOptions).loadFromData(fx->full));
    fx->classic.reset(Pass::fromData(fx->full));
    fx->signedPass.reset(Pass::fromData(fx->signedBytes.bytes));
    Files changedFiles = fullFiles();
    changedFiles[0]
        .second.replace(R"("value":"Gate","changeMessage")", R"("value":"B7","changeMessage")")
        .replace(R"("voided":false)", R"("voided":true)");
    fx->changed.reset(PassLoader(PassLoader::WalletOptions).loadFromData(packageOf(changedFiles)));
    delete fx->refusingLoader.loadFromData(fx->refused);
    messages.clear(); // its two warnings, which the rows that load it pin
    fx->anchors = Certificate::fromData(fx->signedBytes.rootPem);
    fx->certificateDer = fx->signedBytes.leafDer;
    fx->certificate = Certificate(fx->certificateDer);
    fx->leaf = {fx->certificate};

    const QJsonObject root = QJsonDocument::fromJson(fullPassJson()).object();
    const QJsonObject style = root.value(QLatin1String("boardingPass")).toObject();
    const QJsonObject semantics = root.value(QLatin1String("semantics")).toObject();
    fx->fieldJson = style.value(QLatin1String("secondaryFields")).toArray().at(0).toObject();
    fx->barcodeJson = root.value(QLatin1String("barcodes")).toArray().at(0).toObject();
    fx->locationJson = root.value(QLatin1String("locations")).toArray().at(0).toObject();
    fx->seatJson = semantics.value(QLatin1String("seats")).toArray().at(0).toObject();
    fx->personJson = semantics.value(QLatin1String("passengerName")).toObject();
    fx->amountJson = semantics.value(QLatin1String("totalPrice")).toObject();
    fx->wifiJson = semantics.value(QLatin1String("wifiAccess")).toArray().at(0).toObject();
    fx->dateInfoJson = semantics.value(QLatin1String("eventStartDateInfo")).toObject();
    fx->tagsJson = semantics;
    fx->upcomingJson = root.value(QLatin1String("upcomingPassInformation")).toArray().at(0).toObject();

    fx->field = fx->pass->field(QStringLiteral("s"));
    fx->barcode = fx->pass->barcodes().value(0);
    fx->location = fx->pass->locations().value(0);
    fx->date = fx->pass->relevantDates().value(0);
    fx->tags = fx->pass->semantics();
    fx->seat = fx->tags.seats().value(0);
    fx->person = fx->tags.passengerName();
    fx->amount = fx->tags.totalPrice();
    fx->wifi = fx->tags.wifiAccess().value(0);
    fx->dateInfo = fx->tags.eventStartDateInfo();
    fx->upcoming = fx->pass->upcomingPassInformation().value(0);
    fx->events = CalendarEvent::fromPass(*fx->pass);
    fx->event = fx->events.value(0);
    fx->problem = ManifestProblem(QStringLiteral("de.lproj/logo.png"), ManifestProblem::NotInManifest);
    fx->verifier.setTrustAnchors(fx->anchors);
    fx->verifier.setIntermediates({});
    fx->authenticity = fx->verifier.verify(fx->signedPass.get());
    fx->changes = PassChange::compare(*fx->pass, *fx->changed);
    fx->change = fx->changes.value(0);
    return fx;
}

// -- Answers --------------------------------------------------------------------------------

// What a call gave, as lines of text: whole lists compare at once, and a difference reads.
using Answer = QStringList;

Answer show(const QVariant &value);

template<typename T> Answer show(const T &value)
{
    return show(QVariant::fromValue(value));
}

Answer show(const QString &text)
{
    return {text.isNull() ? QStringLiteral("(null)") : text};
}

Answer show(const QByteArray &bytes)
{
    return {QStringLiteral("%1 bytes %2")
                .arg(bytes.size())
                .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()))};
}

Answer show(const QImage &image)
{
    if (image.isNull())
        return {QStringLiteral("null image")};
    const QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
    return Answer{QStringLiteral("%1x%2 at %3, format %4")
                      .arg(image.width())
                      .arg(image.height())
                      .arg(image.devicePixelRatio())
                      .arg(int(image.format()))}
    + show(pixels);
}

Answer show(const QJsonObject &object)
{
    return {QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))};
}

Answer show(bool value)
{
    return {value ? QStringLiteral("true") : QStringLiteral("false")};
}

Answer show(Qt::Alignment alignment)
{
    return {QString::number(int(alignment))};
}

template<typename T> Answer show(const QVector<T> &values)
{
    Answer lines{QStringLiteral("%1 values").arg(values.size())};
    for (const T &value : values)
        lines += show(value);
    return lines;
}

// Written out: on Qt 6 a QVector<QString> is a QStringList.
Answer show(const QStringList &texts)
{
    Answer lines{QStringLiteral("%1 values").arg(texts.size())};
    for (const QString &text : texts)
        lines += show(text);
    return lines;
}

Answer show(const QMap<QString, QString> &map)
{
    Answer lines;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        lines << it.key() + QLatin1Char('=') + it.value();
    return lines;
}

Answer show(const QJsonParseError &error)
{
    return {QStringLiteral("parse error %1 at %2").arg(int(error.error)).arg(error.offset)};
}

Answer show(const PassLoader::Result &result)
{
    const QJsonParseError parse = result.parseError();
    return {QStringLiteral("error %1: %2 at %3, repairs %4, first parse %5 at %6")
                .arg(QLatin1String(QMetaEnum::fromType<PassLoader::Error>().valueToKey(result.error())))
                .arg(result.errorString())
                .arg(result.errorOffset())
                .arg(int(result.repairs()))
                .arg(int(parse.error))
                .arg(parse.offset)};
}

// Enough of a pass to tell it from another, and a translated one from one that is not.
Answer show(const Pass *pass)
{
    if (!pass)
        return {QStringLiteral("no pass")};
    return {QStringLiteral("type %1, %2, %3 fields, catalog %4, logo text %5, label %6")
                .arg(int(pass->type()))
                .arg(pass->description())
                .arg(pass->fields().size())
                .arg(pass->catalogLanguage())
                .arg(pass->logoText())
                .arg(pass->fields().value(0).label())};
}

Answer show(const std::unique_ptr<Pass> &pass)
{
    return show(pass.get());
}

Answer showGadget(const QMetaObject *meta, const void *gadget)
{
    Answer lines;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const Answer value = show(property.readOnGadget(gadget));
        for (const QString &line : value)
            lines << QLatin1String(property.name()) + QLatin1Char('=') + line;
    }
    return lines;
}

Answer show(const QVariant &value)
{
    const int type = value.userType();
    if (type == QMetaType::QVariantList) {
        Answer lines;
        for (const QVariant &element : value.toList())
            lines += show(element);
        return lines;
    }
    if (type == QMetaType::QVariantMap) {
        Answer lines;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            lines += QStringList{it.key()} + show(it.value());
        return lines;
    }
    if (type == QMetaType::QJsonObject)
        return show(value.toJsonObject());
    if (type == QMetaType::QByteArray)
        return show(value.toByteArray());
    if (type == QMetaType::QImage)
        return show(value.value<QImage>());
    if (type == QMetaType::QDateTime) {
        const QDateTime date = value.toDateTime();
        return {date.isValid()
                    ? date.toString(Qt::ISODateWithMs) + QLatin1Char(' ') + QString::number(date.offsetFromUtc())
                    : QStringLiteral("invalid date")};
    }
    if (type == QMetaType::QColor) {
        const QColor color = value.value<QColor>();
        return {color.isValid() ? color.name(QColor::HexArgb) : QStringLiteral("invalid colour")};
    }
    if (type == QMetaType::Double)
        return {QString::number(value.toDouble(), 'g', 17)};
    const QMetaType metaType(type);
    if (metaType.flags() & QMetaType::PointerToQObject)
        return show(qobject_cast<const Pass *>(value.value<QObject *>()));
    if (metaType.flags() & QMetaType::IsEnumeration)
        return {QString::number(value.toInt())};
    if (const QMetaObject *meta = metaType.metaObject())
        return showGadget(meta, value.constData());
    return {QString::fromLatin1(value.typeName()) + QLatin1Char(' ') + value.toString()};
}

// What a load came to: the pass, and what the loader says of it when there is one.
struct Loaded
{
    std::unique_ptr<Pass> pass;
    std::optional<PassLoader::Result> result;
};

Answer show(const Loaded &loaded)
{
    Answer lines = show(loaded.pass);
    if (loaded.result)
        lines += show(*loaded.result);
    return lines;
}

struct Bundle
{
    std::vector<PassLoader::BundleEntry> entries;
    PassLoader::Result result;
};

Answer show(const PassLoader::BundleEntry &entry)
{
    return {(QStringList{entry.name} + show(entry.pass) + show(entry.result)).join(QLatin1String(" | "))};
}

Answer show(const Bundle &bundle)
{
    Answer lines = show(bundle.result);
    for (const PassLoader::BundleEntry &entry : bundle.entries)
        lines += show(entry);
    return lines;
}

// -- What a call may give when memory runs out ------------------------------------------------

// Its whole answer, or its empty one: what a value made by default shows.
template<typename T> bool givesWholeOrEmpty(const T &, const Answer &shown, const Answer &whole)
{
    return shown == whole || shown == show(T());
}

// What a result falls back to when there is no memory for its record: the code alone.
bool isBare(const PassLoader::Result &result)
{
    return result.errorString().isEmpty() && result.errorOffset() == -1 && result.repairs() == PassLoader::NoRepairs
        && result.parseError().error == QJsonParseError::NoError;
}

// A load gives the pass or none, and says why there is none; its record may keep the
// code alone.
bool givesWholeOrEmpty(const Loaded &loaded, const Answer &shown, const Answer &whole)
{
    if (shown == whole)
        return true;
    if (!loaded.result)
        return !loaded.pass;
    if (!loaded.pass)
        return loaded.result->error() != PassLoader::NoError;
    return shown.value(0) == whole.value(0) && loaded.result->error() == PassLoader::NoError && isBare(*loaded.result);
}

// A bundle is refused, and says so; or each member is whole, or refused saying why.
bool givesWholeOrEmpty(const Bundle &bundle, const Answer &shown, const Answer &whole)
{
    if (shown == whole)
        return true;
    if (bundle.entries.empty())
        return bundle.result.error() != PassLoader::NoError;
    if (int(bundle.entries.size()) + 1 != whole.size() || bundle.result.error() != PassLoader::NoError)
        return false;
    for (int i = 0; i < int(bundle.entries.size()); ++i) {
        const PassLoader::BundleEntry &entry = bundle.entries.at(size_t(i));
        const QString line = show(entry).value(0);
        if (line == whole.at(i + 1))
            continue;
        // Refused for want of memory, or whole with the code of its record alone.
        const QString wholePass = whole.at(i + 1).section(QLatin1String(" | "), 0, 1);
        const bool refused = !entry.pass && entry.result.error() != PassLoader::NoError;
        const bool bare = line.section(QLatin1String(" | "), 0, 1) == wholePass && isBare(entry.result)
            && whole.at(i + 1).contains(
                QLatin1String(QMetaEnum::fromType<PassLoader::Error>().valueToKey(entry.result.error())));
        if (!whole.at(i + 1).startsWith(entry.name + QLatin1String(" | ")) || !(refused || bare))
            return false;
    }
    return true;
}

#ifdef TOLVANE_OOM_QML
// What a declarative loader came to, and what it read of its pass; the pass's id, which
// is new on every load, as whether there is one, and out of what was read.
struct QmlLoad
{
    int status = 0;
    int error = 0;
    QString errorString;
    Answer pass;
    QString passId;
    QVariant read; // made without allocating: a text shared, a number
};

Answer show(const QmlLoad &load)
{
    QString read = load.read.toString();
    if (!load.passId.isEmpty())
        read.replace(load.passId, QLatin1String("ID"));
    return Answer{QStringLiteral("status %1, error %2: %3, id %4, read %5")
                      .arg(load.status)
                      .arg(load.error)
                      .arg(load.errorString, load.passId.isEmpty() ? QStringLiteral("none") : QStringLiteral("some"),
                           read.isNull() ? QStringLiteral("(null)") : read)}
    + load.pass;
}

// Loaded whole; or refused, saying why, with no pass; or loaded, with what was read of it
// empty (an image's URL, a verdict not reached).
bool givesWholeOrEmpty(const QmlLoad &load, const Answer &shown, const Answer &whole)
{
    using Loader = TolvaneQml::DeclarativePassLoader;
    if (shown == whole)
        return true;
    if (load.status == Loader::Error)
        return load.error != PassLoader::NoError && load.pass == show(static_cast<const Pass *>(nullptr));
    return load.status == Loader::Ready && shown.mid(1) == whole.mid(1)
        && (load.read.toString().isEmpty() || load.read == QVariant(int(Authenticity::Unverified)));
}
#endif

// -- The table ------------------------------------------------------------------------------

// One public function, called as an application calls it. Given the answer of a run in
// which nothing failed, it says whether its own may stand for a run in which an
// allocation did.
using Call = std::function<Answer(const Fixture &, const Answer *whole, bool *acceptable)>;

// How a row is checked beyond its answers.
enum class Kind {
    Call,       // allocates as it needs
    Destructor, // allocates nothing at all
    // Decodes an image with Qt's QImageReader, which locks its plugin loader and hands the
    // lock to a QSharedPointer that it allocates: when that allocation throws, the lock
    // stays taken, and the next image read in the process waits for ever. Each of its runs
    // goes into a child process of its own.
    ImageReader,
};

struct Row
{
    QString name;
    Call call;
    Kind kind = Kind::Call;
    QStringList warnings = QStringList(); // every message of a run in which nothing fails
};

// A call that gives a value: made and destroyed in the library, described outside it.
template<typename F> Call calling(F f)
{
    return [f](const Fixture &fx, const Answer *whole, bool *acceptable) {
        using T = std::decay_t<decltype(f(fx))>;
        std::optional<T> got;
        inLibrary([&] { got.emplace(f(fx)); });
        const Answer shown = show(*got);
        if (whole)
            *acceptable = givesWholeOrEmpty(*got, shown, *whole);
        inLibrary([&] { got.reset(); });
        return shown;
    };
}

// A call that gives nothing; what it did, answer() tells afterwards.
template<typename F, typename A> Call doing(F f, A answer)
{
    return [f, answer](const Fixture &fx, const Answer *, bool *acceptable) {
        inLibrary([&] { f(fx); });
        *acceptable = true;
        return answer(fx);
    };
}

// A property read as QMetaProperty::read() makes it, with the variant made beforehand and
// only the library's part (its meta-call and the accessor behind it) armed: the
// properties are what QML reads. Its empty answer is what a value made by default holds,
// or empty when that is not what the property gives for missing data.
Call readingProperty(const QMetaObject *meta, int index, std::function<const void *(const Fixture &)> object,
                     const QVariant &empty = QVariant())
{
    return [=](const Fixture &fx, const Answer *whole, bool *acceptable) {
        const QMetaProperty property = meta->property(index);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        const QMetaType type = property.metaType();
#else
        const int type = property.userType();
#endif
        std::optional<QVariant> value(QVariant(type, nullptr));
        void *argv[] = {value->data(), &*value, nullptr};
        void *target = const_cast<void *>(object(fx));
        inLibrary([&] {
            if (meta->inherits(&QObject::staticMetaObject))
                QMetaObject::metacall(static_cast<QObject *>(target), QMetaObject::ReadProperty, index, argv);
            else
                meta->d.static_metacall(static_cast<QObject *>(target), QMetaObject::ReadProperty,
                                        index - meta->propertyOffset(), argv);
        });
        const Answer shown = show(*value);
        if (whole)
            *acceptable = shown == *whole || shown == show(empty.isValid() ? empty : QVariant(type, nullptr));
        inLibrary([&] { value.reset(); });
        return shown;
    };
}

// One row for each property of the class, from its meta-object (a new property is a new
// row), on the value that object gives.
void addProperties(QVector<Row> &rows, const QMetaObject &meta, std::function<const void *(const Fixture &)> object,
                   const QVariantMap &empty = {})
{
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QLatin1String name(meta.property(i).name());
        QString className = QLatin1String(meta.className());
        className.remove(QLatin1String("Tolvane::"));
        rows.append({QStringLiteral("%1::%2 (property)").arg(className, name),
                     readingProperty(&meta, i, object, empty.value(name))});
    }
}

// A load with a loader, which says how it went.
template<typename Load> Call loading(PassLoader::Options options, Load load)
{
    return calling([options, load](const Fixture &fx) {
        PassLoader loader(options);
        Loaded loaded;
        loaded.pass.reset(load(loader, fx));
        loaded.result = loader.result();
        return loaded;
    });
}

template<typename Load> Call loadingBundle(PassLoader::Options options, Load load)
{
    return calling([options, load](const Fixture &fx) {
        PassLoader loader(options);
        Bundle bundle;
        bundle.entries = load(loader, fx);
        bundle.result = loader.result();
        return bundle;
    });
}

// The warnings of a pass.json that parses neither as it is nor after the classic repair.
QStringList syntaxWarnings(const QByteArray &package)
{
    QStringList warnings;
    const std::unique_ptr<Pass> pass(Pass::fromData(package));
    warnings.swap(messages);
    return warnings;
}

// The warning of a pass.json that does not parse as it is: Qt's words.
QString strictWarning(const QByteArray &package)
{
    return syntaxWarnings(package).value(0);
}

QVector<Row> table(const Fixture &fx)
{
    using F = const Fixture &;
    using L = PassLoader &;
    QVector<Row> rows;
    const auto add = [&rows](const char *name, Call call, const QStringList &warnings = {}) {
        rows.append({QLatin1String(name), std::move(call), Kind::Call, warnings});
    };
    const auto addReading = [&rows](const char *name, Call call) {
        rows.append({QLatin1String(name), std::move(call), Kind::ImageReader});
    };
    const PassLoader::Options all = PassLoader::WalletOptions;

    // Loading; what is loaded is deleted in the call too.
    add("Pass::fromData", calling([](F fx) { return std::unique_ptr<Pass>(Pass::fromData(fx.full)); }));
    add("Pass::fromFile", calling([](F fx) { return std::unique_ptr<Pass>(Pass::fromFile(fx.fullPath)); }));
    add("Pass::fromFile, a missing file",
        calling([](F fx) { return std::unique_ptr<Pass>(Pass::fromFile(fx.missingPath)); }),
        {QStringLiteral("tolvane: Failed to open \"%1\" : \"No such file or directory\"").arg(fx.missingPath)});
    add("Pass::fromData, a package that does not parse",
        calling([](F fx) { return std::unique_ptr<Pass>(Pass::fromData(fx.refused)); }), syntaxWarnings(fx.refused));
    add("PassLoader::loadFromData", loading(all, [](L loader, F fx) { return loader.loadFromData(fx.full); }));
    add("PassLoader::load", loading(all, [](L loader, F fx) { return loader.load(fx.fullPath); }));
    add("PassLoader::loadFromData, tolerant repairs",
        loading(all, [](L loader, F fx) { return loader.loadFromData(fx.repaired); }),
        {strictWarning(fx.repaired),
         QStringLiteral("tolvane: pass.json read only after tolerant repairs: \"trailing commas, comments\"")});
    add("PassLoader::loadFromData, refused",
        loading(all, [](L loader, F fx) { return loader.loadFromData(fx.refused); }), syntaxWarnings(fx.refused));
    add("PassLoader::loadBundleFromData",
        loadingBundle(PassLoader::NoOptions, [](L loader, F fx) { return loader.loadBundleFromData(fx.bundle); }));
    add("PassLoader::loadBundle", loadingBundle(all, [](L loader, F fx) { return loader.loadBundle(fx.bundlePath); }));
    add("PassLoader::loadBundleFromData, past what one pass may parse",
        loadingBundle(PassLoader::NoOptions, [](L loader, F fx) { return loader.loadBundleFromData(fx.overBudget); }),
        {QStringLiteral("tolvane: Bundle holds more than one pass may, past its limit of 1048576 bytes of "
                        "\"pass.json\" at \"second.pkpass\"")});

    // The loader's own calls.
    add("PassLoader::PassLoader, setOptions, options", calling([](F) {
            PassLoader loader;
            loader.setOptions(PassLoader::TolerantSyntax | PassLoader::LocalizedTexts);
            return int(loader.options());
        }));
    add("PassLoader::PassLoader(Options)",
        calling([](F) { return int(PassLoader(PassLoader::WalletOptions).options()); }));
    add("PassLoader::result", calling([](F fx) { return fx.refusingLoader.result(); }));
    add("PassLoader::error", calling([](F fx) { return int(fx.refusingLoader.error()); }));
    add("PassLoader::errorString", calling([](F fx) { return fx.refusingLoader.errorString(); }));
    add("PassLoader::errorOffset", calling([](F fx) { return fx.refusingLoader.errorOffset(); }));
    add("PassLoader::repairs", calling([](F fx) { return int(fx.refusingLoader.repairs()); }));
    add("PassLoader::Result::Result", calling([](F) { return PassLoader::Result(); }));
    add("PassLoader::Result, copied and assigned", calling([](F fx) {
            const PassLoader::Result copy = fx.refusingLoader.result();
            PassLoader::Result assigned;
            assigned = copy;
            return assigned;
        }));
    add("PassLoader::Result::parseError", calling([](F fx) { return fx.refusingLoader.result().parseError(); }));

    // What a pass gives beyond its properties, and its properties as QML reads them.
    add("Pass::rawData", calling([](F fx) { return fx.pass->rawData(); }));
    add("Pass::passJson", calling([](F fx) { return fx.pass->passJson(); }));
    add("Pass::authenticationToken", calling([](F fx) { return fx.pass->authenticationToken(); }));
    add("Pass::webServiceUrl", calling([](F fx) { return fx.pass->webServiceUrl(); }));
    add("Pass::passUpdateUrl", calling([](F fx) { return fx.pass->passUpdateUrl(); }));
    add("Pass::relevantDates", calling([](F fx) { return fx.pass->relevantDates(); }));
    add("Pass::catalogLanguage", calling([](F fx) { return fx.pass->catalogLanguage(); }));
    add("Pass::hasImage", calling([](F fx) { return fx.pass->hasImage(QStringLiteral("logo")); }));
    addReading("Pass::image", calling([](F fx) { return fx.pass->image(QStringLiteral("logo"), 2); }));
    addReading("Pass::image, classic", calling([](F fx) { return fx.classic->image(QStringLiteral("icon"), 3); }));
    add("Pass::imageFileName", calling([](F fx) { return fx.pass->imageFileName(QStringLiteral("logo"), 2); }));
    add("Pass::imageData", calling([](F fx) { return fx.pass->imageData(QStringLiteral("icon"), 2); }));
    add("Pass::imageKinds", calling([](F) { return Pass::imageKinds(); }));
    addReading("Pass::icon", calling([](F fx) { return fx.pass->icon(2); }));
    addReading("Pass::logo", calling([](F fx) { return fx.pass->logo(); }));
    addReading("Pass::strip", calling([](F fx) { return fx.pass->strip(); }));
    addReading("Pass::background", calling([](F fx) { return fx.pass->background(); }));
    addReading("Pass::footer", calling([](F fx) { return fx.pass->footer(); }));
    addReading("Pass::thumbnail", calling([](F fx) { return fx.pass->thumbnail(); }));
    add("Pass::auxiliaryFields", calling([](F fx) { return fx.pass->auxiliaryFields(); }));
    add("Pass::backFields", calling([](F fx) { return fx.pass->backFields(); }));
    add("Pass::headerFields", calling([](F fx) { return fx.pass->headerFields(); }));
    add("Pass::primaryFields", calling([](F fx) { return fx.pass->primaryFields(); }));
    add("Pass::secondaryFields", calling([](F fx) { return fx.pass->secondaryFields(); }));
    add("Pass::fields", calling([](F fx) { return fx.pass->fields(); }));
    add("Pass::fields, classic", calling([](F fx) { return fx.classic->fields(); }));
    add("Pass::field", calling([](F fx) { return fx.pass->field(QStringLiteral("s")); }));
    add("Pass::field, no such key", calling([](F fx) { return fx.pass->field(QStringLiteral("none")); }));
    add("Pass::barcodes", calling([](F fx) { return fx.pass->barcodes(); }));
    add("Pass::locations", calling([](F fx) { return fx.pass->locations(); }));
    add("Pass::semantics", calling([](F fx) { return fx.pass->semantics(); }));
    add("Pass::teamIdentifier", calling([](F fx) { return fx.pass->teamIdentifier(); }));
    add("Pass::sharingProhibited", calling([](F fx) { return fx.pass->sharingProhibited(); }));
    add("Pass::preferredStyleSchemes", calling([](F fx) { return fx.pass->preferredStyleSchemes(); }));
    add("Pass::upcomingPassInformation", calling([](F fx) { return fx.pass->upcomingPassInformation(); }));
    add("Pass::eventLogoText", calling([](F fx) { return fx.pass->eventLogoText(); }));
    add("Pass::footerBackgroundColor", calling([](F fx) { return fx.pass->footerBackgroundColor(); }));
    add("Pass::appLaunchURL", calling([](F fx) { return fx.pass->appLaunchURL(); }));
    add("Pass::associatedStoreIdentifiers", calling([](F fx) { return fx.pass->associatedStoreIdentifiers(); }));
    add("Pass::userInfo", calling([](F fx) { return fx.pass->userInfo(); }));
    add("Pass::hasNfcPayload", calling([](F fx) { return fx.pass->hasNfcPayload(); }));
    addProperties(rows, Pass::staticMetaObject, [](F fx) -> const void * { return fx.pass.get(); });
    addProperties(rows, BoardingPass::staticMetaObject, [](F fx) -> const void * { return fx.pass.get(); },
                  {{QStringLiteral("transitType"), QVariant::fromValue(BoardingPass::Generic)}});

    // The values a pass hands out, made and copied as an application makes them.
    add("Field::Field()", calling([](F) { return Field(); }));
    add("Field::Field(QJsonObject, Pass)", calling([](F fx) { return Field(fx.fieldJson, fx.pass.get()); }));
    add("Field::Field(const Field &)", calling([](F fx) { return Field(fx.field); }));
    add("Field::Field(Field &&)", calling([](F fx) {
            Field copy = fx.field;
            return Field(std::move(copy));
        }));
    add("Field::operator=", calling([](F fx) {
            Field assigned;
            assigned = fx.field;
            return assigned;
        }));
    add("Field::semantics", calling([](F fx) { return fx.field.semantics(); }));
    add("Field::valueDisplayString, classic",
        calling([](F fx) { return fx.classic->field(QStringLiteral("h")).valueDisplayString(); }));
    // The wallet's formatting of a date, an amount and a percentage, by ICU.
    add("Field::valueDisplayString, a date in the wallet's style",
        calling([](F fx) { return fx.pass->field(QStringLiteral("h")).valueDisplayString(); }));
    add("Field::valueDisplayString, an amount in the wallet's style",
        calling([](F fx) { return fx.pass->field(QStringLiteral("p")).valueDisplayString(); }));
    add("Field::valueDisplayString, a percentage in the wallet's style",
        calling([](F fx) { return fx.pass->field(QStringLiteral("a")).valueDisplayString(); }));
    addProperties(rows, Field::staticMetaObject, [](F fx) -> const void * { return &fx.field; },
                  {{QStringLiteral("textAlignment"), QVariant::fromValue(Qt::Alignment(Qt::AlignLeft))}});
    add("Barcode::Barcode()", calling([](F) { return Barcode(); }));
    add("Barcode::Barcode(QJsonObject, Pass)", calling([](F fx) { return Barcode(fx.barcodeJson, fx.pass.get()); }));
    add("Barcode::messageData", calling([](F fx) { return fx.barcode.messageData(); }));
    addProperties(rows, Barcode::staticMetaObject, [](F fx) -> const void * { return &fx.barcode; });
    add("Location::Location()", calling([](F) { return Location(); }));
    add("Location::Location(QJsonObject)", calling([](F fx) { return Location(fx.locationJson); }));
    addProperties(rows, Location::staticMetaObject, [](F fx) -> const void * { return &fx.location; });
    add("RelevantDate::RelevantDate()", calling([](F) { return RelevantDate(); }));
    add("RelevantDate::RelevantDate(QDateTime, QDateTime)",
        calling([](F) { return RelevantDate(Stamp, Stamp.addDays(1)); }));
    add("RelevantDate::operator==", calling([](F fx) { return fx.date == fx.pass->relevantDates().value(0); }));
    add("RelevantDate::operator!=", calling([](F fx) { return fx.date != RelevantDate(); }));
    addProperties(rows, RelevantDate::staticMetaObject, [](F fx) -> const void * { return &fx.date; });

    // What the pass means.
    add("SemanticTags::SemanticTags()", calling([](F) { return SemanticTags(); }));
    add("SemanticTags::SemanticTags(QJsonObject, Pass)",
        calling([](F fx) { return SemanticTags(fx.tagsJson, fx.pass.get()); }));
    add("SemanticTags::seats", calling([](F fx) { return fx.tags.seats(); }));
    add("SemanticTags::wifiAccess", calling([](F fx) { return fx.tags.wifiAccess(); }));
    addProperties(rows, SemanticTags::staticMetaObject, [](F fx) -> const void * { return &fx.tags; });
    add("Seat::Seat()", calling([](F) { return Seat(); }));
    add("Seat::Seat(QJsonObject)", calling([](F fx) { return Seat(fx.seatJson); }));
    addProperties(rows, Seat::staticMetaObject, [](F fx) -> const void * { return &fx.seat; });
    add("PersonName::PersonName()", calling([](F) { return PersonName(); }));
    add("PersonName::PersonName(QJsonObject)", calling([](F fx) { return PersonName(fx.personJson); }));
    addProperties(rows, PersonName::staticMetaObject, [](F fx) -> const void * { return &fx.person; });
    add("CurrencyAmount::CurrencyAmount()", calling([](F) { return CurrencyAmount(); }));
    add("CurrencyAmount::CurrencyAmount(QJsonObject)", calling([](F fx) { return CurrencyAmount(fx.amountJson); }));
    addProperties(rows, CurrencyAmount::staticMetaObject, [](F fx) -> const void * { return &fx.amount; });
    add("WifiNetwork::WifiNetwork()", calling([](F) { return WifiNetwork(); }));
    add("WifiNetwork::WifiNetwork(QJsonObject)", calling([](F fx) { return WifiNetwork(fx.wifiJson); }));
    addProperties(rows, WifiNetwork::staticMetaObject, [](F fx) -> const void * { return &fx.wifi; });
    add("EventDateInfo::EventDateInfo()", calling([](F) { return EventDateInfo(); }));
    add("EventDateInfo::EventDateInfo(QJsonObject)", calling([](F fx) { return EventDateInfo(fx.dateInfoJson); }));
    addProperties(rows, EventDateInfo::staticMetaObject, [](F fx) -> const void * { return &fx.dateInfo; });
    add("UpcomingPassInformationEntry::UpcomingPassInformationEntry()",
        calling([](F) { return UpcomingPassInformationEntry(); }));
    add("UpcomingPassInformationEntry::UpcomingPassInformationEntry(QJsonObject, Pass)",
        calling([](F fx) { return UpcomingPassInformationEntry(fx.upcomingJson, fx.pass.get()); }));
    add("UpcomingPassInformationEntry::urls", calling([](F fx) { return fx.upcoming.urls(); }));
    add("UpcomingPassInformationEntry::additionalInfoFields",
        calling([](F fx) { return fx.upcoming.additionalInfoFields(); }));
    add("UpcomingPassInformationEntry::backFields", calling([](F fx) { return fx.upcoming.backFields(); }));
    addProperties(rows, UpcomingPassInformationEntry::staticMetaObject,
                  [](F fx) -> const void * { return &fx.upcoming; });

    // Calendar events.
    add("CalendarEvent::CalendarEvent()", calling([](F) { return CalendarEvent(); }));
    add("CalendarEvent::fromPass", calling([](F fx) { return CalendarEvent::fromPass(*fx.pass); }));
    add("CalendarEvent::toICalendar", calling([](F fx) { return CalendarEvent::toICalendar(fx.events, Stamp); }));
    addProperties(rows, CalendarEvent::staticMetaObject, [](F fx) -> const void * { return &fx.event; });

    // The check of signatures.
    add("Certificate::Certificate()", calling([](F) { return Certificate(); }));
    add("Certificate::Certificate(QByteArray)", calling([](F fx) { return Certificate(fx.certificateDer); }));
    add("Certificate::fromData", calling([](F fx) { return Certificate::fromData(fx.signedBytes.rootPem); }));
    add("Certificate::toDer", calling([](F fx) { return fx.certificate.toDer(); }));
    add("Certificate::operator==", calling([](F fx) { return fx.certificate == fx.anchors.value(0); }));
    addProperties(rows, Certificate::staticMetaObject, [](F fx) -> const void * { return &fx.certificate; });
    add("ManifestProblem::ManifestProblem()", calling([](F) { return ManifestProblem(); }));
    add("ManifestProblem::ManifestProblem(QString, Kind)",
        calling([](F) { return ManifestProblem(QStringLiteral("logo.png"), ManifestProblem::HashMismatch); }));
    add("ManifestProblem::operator==", calling([](F fx) { return fx.problem == ManifestProblem(); }));
    addProperties(rows, ManifestProblem::staticMetaObject, [](F fx) -> const void * { return &fx.problem; });
    add("Authenticity::Authenticity()", calling([](F) { return Authenticity(); }));
    add("Authenticity::manifestProblems", calling([](F fx) { return fx.authenticity.manifestProblems(); }));
    add("Authenticity::chain", calling([](F fx) { return fx.authenticity.chain(); }));
    add("Authenticity::addedIntermediates", calling([](F fx) { return fx.authenticity.addedIntermediates(); }));
    addProperties(rows, Authenticity::staticMetaObject, [](F fx) -> const void * { return &fx.authenticity; });
    // A verifier that trusts nothing, made outside the library for each run of the calls
    // that change it: each change reads every certificate it holds again, and the bundled
    // ones would cost ten times the call's own.
    const auto verifying = [](auto call) {
        return [call](F fx, const Answer *whole, bool *acceptable) {
            PassVerifier verifier;
            verifier.setTrustAnchors({});
            verifier.setIntermediates({});
            return calling([&](F fx) { return call(verifier, fx); })(fx, whole, acceptable);
        };
    };
    using V = PassVerifier &;
    add("PassVerifier::PassVerifier", calling([](F) { return PassVerifier().trustAnchors().size(); }));
    add("PassVerifier::bundledTrustAnchors", calling([](F) { return PassVerifier::bundledTrustAnchors(); }));
    add("PassVerifier::bundledIntermediates", calling([](F) { return PassVerifier::bundledIntermediates(); }));
    add("PassVerifier::setTrustAnchors, trustAnchors", verifying([](V verifier, F fx) {
            verifier.setTrustAnchors(fx.anchors);
            return verifier.trustAnchors();
        }));
    add("PassVerifier::addTrustAnchors", verifying([](V verifier, F fx) {
            verifier.addTrustAnchors(fx.leaf);
            return verifier.trustAnchors();
        }));
    add("PassVerifier::setIntermediates, intermediates", verifying([](V verifier, F fx) {
            verifier.setIntermediates(fx.anchors);
            return verifier.intermediates();
        }));
    add("PassVerifier::addIntermediates", verifying([](V verifier, F fx) {
            verifier.addIntermediates(fx.anchors);
            return verifier.intermediates();
        }));
    add("PassVerifier::setCurrentTime, currentTime", verifying([](V verifier, F) {
            verifier.setCurrentTime(Stamp);
            return verifier.currentTime();
        }));
    add("PassVerifier::verify", calling([](F fx) { return fx.verifier.verify(fx.signedPass.get()); }));
    add("PassVerifier::verify, an unsigned pass", calling([](F fx) { return fx.verifier.verify(fx.pass.get()); }));
    add("PassVerifier::verify, no pass", calling([](F fx) { return fx.verifier.verify(nullptr); }));
    rows.append({QStringLiteral("PassVerifier::~PassVerifier"),
                 [](F fx, const Answer *, bool *acceptable) {
                     auto verifier = std::make_unique<PassVerifier>();
                     (void)verifier->verify(fx.signedPass.get());
                     inLibrary([&] { verifier.reset(); });
                     *acceptable = true;
                     return Answer();
                 },
                 Kind::Destructor});

    // What changed between two versions of a pass.
    add("PassChange::PassChange()", calling([](F) { return PassChange(); }));
    add("PassChange::compare", calling([](F fx) { return PassChange::compare(*fx.pass, *fx.changed); }));
    add("PassChange::compare, no change", calling([](F fx) { return PassChange::compare(*fx.pass, *fx.pass); }));
    add("PassChange::notifications", calling([](F fx) { return PassChange::notifications(fx.changes); }));
    addProperties(rows, PassChange::staticMetaObject, [](F fx) -> const void * { return &fx.change; });

#ifdef TOLVANE_OOM_QML
    // The QML module's loader, as a declaration uses it; each run makes and ends its own.
    using Q = TolvaneQml::DeclarativePassLoader &;
    // The loader is made as the QML engine makes it, outside what is armed.
    const auto declaring = [](const QString &path, bool strict, auto read) -> Call {
        return [=](F fx, const Answer *whole, bool *acceptable) {
            auto loader = std::make_unique<TolvaneQml::DeclarativePassLoader>();
            const QUrl url = QUrl::fromLocalFile(path.isEmpty() ? fx.fullPath : path);
            QmlLoad load;
            inLibrary([&] {
                loader->classBegin();
                loader->setStrict(strict);
                loader->setSource(url);
                loader->componentComplete();
                load.status = int(loader->status());
                load.error = int(loader->error());
                load.errorString = loader->errorString();
                load.passId = loader->passId();
                load.read = read(*loader, fx);
            });
            load.pass = show(loader->pass());
            inLibrary([&] {
                loader.reset();
                // The pass goes with the loop's next turn.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
            const Answer shown = show(load);
            if (whole)
                *acceptable = givesWholeOrEmpty(load, shown, *whole);
            inLibrary([&] { load = QmlLoad(); });
            return shown;
        };
    };
    const auto nothing = [](Q, F) { return QVariant(); };
    add("DeclarativePassLoader::setSource, pass, status", declaring(QString(), false, nothing));
    add("DeclarativePassLoader::setSource, a missing file", declaring(fx.missingPath, false, nothing),
        {QStringLiteral("tolvane: Failed to open \"%1\" : \"No such file or directory\"").arg(fx.missingPath)});
    add("DeclarativePassLoader::setStrict", declaring(QString(), true, nothing));
    add("DeclarativePassLoader::imageUrl",
        declaring(QString(), false, [](Q loader, F) { return QVariant(loader.imageUrl(QStringLiteral("logo"), 2)); }));
    add("DeclarativePassLoader::barcodeUrl",
        declaring(QString(), false, [](Q loader, F) { return QVariant(loader.barcodeUrl(QVariant(0), 120, 120)); }));
    add("DeclarativePassLoader::authenticity",
        declaring(fx.signedPath, false, [](Q loader, F) { return QVariant(int(loader.authenticity().verdict())); }));
    rows.append({QStringLiteral("DeclarativePassLoader::~DeclarativePassLoader"),
                 [](F fx, const Answer *, bool *acceptable) {
                     auto loader = std::make_unique<TolvaneQml::DeclarativePassLoader>();
                     loader->setSource(QUrl::fromLocalFile(fx.fullPath));
                     (void)loader->pass()->logo();
                     inLibrary([&] { loader.reset(); });
                     QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                     *acceptable = true;
                     return Answer();
                 },
                 Kind::Destructor});
#endif

    // The destructors, which never allocate: of a pass with a language directory, whose
    // archive has a tree of directories to take apart, and of a pass that was read.
    rows.append({QStringLiteral("Pass::~Pass"),
                 [](F fx, const Answer *, bool *acceptable) {
                     std::unique_ptr<Pass> pass(PassLoader(PassLoader::WalletOptions).loadFromData(fx.full));
                     (void)pass->logo();
                     (void)pass->fields();
                     inLibrary([&] { pass.reset(); });
                     *acceptable = true;
                     return Answer();
                 },
                 Kind::Destructor});
    rows.append({QStringLiteral("PassLoader::~PassLoader"),
                 [](F fx, const Answer *, bool *acceptable) {
                     auto loader = std::make_unique<PassLoader>();
                     delete loader->loadFromData(fx.refused);
                     inLibrary([&] { loader.reset(); });
                     *acceptable = true;
                     return Answer();
                 },
                 Kind::Destructor, syntaxWarnings(fx.refused)});
    return rows;
}

// -- The walk ------------------------------------------------------------------------------

// How one run went.
enum class Outcome {
    Whole,         // nothing failed, and the answers are those of every such run
    Short,         // an allocation failed, and the call gave its whole answer or its empty one
    ExceptionLeft, // an exception came out of the library
    WrongAnswer,   // another answer than the whole or the empty one
    WrongMessages, // nothing failed, and the messages are not those of every such run
};

const char *describe(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Whole:
        return "gave the whole answer";
    case Outcome::Short:
        return "gave the empty answer";
    case Outcome::ExceptionLeft:
        return "let an exception out of the library";
    case Outcome::WrongAnswer:
        return "gave another answer than the whole or the empty one";
    case Outcome::WrongMessages:
        return "wrote other messages than a whole run";
    }
    return "";
}

// Where an unexpected end of the program comes from, for the terminate handler to say.
const Row *currentRow = nullptr;
long currentPoint = -1;

void sayWhereAndAbort()
{
    FailingAllocator::setArmed(false);
    std::fprintf(stderr, "An exception ended the program in \"%s\", with allocation %ld failing; it failed at:\n",
                 currentRow ? qPrintable(currentRow->name) : "?", currentPoint);
    const FailingAllocator::Stack &stack = FailingAllocator::failedStack();
    backtrace_symbols_fd(stack.frames, stack.depth, 2);
    std::abort();
}

// A run with allocation n failing (none when n is negative); *answer is what it gave,
// *made how many allocations it made.
Outcome runOnce(const Row &row, const Fixture &fx, long n, const Answer &whole, const QStringList &wholeMessages,
                Answer *answer, bool *failed, long *made = nullptr, FailingAllocator::Stack *where = nullptr)
{
    messages.clear();
    currentPoint = n;
    FailingAllocator::failAt(n);
    bool acceptable = false;
    Outcome outcome = Outcome::Whole;
    try {
        *answer = row.call(fx, &whole, &acceptable);
    } catch (...) {
        outcome = Outcome::ExceptionLeft;
    }
    *failed = FailingAllocator::hasFailed();
    if (made)
        *made = FailingAllocator::count();
    if (where)
        *where = FailingAllocator::failedStack();
    FailingAllocator::failAt(-1);
    // What a call left for the event loop to delete goes now, as an application's loop would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (outcome != Outcome::Whole)
        return outcome;
    if (*failed)
        return acceptable ? Outcome::Short : Outcome::WrongAnswer;
    if (*answer != whole)
        return Outcome::WrongAnswer;
    return messages == wholeMessages ? Outcome::Whole : Outcome::WrongMessages;
}

constexpr bool Qt6 = QT_VERSION >= QT_VERSION_CHECK(6, 0, 0);

const QString IcuSite = QStringLiteral("within ICU");

// The places where Qt's own code may not throw, so that an allocation failing there ends
// the program through std::terminate whatever the library does:
// - Qt 6's QHash inserts in QHashPrivate::Data::findOrInsert(), which is noexcept, where
//   Qt 5's throws std::bad_alloc. Its templates are compiled into the library, whose
//   debug information tells where they are inlined.
// - Qt's JSON parser (QJsonDocument::fromJson()) appends to its containers in code that
//   may not throw.
// - ICU (the wallet's formatting of dates and numbers) takes objects it could not make
//   whole for made, and crashes on them within its own code (a null dereferenced in
//   DecimalFormat::setupFastFormat(), DecimalFormatSymbols::setCurrency()): an
//   allocation that fails within ICU may end the program with SIGSEGV as well.
class QtMayNotThrow
{
public:
    /** By allocation number, the place of each allocation that is made in one; -1 when addr2line failed. */
    QHash<long, QString> classify(const QVector<FailingAllocator::Stack> &stacks)
    {
        QHash<long, QString> sites;
        QVector<const FailingAllocator::Stack *> arrays;
        for (const FailingAllocator::Stack &stack : stacks) {
            if (Qt6 && stack.array)
                arrays << &stack;
            for (int i = 0; i < stack.depth; ++i) {
                if (symbol(stack.frames[i]).startsWith("_ZN13QJsonDocument8fromJson")) {
                    sites.insert(stack.allocation, QStringLiteral("QJsonDocument::fromJson"));
                    break;
                }
                if (inIcu(stack.frames[i])) {
                    sites.insert(stack.allocation, IcuSite);
                    break;
                }
            }
        }
        if (!m_names.resolve(arrays))
            sites.insert(-1, QString());
        for (const FailingAllocator::Stack *stack : arrays) {
            const QString site = qhashInsertionSite(m_names.functions(*stack));
            if (!site.isEmpty())
                sites.insert(stack->allocation, site);
        }
        return sites;
    }

    /** The functions of the stack, innermost first. */
    QStringList functions(const FailingAllocator::Stack &stack)
    {
        m_names.resolve({&stack});
        return m_names.functions(stack);
    }

private:
    // Whether the address lies in one of ICU's libraries.
    bool inIcu(void *address)
    {
        Dl_info info;
        return dladdr(address, &info) && info.dli_fname && std::strstr(info.dli_fname, "/libicu");
    }

    // The exported function the address lies in, mangled; empty for the others.
    QByteArray symbol(void *address)
    {
        const auto found = m_symbols.constFind(quintptr(address));
        if (found != m_symbols.constEnd())
            return found.value();
        Dl_info info;
        const QByteArray name = dladdr(address, &info) && info.dli_sname ? QByteArray(info.dli_sname) : QByteArray();
        m_symbols.insert(quintptr(address), name);
        return name;
    }

    StackNames m_names;
    QHash<quintptr, QByteArray> m_symbols;
};

} // namespace

Q_DECLARE_METATYPE(Row *)

class tst_OutOfMemory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void eachAllocationFails_data();
    void eachAllocationFails();
    void cleanupTestCase();

private:
    std::unique_ptr<Fixture> m_fixture;
    QVector<Row> m_rows;
    QtMayNotThrow m_qtMayNotThrow;
    QStringList m_summary;
};

void tst_OutOfMemory::initTestCase()
{
    qInstallMessageHandler(recordMessage);
    std::set_terminate(sayWhereAndAbort);
    FailingAllocator::prepareStacks();
    if (Qt6 && !StackNames::available())
        QSKIP("Qt 6 ends the program where its QHash cannot allocate; telling those places apart needs addr2line");
    m_fixture = makeFixture();
    QVERIFY(m_fixture->pass);
    QVERIFY(m_fixture->signedPass);
    QVERIFY(m_fixture->changed);
    QCOMPARE(m_fixture->changes.size(), 2); // the field "s" and the voided flag
    QCOMPARE(m_fixture->authenticity.verdict(), Authenticity::Authentic);
    QCOMPARE(messages, QStringList());
    m_rows = table(*m_fixture);
    messages.clear();
    m_summary << QStringLiteral("%1 %2 %3")
                     .arg(QStringLiteral("function"), -72)
                     .arg(QStringLiteral("points"), 7)
                     .arg(QStringLiteral("ended"), 6);
}

void tst_OutOfMemory::eachAllocationFails_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < m_rows.size(); ++i)
        QTest::newRow(qPrintable(m_rows.at(i).name)) << i;
}

// Whichever allocation of a call fails, no exception leaves the library, and the call
// gives its whole answer or its empty one (a load no pass, and why; a bundle each member
// or why not); a destructor allocates nothing. Nothing leaks (the sanitizer build checks
// that), and a run in which nothing fails gives the whole answers and the same messages.
//
// Qt 6's QHash inserts in a function that may not throw (findOrInsert() is noexcept), so
// an allocation failing there ends the program through std::terminate, where Qt 5's
// throws std::bad_alloc. Those allocations are told apart by their call stacks: each runs
// in a child process of its own, where an abort is accepted and counted; anywhere else an
// abort, an exception that leaves the library or a wrong answer is a failure.
void tst_OutOfMemory::eachAllocationFails()
{
    QFETCH(int, row);
    const Row &call = m_rows.at(row);
    const Fixture &fx = *m_fixture;
    currentRow = &call;

    // Once for Qt's one-time set-ups (meta-types, the logging category, image plugins,
    // OpenSSL), once more to count the allocations and take the stacks of those Qt 6's
    // QHash makes; nothing fails in either.
    Answer first, whole;
    bool failed = false;
    runOnce(call, fx, -1, first, {}, &first, &failed);
    const QStringList wholeMessages = messages;
    QCOMPARE(wholeMessages, call.warnings);
    long points = 0;
    FailingAllocator::recordStacks(true);
    const Outcome counted = runOnce(call, fx, -1, first, wholeMessages, &whole, &failed, &points);
    FailingAllocator::recordStacks(false);
    QCOMPARE(whole, first);
    QCOMPARE(counted, Outcome::Whole);
    if (call.kind == Kind::Destructor)
        QCOMPARE(points, 0L);

    QVector<FailingAllocator::Stack> stacks;
    for (int i = 0; i < FailingAllocator::recordedStacks(); ++i)
        stacks << FailingAllocator::recordedStack(i);
    QVERIFY2(stacks.size() == points, "more allocations than the stacks kept");
    const QHash<long, QString> qtSites = m_qtMayNotThrow.classify(stacks);
    QVERIFY2(!qtSites.contains(-1), "addr2line failed");

    long n = 0;
    int ended = 0;
    FailingAllocator::Stack where;
    QMap<QString, int> endedAt;
    for (;; ++n) {
        Answer answer;
        Outcome outcome = Outcome::Whole;
        if (qtSites.contains(n) || call.kind == Kind::ImageReader) {
            std::fflush(nullptr);
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // Quietly, without QtTest's report of a crash or a core file, and not for ever.
                std::signal(SIGABRT, SIG_DFL);
                std::signal(SIGSEGV, SIG_DFL);
                std::signal(SIGALRM, SIG_DFL);
                const rlimit noCore{0, 0};
                setrlimit(RLIMIT_CORE, &noCore);
                std::set_terminate([] { std::abort(); });
                alarm(60);
                // libpng writes its remarks on running out of memory there itself.
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, STDERR_FILENO);
                const Outcome inChild = runOnce(call, fx, n, whole, wholeMessages, &answer, &failed);
                // Whether an allocation failed, in the bit above the outcome.
                _exit(int(inChild) | (failed ? 0x40 : 0));
            }
            int status = 0;
            QCOMPARE(waitpid(child, &status, 0), child);
            const bool icu = qtSites.value(n) == IcuSite;
            if (WIFSIGNALED(status) && qtSites.contains(n)
                && (WTERMSIG(status) == SIGABRT || (icu && WTERMSIG(status) == SIGSEGV))) {
                ++ended;
                ++endedAt[qtSites.value(n)];
                continue;
            }
            QVERIFY2(WIFEXITED(status),
                     qPrintable(QStringLiteral("with allocation %1 failing, the call ended the program (signal %2)")
                                    .arg(n)
                                    .arg(WIFSIGNALED(status) ? WTERMSIG(status) : 0)));
            outcome = Outcome(WEXITSTATUS(status) & 0x3F);
            failed = WEXITSTATUS(status) & 0x40;
        } else {
            outcome = runOnce(call, fx, n, whole, wholeMessages, &answer, &failed, nullptr, &where);
        }
        // The message is made only for a failure: naming the stack runs addr2line.
        if (outcome != Outcome::Whole && outcome != Outcome::Short) {
            QFAIL(qPrintable(QStringLiteral("with allocation %1 of %2 failing, the call %3:\n%4\n"
                                            "instead of:\n%5\nThe allocation failed in:\n%6")
                                 .arg(n)
                                 .arg(points)
                                 .arg(QLatin1String(describe(outcome)), answer.join(QLatin1Char('\n')),
                                      whole.join(QLatin1Char('\n')),
                                      m_qtMayNotThrow.functions(where).mid(0, 16).join(QLatin1Char('\n')))));
        }
        if (!failed)
            break; // every allocation has failed once
        QVERIFY2(n < 1000000, "a call that never ends");
    }
    currentRow = nullptr;
    // A call that drops its caches where memory ran out (the wallet's formatters) makes
    // them again in the runs after, and has more allocations to fail then.
    QVERIFY2(n >= points, "fewer allocations failed than a whole run makes");
    QStringList sites;
    for (auto it = endedAt.cbegin(); it != endedAt.cend(); ++it)
        sites << QStringLiteral("%1 x %2").arg(it.value()).arg(it.key());
    m_summary << QStringLiteral("%1 %2 %3  %4")
                     .arg(call.name, -72)
                     .arg(points, 7)
                     .arg(ended, 6)
                     .arg(sites.join(QLatin1String("; ")));
}

void tst_OutOfMemory::cleanupTestCase()
{
    m_fixture.reset();
    // The count of each call's allocations, and of those that end the program on Qt 6.
    std::printf("%s\n", qPrintable(m_summary.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_OutOfMemory)
#include "tst_outofmemory.moc"
