/*
 * Loads packages of arbitrary bytes through the library, reads the resulting passes widely and
 * aborts at the first broken invariant. The loading functions share the phase and the list of
 * warnings: each clears the list, sets Loading around the library call, then checks what the
 * message handler collected and reads the pass before going back to Idle. initialize() must run
 * first, since it creates the application and installs that handler. The shared state has no lock,
 * so only one load may run at a time.
 */
#include "exercise.h"

#include "limits_p.h"
#include "messages_p.h"
#include "zipbuilder.h"

#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/calendarevent.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>
#include <tolvane/passloader.h>
#include <tolvane/relevantdate.h>
#include <tolvane/semantictags.h>
#include <tolvane/upcomingpassinformationentry.h>

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QMetaProperty>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace Fuzz {

namespace {

// What the process is doing, so that the message handler knows which messages may come.
enum class Phase { Idle, Loading, Reading, Decoding };
// Must be set before a library call and changed back right after it: handleMessage() judges a
// message by this value alone, and a phase left too wide would let a stray message through.
Phase phase = Phase::Idle;
// Filled by handleMessage() during Loading, in the order of writing. It has to be cleared before
// each load, or the warnings of the last package would be checked against this one.
QStringList loadWarnings;

// Keeps the compiler from dropping reads whose results nobody looks at.
volatile unsigned int sink;
void consume(unsigned int value)
{
    // Unsigned arithmetic wraps around by definition, so no sanitizer for signed overflow reports
    // this line. From 2, a value of 5 gives 2 * 31 + 5 = 67.
    sink = sink * 31 + value;
}
// A text's size and its two ends: its characters lie in one block, so reading the ends
// reaches any fault a sanitizer sees in it, and hashing every character of the
// translated texts of one hostile package took seconds.
void consume(const QString &text)
{
    consume(unsigned(text.size()));
    if (!text.isEmpty())
        consume(unsigned(text.front().unicode()) << 16 | text.back().unicode());
}

// Ends the process by a signal, which a fuzzer records as a crash together with the input. As it
// never returns, callers may use a pointer or an index right after the check that guards it.
[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    // Written straight to stderr: a Qt message would come back into handleMessage(), which itself
    // calls this function.
    std::fprintf(stderr, "invariant broken: %s %s\n", what, qPrintable(detail));
    std::abort();
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The category alone tells the library's messages from Qt's. This is tested first, so that a
    // library message during Decoding is a fault too and does not pass as a decoder's complaint.
    const bool ours = context.category && qstrcmp(context.category, Tolvane::Messages::CategoryName) == 0;
    if (ours) {
        if (phase != Phase::Loading || type != QtWarningMsg)
            fail("the library wrote a message outside loading:", text);
        loadWarnings.append(text);
        return;
    }
    // Qt's image decoders report broken files themselves; that is Qt talking, not us.
    if (phase == Phase::Decoding && type != QtFatalMsg)
        return;
    fail("unexpected message:",
         QString::fromLatin1(context.category ? context.category : "?") + QLatin1String(": ") + text);
}

bool startsWithAny(const QString &text, std::initializer_list<const char *> prefixes)
{
    for (const char *prefix : prefixes) {
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// The loader writes one of a few fixed sequences; anything else is a fault.
void checkLoadWarnings(bool loaded)
{
    using namespace Tolvane::Messages;
    // The added space demands that details follow the fixed text; the bare text does not match.
    const QByteArray parseError = QByteArray(ParseFailed) + ' ';
    const QByteArray repairFailed = QByteArray(RepairFailed) + ' ';
    const char *const version = UnsupportedVersion;
    const char *const noType = NoPassData;
    QStringList rest = loadWarnings;
    // Only the first warning can say that the first parse failed. It is taken off, and what
    // remains is judged by whether the pass loaded in the end.
    const bool repaired = !rest.isEmpty() && rest.first().startsWith(QLatin1String(parseError));
    if (repaired)
        rest.removeFirst();
    if (loaded) {
        // Only the limits that a loaded pass reached: catalogs as they are tried, then
        // sections in order, a change message, barcodes and locations once each.
        const char *const order[]
            = {CatalogTooLarge, TooManyFields, ChangeMessageTooLong, TooManyBarcodes, TooManyLocations};
        // The position in order only moves forward, which enforces the sequence. After a
        // TooManyFields warning it stands at 1; a CatalogTooLarge warning coming then finds no
        // match from 1 on, runs to 5 and fails. Several warnings of one kind may follow each
        // other, as the position stays where it matched.
        int at = 0;
        int sections = 0;
        for (const QString &warning : rest) {
            while (at < int(std::size(order)) && !warning.startsWith(QLatin1String(order[at])))
                ++at;
            if (at == int(std::size(order)))
                fail("a loaded pass came with warnings:", loadWarnings.join(QLatin1Char('|')));
            sections += warning.startsWith(QLatin1String(TooManyFields));
            // Compares whole texts, so two warnings of one kind pass only if they differ in their
            // details.
            if (rest.count(warning) > 1)
                fail("a limit was reported twice:", warning);
        }
        // A pass has five field sections, the ones that readAll() walks, and each may report its
        // limit once.
        if (sections > 5)
            fail("more section limits than sections:", loadWarnings.join(QLatin1Char('|')));
        return;
    }
    // Without a parse error a package may be refused silently: an empty list passes here. After a
    // parse error, a refusal needs a second warning that gives its outcome.
    if (rest.isEmpty() && repaired)
        fail("a failed repair wrote no second warning");
    if (rest.size() > 1)
        fail("too many warnings:", loadWarnings.join(QLatin1Char('|')));
    if (rest.size() == 1) {
        const QString &last = rest.first();
        // The version and type warnings must match in full when they stand alone, but only by
        // their beginning after a parse error. An oversized pass.json fits only without a parse
        // error before it.
        const bool fits = repaired ? startsWithAny(last, {repairFailed.constData(), version, noType})
                                   : (last == QLatin1String(version) || last == QLatin1String(noType)
                                      || last.startsWith(QLatin1String(PassJsonTooLarge)));
        if (!fits)
            fail("unexpected warning:", loadWarnings.join(QLatin1Char('|')));
    }
}

void readGadget(const QVariant &value)
{
    // Null for a type without a meta-object. Such an element would show no properties in QML, so
    // it counts as a fault and is not skipped.
    const QMetaObject *meta = QMetaType(value.userType()).metaObject();
    if (!meta)
        fail("a list element of no registered value type:", QString::fromLatin1(value.typeName()));
    for (int i = 0; i < meta->propertyCount(); ++i)
        consume(meta->property(i).readOnGadget(value.constData()).toString());
}

// Reads the pass as QML does, through its meta-object. The loop starts at 0 and so takes in the
// properties inherited from QObject as well.
void readProperties(const Tolvane::Pass &pass)
{
    const QMetaObject *meta = pass.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(&pass);
        if (!value.isValid())
            fail("a property read gave an invalid variant:", QString::fromLatin1(property.name()));
        // Lists and maps are opened by hand, because converting them to a string gives an empty
        // text and would leave their elements unread.
        if (value.userType() == QMetaType::QVariantList) {
            const QVariantList list = value.toList();
            for (const QVariant &element : list)
                readGadget(element);
        } else if (value.userType() == QMetaType::QVariantMap) {
            const QVariantMap map = value.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                consume(it.key());
                readGadget(it.value());
            }
        } else {
            consume(value.toString());
        }
    }
    if (meta->property(meta->indexOfProperty("type")).read(&pass).toInt() != pass.type())
        fail("the property type differs from type()");
}

void readField(const Tolvane::Field &field)
{
    consume(field.key());
    consume(field.label());
    consume(field.value().toString());
    consume(field.valueDisplayString());
    consume(field.changeMessage());
    consume(unsigned(field.textAlignment()));
}

// A value of the semantics and what it holds, gadgets and lists of them all the way down.
void readValue(const QVariant &value, int depth = 0)
{
    // Tested before the depth limit, so a list is unrolled at whatever depth it turns up; only
    // gadgets are cut off.
    if (value.userType() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            readValue(element, depth + 1);
        return;
    }
    const QMetaObject *meta = QMetaType(value.userType()).metaObject();
    // Stops at values nested too deep and at plain ones, which are read as text. For a gadget at
    // depth 0 with a list property, the list is at 1, its gadgets at 2 and their properties at 3.
    // A gadget at 4 is still opened, one at 5 is not.
    if (!meta || depth > 4) {
        consume(value.toString());
        return;
    }
    for (int i = 0; i < meta->propertyCount(); ++i)
        readValue(meta->property(i).readOnGadget(value.constData()), depth + 1);
}

// Covers what readAll() leaves out: the semantics of the pass and its fields, the upcoming
// entries, some further getters and the calendar made from the pass. The fields are handed in so
// that they are not collected again.
void readSemantics(const Tolvane::Pass &pass, const QVector<Tolvane::Field> &fields)
{
    readValue(QVariant::fromValue(pass.semantics()));
    for (const Tolvane::Field &field : fields)
        readValue(QVariant::fromValue(field.semantics()));
    for (const Tolvane::UpcomingPassInformationEntry &entry : pass.upcomingPassInformation())
        readValue(QVariant::fromValue(entry));
    consume(pass.teamIdentifier());
    // The flags are weighted as bits so that each combination gives its own number: both set make
    // 1 + 2 = 3.
    consume(pass.sharingProhibited() + 2 * pass.hasNfcPayload());
    consume(pass.preferredStyleSchemes().join(QLatin1Char(',')));
    consume(pass.eventLogoText());
    consume(pass.footerBackgroundColor().rgba());
    consume(pass.appLaunchURL().toString());
    consume(unsigned(pass.associatedStoreIdentifiers().size() + pass.userInfo().size()));

    const QVector<Tolvane::CalendarEvent> events = Tolvane::CalendarEvent::fromPass(pass);
    const QByteArray calendar = Tolvane::CalendarEvent::toICalendar(events);
    if (calendar.isEmpty() != events.isEmpty())
        fail("a calendar for no event, or none for events");
    for (const QByteArray &line : calendar.split('\n')) {
        // iCalendar lines end in CR LF. Splitting at the LF leaves the CR on the line, so a full
        // line of 75 octets measures 76 here.
        if (line.size() > 76)
            fail("a calendar line longer than 75 octets:", QString::fromUtf8(line));
    }
    consume(qHash(calendar));
}

// Asks for each image at several ratios and checks that hasImage(), imageFileName() and image()
// agree. A null image is no fault even where hasImage() says yes, since the file may be there and
// still not decode.
void readImages(const Tolvane::Pass &pass)
{
    static const char *const baseNames[] = {"icon", "logo", "strip", "background", "footer", "thumbnail"};
    for (const char *base : baseNames) {
        const QString name = QLatin1String(base);
        const bool has = pass.hasImage(name);
        // Starts at 0, a ratio that no screen has, to see that the library copes with it; the
        // check below then treats it as 1.
        for (unsigned int ratio = 0; ratio <= 4; ++ratio) {
            // Decoding covers just this one call, so that complaints from Qt's decoders are
            // tolerated nowhere else.
            phase = Phase::Decoding;
            const QImage image = pass.image(name, ratio);
            phase = Phase::Reading;
            if (image.isNull())
                continue;
            if (!has)
                fail("an image came back that hasImage() denies:", name);
            if (pass.imageFileName(name, ratio).isEmpty())
                fail("an image came back from no file:", name);
            const qreal dpr = image.devicePixelRatio();
            // The ratio must be a whole number from 1 to the one asked for, as a smaller image may
            // stand in for a missing larger one. Asked for 3, the values 1, 2 and 3 pass, while
            // 1.5 and 4 fail.
            if (dpr < 1 || dpr > qMax(ratio, 1u) || dpr != qreal(int(dpr)))
                fail("an image came with a device pixel ratio out of range:", QString::number(dpr));
            consume(unsigned(image.width()) ^ unsigned(image.height()));
        }
    }
    consume(pass.hasIcon() + 2 * pass.hasLogo() + 4 * pass.hasStrip() + 8 * pass.hasBackground() + 16 * pass.hasFooter()
            + 32 * pass.hasThumbnail());
}

// Expects the phase to be Reading, in which a message from the library or Qt aborts the run.
// package must be the very bytes that the pass was loaded from.
void readAll(const Tolvane::Pass &pass, const QByteArray &package)
{
    if (pass.rawData() != package)
        fail("rawData() differs from the bytes given");
    consume(pass.description());
    consume(pass.organizationName());
    consume(pass.passTypeIdentifier());
    consume(pass.serialNumber());
    consume(pass.groupingIdentifier());
    consume(pass.authenticationToken());
    consume(pass.expirationDate().toString(Qt::ISODate));
    consume(pass.relevantDate().toString(Qt::ISODate));
    consume(pass.isVoided());
    consume(unsigned(pass.maximumDistance()));
    consume(pass.backgroundColor().rgba());
    consume(pass.foregroundColor().rgba());
    consume(pass.labelColor().rgba());
    consume(pass.logoText());
    consume(pass.webServiceUrl().toString());
    consume(pass.passUpdateUrl().toString());

    const auto *boarding = qobject_cast<const Tolvane::BoardingPass *>(&pass);
    // Checks both directions: a boarding pass of another class fails, and so does the class under
    // another type.
    if (bool(boarding) != (pass.type() == Tolvane::Pass::BoardingPass))
        fail("the class does not match the type");
    if (boarding)
        consume(unsigned(boarding->transitType()));

    using Tolvane::Limits::MaxFieldsPerSection;
    // Goes through the five getters by member pointer, so that one check serves all sections.
    for (const auto &section :
         {&Tolvane::Pass::auxiliaryFields, &Tolvane::Pass::backFields, &Tolvane::Pass::headerFields,
          &Tolvane::Pass::primaryFields, &Tolvane::Pass::secondaryFields}) {
        if ((pass.*section)().size() > MaxFieldsPerSection)
            fail("a section holds more fields than its limit");
    }
    if (pass.barcodes().size() > Tolvane::Limits::MaxBarcodes
        || pass.locations().size() > Tolvane::Limits::MaxLocations)
        fail("more barcodes or locations than their limits");
    const QVector<Tolvane::Field> all = pass.fields();
    const int sections = pass.auxiliaryFields().size() + pass.backFields().size() + pass.headerFields().size()
        + pass.primaryFields().size() + pass.secondaryFields().size();
    if (all.size() != sections)
        fail("fields() differs from the sections");
    for (int i = 0; i < all.size(); ++i) {
        // Only the keys are compared, not the fields: where two fields share a key, the lookup may
        // give the other one.
        readField(all.at(i));
        // A lookup walks the sections again; a few are enough to reach every path.
        if (i < 8 && pass.field(all.at(i).key()).key() != all.at(i).key())
            fail("field(key) gave a field of another key");
    }
    // Reads what a lookup gives for a key that a pass is not expected to have. The result is not
    // checked; reading it just must not crash.
    readField(pass.field(QStringLiteral("no such key in any pass")));

    const QVector<Tolvane::Barcode> barcodes = pass.barcodes();
    for (const Tolvane::Barcode &barcode : barcodes) {
        consume(unsigned(barcode.format()));
        consume(barcode.message());
        consume(barcode.messageEncoding());
        consume(barcode.alternativeText());
        const QByteArray bytes = barcode.messageData();
        // Empty bytes must go with an empty message and the reverse. A text that its encoding
        // cannot express therefore still has to give some bytes.
        if (bytes.isEmpty() != barcode.message().isEmpty())
            fail("the bytes of a barcode do not match its message:", barcode.message());
        consume(qHash(bytes));
    }
    const QVector<Tolvane::RelevantDate> dates = pass.relevantDates();
    for (const Tolvane::RelevantDate &date : dates) {
        // One of the two dates is enough, so an open interval passes.
        if (!date.startDate().isValid() && !date.endDate().isValid())
            fail("a relevant date without a date");
        consume(date.startDate().toString(Qt::ISODate) + date.endDate().toString(Qt::ISODate));
    }
    consume(unsigned(pass.passJson().size()));
    const QVector<Tolvane::Location> locations = pass.locations();
    for (const Tolvane::Location &location : locations) {
        // Hashed and not cast, because converting a double that is out of an integer's range is
        // undefined behaviour and these numbers come from the package.
        consume(qHash(location.altitude()) ^ qHash(location.latitude()) ^ qHash(location.longitude()));
        consume(location.relevantText());
    }

    readSemantics(pass, all);
    readImages(pass);
    readProperties(pass);
}

[[noreturn]] void shownOtherwise(const char *what)
{
    fail("a pass read from a file shows otherwise than one read from memory:", QString::fromLatin1(what));
}

// Reads one property of both values and compares them as text, as a user interface shows them.
void compareProperty(const QVariant &a, const QVariant &b, const char *name)
{
    // Types without a text form give two empty strings and pass as equal here. That is why
    // compareShown() goes on to compare the elements of lists and maps.
    if (a.userType() != b.userType() || a.toString() != b.toString())
        shownOtherwise(name);
}

void compareGadgets(const QVariant &a, const QVariant &b, const char *owner)
{
    if (a.userType() != b.userType())
        shownOtherwise(owner);
    const QMetaObject *type = QMetaType(a.userType()).metaObject();
    // Without a meta-object the loop does not run, and equal types are all that is asked of the
    // two values.
    for (int i = 0; type && i < type->propertyCount(); ++i) {
        const QMetaProperty property = type->property(i);
        compareProperty(property.readOnGadget(a.constData()), property.readOnGadget(b.constData()), property.name());
    }
}

// Everything the two passes show through their properties and images must be the same.
// Each value is compared as it is read and dropped: a hostile package's texts can come
// to a GiB altogether (a thousand fields translated to 500 Ki characters each), while
// one of them is a MiB.
void compareShown(const Tolvane::Pass &a, const Tolvane::Pass &b)
{
    // Both passes must share one meta-object, so that the index i names the same property in each.
    const QMetaObject *meta = a.metaObject();
    if (b.metaObject() != meta)
        shownOtherwise("the class");
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant first = property.read(&a);
        const QVariant second = property.read(&b);
        compareProperty(first, second, property.name());
        if (first.userType() == QMetaType::QVariantMap) {
            const QVariantMap one = first.toMap();
            const QVariantMap other = second.toMap();
            if (one.keys() != other.keys())
                shownOtherwise(property.name());
            // QVariantMap iterates in the order of its keys. With equal keys on both sides the two
            // iterators stay in step, and testing one for the end is enough.
            for (auto it = one.cbegin(), that = other.cbegin(); it != one.cend(); ++it, ++that)
                compareGadgets(it.value(), that.value(), property.name());
        } else if (first.userType() == QMetaType::QVariantList) {
            const QVariantList one = first.toList();
            const QVariantList other = second.toList();
            if (one.size() != other.size())
                shownOtherwise(property.name());
            for (int j = 0; j < one.size(); ++j)
                compareGadgets(one.at(j), other.at(j), property.name());
        }
    }
    // Two null images compare as equal, so an image that neither pass can give is no difference.
    for (const char *base : {"icon", "logo", "strip", "background", "footer", "thumbnail"}) {
        phase = Phase::Decoding;
        const QImage one = a.image(QLatin1String(base), 2);
        const QImage other = b.image(QLatin1String(base), 2);
        phase = Phase::Reading;
        // Comparing two QImages looks at their contents and not at the device pixel ratio, which
        // is therefore compared on its own.
        if (one != other || one.devicePixelRatio() != other.devicePixelRatio())
            shownOtherwise(base);
    }
}

} // namespace

// To be called once, before the loading functions. argc and argv must stay valid until the process
// ends, because the application keeps referring to them.
void initialize(int *argc, char ***argv)
{
    // The platform is chosen while the application is constructed, so this has to come first. A
    // value set from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    // Dates are formatted and catalogs chosen by the default locale; fix it so that runs repeat.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    static QGuiApplication app(*argc, *argv);
    // Only now: the platform may say what it likes while it starts.
    qInstallMessageHandler(handleMessage);
}

// Loads the package with the default options and again with the localized ones, and reads both
// passes in full. A refused package is a normal outcome; only the checks can end the run.
void loadAndExercise(const QByteArray &package)
{
    loadWarnings.clear();
    phase = Phase::Loading;
    std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(package));
    phase = Phase::Reading;
    checkLoadWarnings(bool(pass));
    if (pass)
        readAll(*pass, package);

    // The same bytes as a wallet reads them: the localized options refuse nothing more
    // and write nothing more.
    const QStringList classicWarnings = loadWarnings;
    loadWarnings.clear();
    phase = Phase::Loading;
    std::unique_ptr<Tolvane::Pass> localized(
        Tolvane::PassLoader(Tolvane::PassLoader::LocalizedTexts | Tolvane::PassLoader::LocalizedImages)
            .loadFromData(package));
    phase = Phase::Reading;
    // The warnings must be the same in text and order, so the check already made on the first list
    // holds for the second as well.
    if (bool(localized) != bool(pass) || loadWarnings != classicWarnings)
        fail("the localized options changed the loading:", loadWarnings.join(QLatin1Char('|')));
    if (localized)
        readAll(*localized, package);
    phase = Phase::Idle;
}

// Checks that tolerant loading only adds to what the classic one accepts: it may read a package
// that the other refuses, but not the reverse.
void loadTolerantlyAndExercise(const QByteArray &package)
{
    loadWarnings.clear();
    phase = Phase::Loading;
    // Only whether it loads is kept. The pass is deleted at the end of this statement, and its
    // warnings are cleared below so that they do not mix with the tolerant ones.
    const bool classicLoads = bool(std::unique_ptr<Tolvane::Pass>(Tolvane::Pass::fromData(package)));
    loadWarnings.clear();
    Tolvane::PassLoader loader(Tolvane::PassLoader::TolerantSyntax);
    std::unique_ptr<Tolvane::Pass> pass(loader.loadFromData(package));
    phase = Phase::Reading;
    if (classicLoads && !pass)
        fail("the tolerant loading refused what the classic one reads");
    // Three signs must agree: a pass, NoError and an empty error text. A refusal without a text
    // fails here, as does a pass that comes with one.
    if (bool(pass) != (loader.error() == Tolvane::PassLoader::NoError) || bool(pass) == !loader.errorString().isEmpty())
        fail("the error disagrees with the result:", loader.errorString());
    // Beside the classic warnings the tolerant loading writes one naming its repairs,
    // right after the first parse's.
    const QLatin1String repaired(Tolvane::Messages::TolerantRepairs);
    QStringList classicWarnings;
    // Takes the repairs warning out so that checkLoadWarnings() sees a classic sequence: parse
    // error, repairs, too many fields becomes parse error, too many fields. As only index 1 is
    // accepted, a second repairs warning fails too.
    for (int i = 0; i < loadWarnings.size(); ++i) {
        if (!loadWarnings.at(i).startsWith(repaired))
            classicWarnings.append(loadWarnings.at(i));
        else if (i != 1)
            fail("tolerant repairs named out of place:", loadWarnings.join(QLatin1Char('|')));
    }
    loadWarnings = classicWarnings;
    checkLoadWarnings(bool(pass));
    if (pass)
        readAll(*pass, package);
    phase = Phase::Idle;
}

// Loads the same bytes from memory and from a file and demands the same warnings, outcome and
// shown content. The file at path is overwritten and left in place afterwards.
void loadBothWays(const QByteArray &package, const QString &path)
{
    {
        // The enclosing block closes the file, which flushes its buffer, before fromFile() opens
        // the same path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(package) != package.size())
            fail("the package could not be written to", path);
    }
    loadWarnings.clear();
    phase = Phase::Loading;
    std::unique_ptr<Tolvane::Pass> fromData(Tolvane::Pass::fromData(package));
    phase = Phase::Reading;
    checkLoadWarnings(bool(fromData));
    const QStringList dataWarnings = loadWarnings;

    loadWarnings.clear();
    phase = Phase::Loading;
    std::unique_ptr<Tolvane::Pass> fromFile(Tolvane::Pass::fromFile(path));
    phase = Phase::Reading;
    if (loadWarnings != dataWarnings)
        fail("fromFile() warned otherwise than fromData():",
             loadWarnings.join(QLatin1Char('|')) + QLatin1String(" vs ") + dataWarnings.join(QLatin1Char('|')));
    if (bool(fromFile) != bool(fromData))
        fail("fromFile() and fromData() disagree on whether the package loads");
    if (fromData) {
        // fromFile cannot be null here: the check above has ended the run if only one of the two
        // had loaded.
        if (fromFile->rawData() != package)
            fail("rawData() of the file differs from its bytes");
        compareShown(*fromFile, *fromData);
    }
    phase = Phase::Idle;
}

// Reads only through the meta-object, without the getters, and holds the sizes of lists and texts
// against the library's limits. It does much less work than readAll().
void readAllProperties(const QByteArray &package)
{
    loadWarnings.clear();
    phase = Phase::Loading;
    std::unique_ptr<Tolvane::Pass> pass(Tolvane::Pass::fromData(package));
    phase = Phase::Reading;
    checkLoadWarnings(bool(pass));
    if (!pass) {
        phase = Phase::Idle;
        return;
    }
    using namespace Tolvane::Limits;
    const QMetaObject *meta = pass->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(pass.get());
        if (!value.isValid())
            fail("a property read gave an invalid variant:", QString::fromLatin1(property.name()));
        // Only the list and map properties: Qt 6 makes a list of a string's characters.
        const QVariantList list = value.userType() == QMetaType::QVariantMap ? value.toMap().values()
            : value.userType() == QMetaType::QVariantList                    ? value.toList()
                                                                             : QVariantList();
        // The property "field" gathers all five sections and so may hold five times the limit of
        // one. Lists not named here are held to the limit of a single section.
        const int limit = qstrcmp(property.name(), "barcodes") == 0 ? MaxBarcodes
            : qstrcmp(property.name(), "locations") == 0            ? MaxLocations
            : qstrcmp(property.name(), "field") == 0                ? 5 * MaxFieldsPerSection
                                                                    : MaxFieldsPerSection;
        // Values that are neither list nor map gave an empty list above and pass with size 0.
        if (list.size() > limit)
            fail("a list property holds more than its limit:", QString::fromLatin1(property.name()));
        for (const QVariant &element : list) {
            const QMetaObject *gadget = QMetaType(element.userType()).metaObject();
            if (!gadget)
                fail("a list element of no registered value type:", QString::fromLatin1(element.typeName()));
            for (int j = 0; j < gadget->propertyCount(); ++j) {
                const QString text = gadget->property(j).readOnGadget(element.constData()).toString();
                consume(text);
                // A text comes from pass.json or a catalog, each within its limit; filling
                // a change message adds at most its own limit.
                if (text.size() > MaxPassJsonSize + MaxCatalogSize + MaxChangeMessageLength)
                    fail("a text longer than anything the package may hold:",
                         QString::fromLatin1(gadget->property(j).name()));
            }
        }
    }
    phase = Phase::Idle;
}

// Builds a package with pass.json as the first entry and the files after it in the order given.
// Stored entries keep their bytes uncompressed, so the content appears in the archive just as it
// was passed in.
QByteArray storedPackage(const QByteArray &passJson, const QVector<QPair<QString, QByteArray>> &files)
{
    ZipBuilder zip;
    zip.addFile(QStringLiteral("pass.json"), passJson, ZipBuilder::Stored);
    for (const auto &file : files)
        zip.addFile(file.first, file.second, ZipBuilder::Stored);
    return zip.build();
}

} // namespace Fuzz
