/*
 * Turns one loaded or refused pass into a report, either a JSON object for scripts or a plain-text
 * card for people. describe() and card() each wrap a worker that walks the pass from top to bottom
 * and charges the pass's texts to one OutputBudget; the wrapper then marks the report if that
 * budget ran out. The workers share the helpers for images, colours and leftover keys, so both
 * forms rest on the same facts. Order matters, because what comes first survives a cut, and the
 * leftover keys therefore come last. The caller supplies a fresh budget for each report and the
 * paths of the images it has already extracted.
 */
#include "report.h"

#include "authenticity.h"
#include "semantics.h"

#include <tolvane/barcode.h>
#include <tolvane/boardingpass.h>
#include <tolvane/field.h>
#include <tolvane/location.h>
#include <tolvane/relevantdate.h>

#include <QtCore/QJsonArray>
#include <QtCore/QLocale>
#include <QtCore/QMetaEnum>
#include <QtCore/QSet>
#include <QtCore/QVector>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>

namespace Inspect {

namespace {

using Tolvane::Barcode;
using Tolvane::BoardingPass;
using Tolvane::Field;
using Tolvane::Location;
using Tolvane::Pass;
using Tolvane::PassLoader;
using Tolvane::RelevantDate;

// The secret is never shown, not even its length.
const QLatin1String TokenMask("********");

// The members of pass.json's root that the JSON shows through the library's accessors;
// the pass's own style object is one too. Every other member is shown as it is written.
const char *const modelledKeys[] = {
    "authenticationToken", "backgroundColor",    "barcode",      "barcodes",      "description",  "expirationDate",
    "foregroundColor",     "groupingIdentifier", "labelColor",   "locations",     "logoText",     "maxDistance",
    "organizationName",    "passTypeIdentifier", "relevantDate", "relevantDates", "serialNumber", "voided",
    "webServiceURL",
};

// Bytes a card line shows in hex.
constexpr int BytesPerLine = 16;

// Ratios a package commonly ships; with the requested one they show which densities
// the package offers, through the public image lookup alone.
const int ProbedRatios[] = {1, 2, 3, 4};

// A row of the table that drives both reports. The pointer to a member function lets one loop read
// each group of fields, so a new group needs just a new row.
struct Section
{
    QLatin1String key;   // as in pass.json and the library's properties
    QLatin1String title; // for the card
    // The list is returned by value, so a caller keeps it in a local variable before taking
    // iterators; cbegin() and cend() of two calls would belong to different lists.
    QVector<Field> (Pass::*fields)() const;
};

// In the order a pass shows them, front to back.
const Section sections[] = {
    {QLatin1String("headerFields"), QLatin1String("Header fields"), &Pass::headerFields},
    {QLatin1String("primaryFields"), QLatin1String("Primary fields"), &Pass::primaryFields},
    {QLatin1String("secondaryFields"), QLatin1String("Secondary fields"), &Pass::secondaryFields},
    {QLatin1String("auxiliaryFields"), QLatin1String("Auxiliary fields"), &Pass::auxiliaryFields},
    {QLatin1String("backFields"), QLatin1String("Back fields"), &Pass::backFields},
};

// Needs an enum that is registered with the meta-object system. A value without a name gives a
// null pointer from valueToKey() and so an empty string.
template<typename Enum> QString enumKey(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

QJsonValue isoDate(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QJsonValue::Null;
    // Milliseconds are written just when there are some: a time of 12:30:00.250 keeps its
    // fraction, while 12:30:00.000 ends in the seconds.
    const Qt::DateFormat format = dateTime.time().msec() ? Qt::ISODateWithMs : Qt::ISODate;
    return dateTime.toString(format);
}

// Opaque red gives "#ff0000"; the same red with alpha 128 gives "#80ff0000", with the alpha first
// as Qt writes it.
QString colorName(const QColor &color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// The validity test is needed because an invalid QColor has a name as well, that of black, and a
// pass without a colour would look like one that asks for black.
QJsonValue colorValue(const QColor &color)
{
    return color.isValid() ? QJsonValue(colorName(color)) : QJsonValue(QJsonValue::Null);
}

// Fully encoded, so that scripts get plain ASCII with percent escapes; the card uses Qt's more
// readable default form instead.
QJsonValue urlValue(const QUrl &url, OutputBudget *budget)
{
    return url.isEmpty() ? QJsonValue(QJsonValue::Null)
                         : QJsonValue(budget->jsonText(url.toString(QUrl::FullyEncoded)));
}

// JSON has no way to write NaN or infinity, so a number that is not finite becomes null.
QJsonValue numberValue(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// Tests single bits, as the value may carry vertical flags too. Whatever has neither of the two
// bits, zero included, counts as left.
QString alignmentName(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

// Tells three cases apart: not present, with the rest left at its defaults; present with a null
// chosen image, where the file does not decode; and present with an image.
struct ImageReport
{
    bool present = false;
    QImage chosen;
    QString source; // the file chosen, as named in the package
    QVector<int> densities;
};

// Finds the densities by asking for several ratios and noting the ratio of the image that comes
// back, not the one asked for. If the same @2x image answered all of the requests, densities would
// be just 2.
ImageReport inspectImage(const Pass &pass, const QString &kind, int ratio)
{
    ImageReport report;
    report.present = pass.hasImage(kind);
    if (!report.present)
        return report;
    report.chosen = pass.image(kind, unsigned(ratio));
    report.source = pass.imageFileName(kind, unsigned(ratio));
    QSet<int> seen;
    const auto probe = [&](int r) {
        // The chosen image is used again for its own ratio, which saves looking it up a second
        // time.
        const QImage image = r == ratio ? report.chosen : pass.image(kind, unsigned(r));
        // A null image reports a device pixel ratio of 1, so without this test a file that does
        // not decode would count as an @1x image.
        if (!image.isNull())
            seen.insert(qRound(image.devicePixelRatio()));
    };
    for (int r : ProbedRatios)
        probe(r);
    // Ratios 1 to 4 were probed above, so just a larger one is still to be tried. The test relies
    // on the table being in ascending order, with its largest ratio last.
    if (ratio > ProbedRatios[std::size(ProbedRatios) - 1])
        probe(ratio);
    // A QSet drops duplicates but has no fixed order; sorting makes the output the same from run
    // to run.
    report.densities = QVector<int>(seen.cbegin(), seen.cend());
    std::sort(report.densities.begin(), report.densities.end());
    return report;
}

QJsonObject fieldObject(const Field &field, OutputBudget *budget)
{
    const QVariant value = field.value();
    QJsonObject object;
    object.insert(QStringLiteral("key"), budget->jsonText(field.key()));
    object.insert(QStringLiteral("label"), budget->jsonText(field.label()));
    object.insert(QStringLiteral("value"), budget->jsonText(field.valueDisplayString()));
    // The value above is text for display in the user's language. A field that holds a date gives
    // it here once more in a form that scripts can parse; any other type gives null.
    object.insert(QStringLiteral("date"),
                  value.userType() == QMetaType::QDateTime ? isoDate(value.toDateTime())
                                                           : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("changeMessage"), budget->jsonText(field.changeMessage()));
    object.insert(QStringLiteral("alignment"), alignmentName(field.textAlignment()));
    return object;
}

QJsonObject barcodeObject(const Barcode &barcode, OutputBudget *budget)
{
    QJsonObject object;
    object.insert(QStringLiteral("format"), enumKey(barcode.format()));
    object.insert(QStringLiteral("message"), budget->jsonText(barcode.message()));
    // The bytes as hex, which no character encoding can alter on the way. A message of 100 bytes
    // takes 200 characters, and the budget is charged for those.
    object.insert(QStringLiteral("messageData"), budget->jsonText(QString::fromLatin1(barcode.messageData().toHex())));
    object.insert(QStringLiteral("messageEncoding"), budget->jsonText(barcode.messageEncoding()));
    object.insert(QStringLiteral("alternativeText"), budget->jsonText(barcode.alternativeText()));
    return object;
}

// A number that is not finite becomes null, but its key stays, so each location has the same four
// keys.
QJsonObject locationObject(const Location &location, OutputBudget *budget)
{
    QJsonObject object;
    object.insert(QStringLiteral("latitude"), numberValue(location.latitude()));
    object.insert(QStringLiteral("longitude"), numberValue(location.longitude()));
    object.insert(QStringLiteral("altitude"), numberValue(location.altitude()));
    object.insert(QStringLiteral("relevantText"), budget->jsonText(location.relevantText()));
    return object;
}

// An absent image is null as a whole. One that is there but does not decode is an object with null
// measures, so a script can tell the two apart.
QJsonValue imageValue(const ImageReport &image, const QString &extractedTo)
{
    if (!image.present)
        return QJsonValue::Null;
    QJsonObject object;
    const bool readable = !image.chosen.isNull();
    // A null QImage has width and height 0 and ratio 1, which would read like real measures.
    const auto orNull = [readable](int value) { return readable ? QJsonValue(value) : QJsonValue(QJsonValue::Null); };
    object.insert(QStringLiteral("width"), orNull(image.chosen.width()));
    object.insert(QStringLiteral("height"), orNull(image.chosen.height()));
    object.insert(QStringLiteral("ratio"), orNull(qRound(image.chosen.devicePixelRatio())));
    QJsonArray densities;
    for (int density : image.densities)
        densities.append(density);
    object.insert(QStringLiteral("densities"), densities);
    object.insert(QStringLiteral("source"),
                  image.source.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(image.source));
    object.insert(QStringLiteral("file"),
                  extractedTo.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(extractedTo));
    return object;
}

// A period that is open at one side has null there.
QJsonArray relevantDatesValue(const QVector<RelevantDate> &dates)
{
    QJsonArray array;
    for (const RelevantDate &date : dates) {
        QJsonObject object;
        object.insert(QStringLiteral("startDate"), isoDate(date.startDate()));
        object.insert(QStringLiteral("endDate"), isoDate(date.endDate()));
        array.append(object);
    }
    return array;
}

// The members of the root that the other keys do not show, as written.
QJsonObject otherKeys(const Pass &pass)
{
    // A copy by value: taking members out of it leaves the pass's own object as it is.
    QJsonObject others = pass.passJson();
    for (const char *key : modelledKeys)
        others.remove(QLatin1String(key));
    for (const QString &key : semanticRootKeys())
        others.remove(key);
    // The style's key in pass.json is the enum's name with a small first letter, as boardingPass
    // is to BoardingPass. This relies on the type having a name in the meta-object, since there
    // has to be a first character to change.
    QString styleKey = enumKey(pass.type());
    styleKey[0] = styleKey.at(0).toLower();
    others.remove(styleKey);
    return others;
}

// As many of them, in the written order, as the budget holds: a few KiB of pass.json can
// nest arrays that the writer indents to megabytes.
QJsonObject otherKeys(const Pass &pass, OutputBudget *budget)
{
    QJsonObject others = otherKeys(pass);
    constexpr int Depth = 2; // the members of a member of the root
    qsizetype kept = 0;
    // Stops at the first member that does not fit and leaves kept at the number before it. If the
    // third of five is refused, kept is 2 and three are erased below. QJsonObject iterates in the
    // order of its keys, so the names decide which members stay.
    for (auto it = others.constBegin(); it != others.constEnd() && budget->takeJsonMember(it.key(), it.value(), Depth);
         ++it)
        ++kept;
    // From the end, where taking one out moves nothing else.
    while (others.size() > kept)
        others.erase(others.end() - 1);
    return others;
}

// The card goes to a terminal: a hostile pass must not be able to move the cursor or
// recolour the screen, so control characters other than line breaks become U+FFFD.
QString printable(const QString &text)
{
    // Each character is replaced by exactly one other, so lengths and column widths stay as they
    // were. An escape character becomes U+FFFD, and the rest of its sequence is printed as
    // ordinary text.
    QString result = text;
    for (QChar &c : result) {
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c != QLatin1Char('\n') && c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return result;
}

// Lines past the budget are left out, and once one is, every later one.
class Card
{
public:
    // The width is a minimum: a longer label is not shortened. The budget is not owned and has to
    // outlive the card; the cards of one report share it, so a cut in one silences those that
    // follow.
    Card(int labelWidth, OutputBudget *budget) : m_labelWidth(labelWidth), m_budget(budget) { }

    void heading(const QString &title)
    {
        // The blank line comes before a heading just when the card already has text. Between two
        // cards cardWithin() adds the line itself.
        if (!m_text.isEmpty())
            append(QString());
        append(title);
    }

    // A label and a value that may span lines; continuation lines line up under the value.
    void row(const QString &label, const QString &value, int indent = 0)
    {
        // append() would refuse the lines anyway; leaving early saves cleaning and splitting a
        // value that may be long.
        if (m_budget->isCut())
            return;
        const QString lead = QString(indent, QLatin1Char(' '));
        // The column where the value starts. With indent 2 and a label width of 12 that is 2 + 12
        // + 1 = 15 spaces. A label longer than the width pushes its first line to the right, but
        // not the continuation lines.
        const QString pad = QString(indent + m_labelWidth + 1, QLatin1Char(' '));
        // Splitting an empty string still gives one empty part, so first() below has something to
        // return for an empty value too.
        const QStringList lines = lineBreaks(value);
        append(trimmedRight(lead + printable(label).leftJustified(m_labelWidth) + QLatin1Char(' ') + lines.first()));
        for (int i = 1; i < lines.size() && !m_budget->isCut(); ++i)
            append(trimmedRight(pad + lines.at(i)));
    }

    // A line of its own under the current heading, indented like the rows.
    void line(const QString &text)
    {
        if (m_budget->isCut())
            return;
        const QStringList lines = lineBreaks(text);
        // Continuation lines start at column 4 and the first line at column 2. The budget is asked
        // again on each turn, as the line just added may have been the one that did not fit.
        for (int i = 0; i < lines.size() && !m_budget->isCut(); ++i)
            append(trimmedRight(QString(i ? 4 : 2, QLatin1Char(' ')) + lines.at(i)));
    }

    QString text() const { return m_text; }

private:
    void append(const QString &line)
    {
        // Charged in UTF-8 bytes, as the card is written, plus one for the line break: "Zoë" costs
        // 4 + 1 = 5. A line that does not fit is left out whole, so the text ends at a line break
        // and cutNote() can follow directly.
        if (m_budget->take(OutputBudget::utf8Size(line) + 1))
            m_text += line + QLatin1Char('\n');
    }

    static QStringList lineBreaks(const QString &value)
    {
        QString text = printable(value);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return text.split(QLatin1Char('\n'));
    }

    // A row with an empty value would otherwise end in the padding of its label. The left side
    // stays untouched, because the indentation is there.
    static QString trimmedRight(const QString &line)
    {
        int end = line.size();
        while (end > 0 && line.at(end - 1).isSpace())
            --end;
        return line.left(end);
    }

    int m_labelWidth;
    OutputBudget *m_budget;
    QString m_text;
};

// The card's last line when it is cut.
QString cutNote()
{
    // Not charged to the budget, which is used up when this is needed, so a cut card is longer by
    // this one line.
    return QStringLiteral("(Cut here: the card would be longer than %1 MiB; the rest is left out.)\n")
        .arg(OutputBudget::MaxBytes / (1024 * 1024));
}

QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

// As a wallet shows a moment: in the device's time zone, whatever offset the pass wrote.
QString localDate(const QDateTime &dateTime)
{
    // A pass that says 10:00 at offset +02:00 shows 08:00 on a device set to UTC. The JSON keeps
    // the moment as isoDate() writes it, without this conversion.
    return dateTime.isValid() ? QLocale().toString(dateTime.toLocalTime(), QLocale::LongFormat)
                              : QStringLiteral("(none)");
}

QString densityList(const QVector<int> &densities)
{
    QStringList names;
    for (int density : densities)
        names.append(QStringLiteral("@%1x").arg(density));
    return names.join(QLatin1String(", "));
}

// Each repair in the words the card gives it; scripts get its name from the meta-object.
struct RepairWords
{
    PassLoader::Repair repair;
    QLatin1String words;
};

// Kept by hand, unlike repairKeys(), which reads the names from the meta-object. A repair without
// a row here appears in the JSON but has no words in the card.
const RepairWords repairWordList[] = {
    {PassLoader::ClassicRepair, QLatin1String("a comma between closing brackets (the classic repair)")},
    {PassLoader::TrailingCommas, QLatin1String("trailing commas")},
    {PassLoader::Comments, QLatin1String("comments")},
    {PassLoader::ByteOrderMark, QLatin1String("a UTF-8 byte-order mark")},
    {PassLoader::Utf16Text, QLatin1String("UTF-16 text")},
    {PassLoader::Windows1252Bytes, QLatin1String("bytes that are not UTF-8, read as Windows-1252")},
};

// The names of the repairs made, in the order of their bits.
QJsonArray repairKeys(PassLoader::Repairs repairs)
{
    const QMetaEnum names = QMetaEnum::fromType<PassLoader::Repairs>();
    QJsonArray keys;
    for (int i = 0; i < names.keyCount(); ++i) {
        const int bit = names.value(i);
        // A name with the value 0 counts as set when no flag is, so without the first test such a
        // name would be listed for a pass that needed no repair.
        if (bit != 0 && repairs.testFlag(PassLoader::Repair(bit)))
            keys.append(QString::fromLatin1(names.key(i)));
    }
    return keys;
}

QString repairWords(PassLoader::Repairs repairs)
{
    QStringList words;
    for (const RepairWords &repair : repairWordList) {
        if (repairs.testFlag(repair.repair))
            words.append(repair.words);
    }
    return words.join(QLatin1String(", "));
}

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QString relevantDatesText(const QVector<RelevantDate> &dates)
{
    QStringList lines;
    for (const RelevantDate &date : dates) {
        // Start is looked at first: without one the period reads "until", without an end it reads
        // "from". Each period gets a line of its own, which row() lines up under the first.
        if (!date.startDate().isValid())
            lines.append(QStringLiteral("until ") + localDate(date.endDate()));
        else if (!date.endDate().isValid())
            lines.append(QStringLiteral("from ") + localDate(date.startDate()));
        else
            lines.append(QStringLiteral("from %1 to %2").arg(localDate(date.startDate()), localDate(date.endDate())));
    }
    return lines.isEmpty() ? QStringLiteral("(none)") : lines.join(QLatin1Char('\n'));
}

// "bytes" and the bytes in hex, BytesPerLine a line, continuation lines under the first byte.
QString bytesText(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("bytes (none)");
    QStringList lines;
    for (int at = 0; at < bytes.size(); at += BytesPerLine)
        lines.append(QString::fromLatin1(bytes.mid(at, BytesPerLine).toHex(' ')));
    // The six spaces are as wide as "bytes ". For 20 bytes the first line has 16 and the second 4,
    // and row() then moves both under the value column.
    return QStringLiteral("bytes ") + lines.join(QStringLiteral("\n      "));
}

QString typeText(const Pass &pass)
{
    static const char *const names[] = {"boarding pass", "coupon", "event ticket", "generic pass", "store card"};
    // The type is an index into names, so their order has to match the enum's values. A value
    // outside the table falls back to the enum's own name.
    const int type = int(pass.type());
    QString text = type >= 0 && type < int(std::size(names)) ? QString::fromLatin1(names[type]) : enumKey(pass.type());
    if (const auto *boarding = qobject_cast<const BoardingPass *>(&pass))
        text += QStringLiteral(", transit type ") + enumKey(boarding->transitType());
    return text;
}

// The object of describe(), its texts through the budget.
QJsonObject describeWithin(const Loaded &loaded, int ratio, const QMap<QString, QString> &extracted,
                           OutputBudget *budget)
{
    QJsonObject root;
    root.insert(QStringLiteral("file"), budget->jsonText(loaded.file));
    root.insert(QStringLiteral("member"), textOrNull(budget->jsonText(loaded.member)));
    root.insert(QStringLiteral("repairs"), repairKeys(loaded.repairs));
    // A refused pass ends here, with the keys above and its error and reason. Whatever follows may
    // rely on loaded.pass being set.
    if (!loaded.pass) {
        root.insert(QStringLiteral("error"), enumKey(loaded.error));
        root.insert(QStringLiteral("reason"), budget->jsonText(loaded.reason));
        return root;
    }
    const Pass &pass = *loaded.pass;
    // Records which locale the display texts and formatted values in this report were made with.
    root.insert(QStringLiteral("locale"), QLocale().bcp47Name());
    root.insert(QStringLiteral("type"), enumKey(pass.type()));
    const auto *boarding = qobject_cast<const BoardingPass *>(&pass);
    root.insert(QStringLiteral("transitType"),
                boarding ? QJsonValue(enumKey(boarding->transitType())) : QJsonValue(QJsonValue::Null));
    root.insert(QStringLiteral("organizationName"), budget->jsonText(pass.organizationName()));
    root.insert(QStringLiteral("description"), budget->jsonText(pass.description()));
    root.insert(QStringLiteral("serialNumber"), budget->jsonText(pass.serialNumber()));
    root.insert(QStringLiteral("passTypeIdentifier"), budget->jsonText(pass.passTypeIdentifier()));
    root.insert(QStringLiteral("groupingIdentifier"), budget->jsonText(pass.groupingIdentifier()));
    root.insert(QStringLiteral("relevantDate"), isoDate(pass.relevantDate()));
    root.insert(QStringLiteral("relevantDates"), relevantDatesValue(pass.relevantDates()));
    root.insert(QStringLiteral("expirationDate"), isoDate(pass.expirationDate()));
    root.insert(QStringLiteral("voided"), pass.isVoided());
    root.insert(QStringLiteral("maximumDistance"), pass.maximumDistance());
    root.insert(QStringLiteral("backgroundColor"), colorValue(pass.backgroundColor()));
    root.insert(QStringLiteral("foregroundColor"), colorValue(pass.foregroundColor()));
    root.insert(QStringLiteral("labelColor"), colorValue(pass.labelColor()));
    root.insert(QStringLiteral("logoText"), budget->jsonText(pass.logoText()));

    for (const Section &section : sections) {
        QJsonArray fields;
        // The list is held here so that both iterators belong to the same one.
        const QVector<Field> list = (pass.*section.fields)();
        for (auto it = list.cbegin(); it != list.cend() && !budget->isCut(); ++it)
            fields.append(fieldObject(*it, budget));
        // Inserted even when the loop stopped early or never ran, so a script finds an array under
        // each section's key, if perhaps an empty one.
        root.insert(section.key, fields);
    }

    QJsonArray barcodes;
    const QVector<Barcode> barcodeList = pass.barcodes();
    for (auto it = barcodeList.cbegin(); it != barcodeList.cend() && !budget->isCut(); ++it)
        barcodes.append(barcodeObject(*it, budget));
    root.insert(QStringLiteral("barcodes"), barcodes);

    QJsonArray locations;
    const QVector<Location> locationList = pass.locations();
    for (auto it = locationList.cbegin(); it != locationList.cend() && !budget->isCut(); ++it)
        locations.append(locationObject(*it, budget));
    root.insert(QStringLiteral("locations"), locations);

    root.insert(QStringLiteral("webServiceURL"), urlValue(pass.webServiceUrl(), budget));
    root.insert(QStringLiteral("passUpdateURL"), urlValue(pass.passUpdateUrl(), budget));
    // Null says that there is no token, the mask that there is one.
    root.insert(QStringLiteral("authenticationToken"),
                pass.authenticationToken().isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(TokenMask));

    // The ratio that was asked for; each image below states the ratio of the file that was chosen
    // for it, which may differ.
    root.insert(QStringLiteral("imageRatio"), ratio);
    QJsonObject images;
    // Not counted, so that they are told even after a cut: what the library names an
    // image is as short as the names a ZIP archive can hold, and there are six.
    for (const QString &kind : Pass::imageKinds())
        images.insert(kind, imageValue(inspectImage(pass, kind, ratio), extracted.value(kind)));
    root.insert(QStringLiteral("images"), images);
    // Before the other keys, which may spend the rest of the budget.
    if (loaded.authenticity.verdict() != Tolvane::Authenticity::Unverified)
        root.insert(QStringLiteral("authenticity"), authenticityObject(loaded.authenticity, budget));
    // Adds its keys straight to root, and comes before the leftover keys for the same reason as
    // the authenticity.
    describeSemantics(pass, root, budget);
    root.insert(QStringLiteral("otherKeys"), otherKeys(pass, budget));
    return root;
}

// The text of card(), its lines through the budget; it ends early where the budget does.
QString cardWithin(const Loaded &loaded, int ratio, const QMap<QString, QString> &extracted, OutputBudget *budget)
{
    // Wide enough for the longest label written out below, "Relevant dates" with 14 characters, so
    // the values of these rows start in one column.
    Card top(15, budget);
    top.row(QStringLiteral("File"), loaded.file);
    if (!loaded.member.isEmpty())
        top.row(QStringLiteral("Bundle member"), loaded.member);
    if (loaded.repairs)
        top.row(QStringLiteral("Repaired"), QStringLiteral("pass.json: ") + repairWords(loaded.repairs));
    if (!loaded.pass) {
        top.row(QStringLiteral("Refused"), loaded.reason);
        return top.text();
    }
    const Pass &pass = *loaded.pass;
    top.row(QStringLiteral("Type"), typeText(pass));
    top.row(QStringLiteral("Organisation"), orNone(pass.organizationName()));
    top.row(QStringLiteral("Description"), orNone(pass.description()));
    top.row(QStringLiteral("Serial number"), orNone(pass.serialNumber()));
    top.row(QStringLiteral("Pass type"), orNone(pass.passTypeIdentifier()));
    // Unverified means that no check was made, so the card says nothing instead of showing a
    // result.
    if (loaded.authenticity.verdict() != Tolvane::Authenticity::Unverified) {
        const QPair<QString, QString> authenticity = authenticityRow(loaded.authenticity);
        top.row(authenticity.first, authenticity.second);
    }
    top.row(QStringLiteral("Grouping"), orNone(pass.groupingIdentifier()));
    top.row(QStringLiteral("Relevant date"), localDate(pass.relevantDate()));
    top.row(QStringLiteral("Relevant dates"), relevantDatesText(pass.relevantDates()));
    top.row(QStringLiteral("Expires"), localDate(pass.expirationDate()));
    top.row(QStringLiteral("Voided"), pass.isVoided() ? QStringLiteral("yes") : QStringLiteral("no"));
    top.row(QStringLiteral("Max. distance"), QString::number(pass.maximumDistance()));
    const auto color = [](const QColor &c) { return c.isValid() ? colorName(c) : QStringLiteral("(none)"); };
    top.row(QStringLiteral("Colours"),
            QStringLiteral("background %1, foreground %2, label %3")
                .arg(color(pass.backgroundColor()), color(pass.foregroundColor()), color(pass.labelColor())));
    top.row(QStringLiteral("Logo text"), orNone(pass.logoText()));
    for (const auto &row : newerKeyRows(pass))
        top.row(row.first, row.second);
    QString text = top.text();
    // Each finished card is followed by such a test: after a cut, further cards would add just
    // empty lines, as those between cards are not charged.
    if (budget->isCut())
        return text;

    // All sections are measured first so that their values share one column. The width is held
    // between 12 and 28: a longest label of 9 characters gives 12, one of 20 gives 20 and one of
    // 40 gives 28, where the long label runs past the column.
    int labelWidth = 12;
    for (const Section &section : sections) {
        for (const Field &field : (pass.*section.fields)())
            labelWidth = std::max(labelWidth, int(field.label().size()));
    }
    Card fields(std::min(labelWidth, 28), budget);
    for (const Section &section : sections) {
        const QVector<Field> list = (pass.*section.fields)();
        fields.heading(section.title + (list.isEmpty() ? QStringLiteral(": none") : QString()));
        for (auto it = list.cbegin(); it != list.cend() && !budget->isCut(); ++it) {
            const Field &field = *it;
            // The key comes first, and the alignment just when it is not the usual left, as in
            // "[gate, right]".
            QStringList notes = {field.key()};
            const QString alignment = alignmentName(field.textAlignment());
            if (alignment != QLatin1String("left"))
                notes.append(alignment);
            fields.row(field.label(),
                       field.valueDisplayString() + QStringLiteral("   [") + notes.join(QLatin1String(", "))
                           + QLatin1Char(']'),
                       2);
            // The empty label puts this line under the field's value instead of starting a row
            // that looks like another field.
            if (!field.changeMessage().isEmpty())
                fields.row(QString(), QStringLiteral("on change: ") + field.changeMessage(), 2);
        }
    }
    // The card's text already ends in a line break, so one more makes the blank line between the
    // two.
    text += QLatin1Char('\n') + fields.text();
    if (budget->isCut())
        return text;

    for (const CardSection &section : semanticsSections(pass)) {
        // Measured for each section on its own, with the same limits as for the fields, so one
        // long label does not widen the other sections.
        int width = 12;
        for (const auto &row : section.rows)
            width = std::max(width, int(row.first.size()));
        Card semantics(std::min(width, 28), budget);
        semantics.heading(section.title);
        for (auto it = section.rows.cbegin(); it != section.rows.cend() && !budget->isCut(); ++it)
            semantics.row(it->first, it->second, 2);
        text += QLatin1Char('\n') + semantics.text();
        if (budget->isCut())
            return text;
    }

    Card rest(12, budget);
    const QVector<Barcode> barcodes = pass.barcodes();
    rest.heading(barcodes.isEmpty() ? QStringLiteral("Barcodes: none") : QStringLiteral("Barcodes"));
    for (auto it = barcodes.cbegin(); it != barcodes.cend() && !budget->isCut(); ++it) {
        const Barcode &barcode = *it;
        rest.row(enumKey(barcode.format()), barcode.message(), 2);
        rest.row(QString(),
                 QStringLiteral("encoding %1, alternative text %2")
                     .arg(orNone(barcode.messageEncoding()), orNone(barcode.alternativeText())),
                 2);
        // Shown besides the message because the bytes depend on the encoding, which the text alone
        // does not tell.
        rest.row(QString(), bytesText(barcode.messageData()), 2);
    }
    const QVector<Location> locations = pass.locations();
    rest.heading(locations.isEmpty() ? QStringLiteral("Locations: none") : QStringLiteral("Locations"));
    for (auto it = locations.cbegin(); it != locations.cend() && !budget->isCut(); ++it) {
        const Location &location = *it;
        // Ten significant digits leave seven decimals for a longitude such as -122.4194155, and
        // 'g' drops trailing zeros. A value that is not finite prints as a question mark.
        const auto coordinate
            = [](double value) { return std::isfinite(value) ? QString::number(value, 'g', 10) : QStringLiteral("?"); };
        QString where = coordinate(location.latitude()) + QStringLiteral(", ") + coordinate(location.longitude());
        // An altitude that is not finite counts as not given and is left out, whereas a missing
        // latitude or longitude still holds its place.
        if (std::isfinite(location.altitude()))
            where += QStringLiteral(", altitude ") + coordinate(location.altitude());
        rest.line(where);
        // line() indents its first line by 2 and continuation lines by 4; the two extra spaces
        // bring a text of several lines to column 4 throughout.
        if (!location.relevantText().isEmpty())
            rest.line(QStringLiteral("  ") + location.relevantText());
    }
    rest.heading(QStringLiteral("Web service"));
    rest.row(QStringLiteral("Address"),
             pass.webServiceUrl().isEmpty() ? QStringLiteral("(none)") : pass.webServiceUrl().toString(), 2);
    rest.row(QStringLiteral("Updates"),
             pass.passUpdateUrl().isEmpty() ? QStringLiteral("(none)") : pass.passUpdateUrl().toString(), 2);
    rest.row(QStringLiteral("Token"),
             pass.authenticationToken().isEmpty() ? QStringLiteral("(none)")
                                                  : TokenMask + QStringLiteral(" (present, not shown)"),
             2);
    rest.heading(QStringLiteral("Images at ratio %1").arg(ratio));
    const QStringList kinds = Pass::imageKinds();
    for (auto it = kinds.cbegin(); it != kinds.cend() && !budget->isCut(); ++it) {
        const QString &kind = *it;
        const ImageReport image = inspectImage(pass, kind, ratio);
        QString line;
        // The order of the tests matters: the measures in the last branch mean something just for
        // an image that is present and decoded. In that branch the density list has at least one
        // entry, as the chosen image was probed too.
        if (!image.present) {
            line = QStringLiteral("none");
        } else if (image.chosen.isNull()) {
            line = QStringLiteral("present, but no file that this reader takes decodes");
        } else {
            line = QStringLiteral("%1x%2 px @%3x   (package has %4)")
                       .arg(image.chosen.width())
                       .arg(image.chosen.height())
                       .arg(qRound(image.chosen.devicePixelRatio()))
                       .arg(densityList(image.densities));
            // Only a localized image says where it is from; the others lie at the root.
            if (image.source.contains(QLatin1Char('/')))
                line += QStringLiteral(", from ") + image.source;
        }
        // Its header may be sound where its data is not: the file is written all the same.
        if (extracted.contains(kind))
            line += QStringLiteral(", written to ") + extracted.value(kind);
        rest.row(kind, line, 2);
    }
    // Takes the version without a budget, as just the names are printed here; line() charges for
    // them like any other text.
    const QStringList others = otherKeys(pass).keys();
    rest.heading(others.isEmpty() ? QStringLiteral("Other keys: none")
                                  : QStringLiteral("Other keys (their values are in --json)"));
    if (!others.isEmpty())
        rest.line(others.join(QLatin1String(", ")));
    return text + QLatin1Char('\n') + rest.text();
}

} // namespace

QJsonObject describe(const Loaded &loaded, int ratio, const QMap<QString, QString> &extracted, OutputBudget *budget)
{
    QJsonObject root = describeWithin(loaded, ratio, extracted, budget);
    // Known only once the whole object is made. The key is absent from a complete report, so its
    // presence alone is the sign of a cut.
    if (budget->isCut())
        root.insert(QStringLiteral("truncated"), true);
    return root;
}

QString card(const Loaded &loaded, int ratio, const QMap<QString, QString> &extracted, OutputBudget *budget)
{
    const QString text = cardWithin(loaded, ratio, extracted, budget);
    // The test has to follow the call to cardWithin(), which is what may use up the budget.
    return budget->isCut() ? text + cutNote() : text;
}

} // namespace Inspect
