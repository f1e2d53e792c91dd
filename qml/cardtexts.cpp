/*
 * Makes the texts a pass card shows beyond the pass's ready fields: back field values with their
 * links as StyledText, and lists of labelled values drawn from the semantic tags. For a back
 * field, backFieldValue() reads the field's options from the pass's JSON and linkedText() cuts the
 * value at its anchors. The stretches between them go through a search for addresses, then one for
 * phone numbers, and all of it is escaped on its way into one output string. Each address has to
 * pass safeUrl() before it becomes a link. For the tags, semanticFields() fills front sections and
 * semanticDetails() builds titled sections; both share the formatting helpers, where an empty
 * string means there is nothing to show.
 */
#include "cardtexts.h"

#include "cardwords.h"

#include <tolvane/boardingpass.h>
#include <tolvane/currencyamount.h>
#include <tolvane/eventdateinfo.h>
#include <tolvane/location.h>
#include <tolvane/pass.h>
#include <tolvane/personname.h>
#include <tolvane/seat.h>
#include <tolvane/semantictags.h>
#include <tolvane/upcomingpassinformationentry.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QVector>
#include <QtGui/QGuiApplication>

#include <cmath>

namespace TolvaneQml {
namespace CardTexts {

namespace {

// A token longer than this is no address anyone types: it is not looked at, which keeps
// the search of a text of a MiB linear.
constexpr int MaxLinkLength = 2048;
// E.164 allows 15 digits; fewer than 7 are codes, times and amounts more often than numbers.
constexpr int MinPhoneDigits = 7;
constexpr int MaxPhoneDigits = 15;

// The card's words are marked with QT_TRANSLATE_NOOP for lupdate, in the one context
// that the card's QML shares with them.
QString tr(const QString &language, const char *source)
{
    // The language is passed in with each call, so a card's words can differ from the
    // application's language. Dates and times do not follow it: they are formatted with the
    // default QLocale.
    return CardWords::translate(language, QString::fromUtf8(source));
}

// Just the space and the tab, the two that appendEscaped() may turn into non-breaking spaces.
// Other blanks, such as a non-breaking space already in the text, are copied as they are.
bool isSpaceLike(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The Unicode line and paragraph separators count too, so a value using them instead of a newline
// still gets its lines. appendDetected() also ends a token at these.
bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
        || c == QChar::ParagraphSeparator;
}

// Text as StyledText shows it as the plain text would be shown: StyledText, like HTML,
// would join runs of spaces and take line breaks for spaces.
void appendEscaped(QString &out, const QString &text, int from, int to)
{
    // Looks at what is already written, because a text arrives in several pieces. At the start of
    // the output or of a line an ordinary space would vanish, so the first one there has to be
    // non-breaking.
    bool afterSpace = out.isEmpty() || out.endsWith(QLatin1String("<br>"));
    for (int i = from; i < to; ++i) {
        const QChar c = text.at(i);
        if (isBreak(c)) {
            // CR LF is one break.
            if (c == QLatin1Char('\r') && i + 1 < to && text.at(i + 1) == QLatin1Char('\n'))
                continue;
            out += QLatin1String("<br>");
            // A space after the break is now at the start of a line. With CR, LF and a space
            // between two words, the CR is skipped, the LF writes the break and the space becomes
            // a non-breaking one, which keeps the indent.
            afterSpace = true;
            continue;
        }
        if (isSpaceLike(c)) {
            // The first space of a run stays ordinary, so the line can still wrap there, and the
            // others are non-breaking so that they are not joined. Three spaces between two words
            // give one ordinary and two non-breaking. A tab counts as one space.
            out += afterSpace ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            afterSpace = true;
            continue;
        }
        afterSpace = false;
        // Escaping goes character by character and does not look for entities already in the text,
        // so an entity written in a value is shown letter by letter. Without it, a stray angle
        // bracket would be read as markup.
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
}

// Writes text[from, to) as the visible words of a link to url. The url must be a valid one from
// safeUrl(), since nothing is checked here; the words are escaped like any other text.
void appendLink(QString &out, const QUrl &url, const QString &text, int from, int to)
{
    out += QLatin1String("<a href=\"");
    // Fully encoded, the address holds no quote, angle bracket or space; StyledText takes
    // the attribute as written, entities and all, so nothing else is escaped in it.
    out += QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
    out += QLatin1String("\">");
    appendEscaped(out, text, from, to);
    out += QLatin1String("</a>");
}

// The one test for what may become a link: http and https with a host, mailto and tel with
// something after the colon. Anything else gives an empty QUrl, which is not valid, so callers ask
// isValid() and need no other error path.
QUrl safeUrl(const QString &address)
{
    // Strict parsing refuses a malformed address, where QUrl's default tolerant mode would try to
    // repair it into something other than what the text says.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return QUrl();
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // An address without a scheme is refused here too, because an empty scheme is in neither
    // group. A web address is judged by its host, the other two by their path, as they have no
    // host.
    if (web ? url.host().isEmpty() : (scheme != QLatin1String("mailto") && scheme != QLatin1String("tel")))
        return QUrl();
    if (!web && url.path().isEmpty())
        return QUrl();
    return url;
}

QUrl emailUrl(const QString &token)
{
    static const QRegularExpression email(
        QStringLiteral("^[A-Za-z0-9._%+-]{1,64}@[A-Za-z0-9-]{1,63}(\\.[A-Za-z0-9-]{1,63}){0,8}\\.[A-Za-z]{2,24}$"));
    if (!email.match(token).hasMatch())
        return QUrl();
    return safeUrl(QStringLiteral("mailto:") + token);
}

// Takes a whole token, already stripped of the punctuation around it. A token that names http or
// https is decided by safeUrl() alone and is not tried in another form.
QUrl webUrl(const QString &token)
{
    if (token.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
        || token.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return safeUrl(token);
    if (token.startsWith(QLatin1String("www."), Qt::CaseInsensitive) && token.size() > 6)
        return safeUrl(QStringLiteral("https://") + token);
    return QUrl();
}

// "2024-05-01", "26.09.2024", "12/31/2025": digits that a phone number search would take.
bool looksLikeDate(const QString &run)
{
    // The back reference asks for the same separator twice: "26.09.2024" is a date, "26.09-2024"
    // is not. Up to four digits at either end let the year come first or last.
    static const QRegularExpression date(QStringLiteral("^\\d{1,4}([-./])\\d{1,2}\\1\\d{1,4}$"));
    return date.match(run).hasMatch();
}

// Phone numbers in text[from, to): runs of digits and the characters that group them,
// with a plus or a separator (a bare run of digits is a code or a serial number more
// often than a number to call). One pass over the text.
void appendWithPhoneNumbers(QString &out, const QString &text, int from, int to, bool detect)
{
    const auto isPhoneChar = [](QChar c) {
        return c.isDigit() || c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(')')
            || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('+');
    };
    // Text before this index is already in the output. Each link first writes what lies between it
    // and the last one, and the final call writes the rest, so no character is lost or written
    // twice.
    int written = from;
    int i = from;
    // Without detect the loop does not run at all, and the whole range is written as plain text by
    // the last line.
    while (detect && i < to) {
        // A number may not begin in the middle of a word or of a longer number. In "AB1234567" the
        // 1 follows a letter and each later digit follows a digit, so nothing in it starts a run.
        if (!(text.at(i).isDigit() || text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('('))
            || (i > from && text.at(i - 1).isLetterOrNumber())) {
            ++i;
            continue;
        }
        int end = i;
        while (end < to && isPhoneChar(text.at(end)))
            ++end;
        // Ends on a digit (or a closing parenthesis after one).
        int last = end;
        // Gives back the separators taken too many: of "030 5550 123 - " the run keeps "030 5550
        // 123". When there is no digit at all, as in a lone "(", the run is empty and fails the
        // digit count below.
        while (last > i && !text.at(last - 1).isDigit())
            --last;
        const QString run = text.mid(i, last - i);
        int digits = 0;
        for (const QChar c : run)
            digits += c.isDigit() ? 1 : 0;
        const bool grouped = run.startsWith(QLatin1Char('+')) || run.contains(QLatin1Char(' '))
            || run.contains(QLatin1Char('-')) || run.contains(QLatin1Char('(')) || run.contains(QLatin1Char('.'))
            || run.contains(QLatin1Char('/'));
        // A letter straight after the last digit makes the run part of some code, as in "12 345
        // 678A", and then none of it is linked.
        const bool followedByWord = last < to && text.at(last).isLetterOrNumber();
        // "030 5550 123" has 10 digits and spaces, so it is linked. "01.05.2024" has 8 digits and
        // dots, but the date check keeps it as text.
        if (digits >= MinPhoneDigits && digits <= MaxPhoneDigits && grouped && !followedByWord && !looksLikeDate(run)) {
            QString dial;
            for (const QChar c : run) {
                // A plus counts only before the first digit, and the grouping is dropped: "(+49)
                // 30 5550123" is dialled as "+49305550123", while the link's words stay as
                // written.
                if (c.isDigit() || (c == QLatin1Char('+') && dial.isEmpty()))
                    dial += c;
            }
            const QUrl url = safeUrl(QStringLiteral("tel:") + dial);
            if (url.isValid()) {
                appendEscaped(out, text, written, i);
                appendLink(out, url, text, i, last);
                // Set to the end of the number, not of the run, so that the separators cut off
                // above are still written as text.
                written = last;
            }
        }
        // Goes on behind the whole run whether it was linked or not. No run is scanned twice,
        // which keeps the search linear, and the index moves forward in each round.
        i = std::max(end, i + 1);
    }
    appendEscaped(out, text, written, to);
}

// text[from, to), no markup: web and e-mail addresses by whitespace-separated token, phone
// numbers in what lies between them.
bool appendDetected(QString &out, const QString &text, int from, int to, DataDetectors detectors)
{
    // Remembers where this call's output starts, so that the result at the end does not count
    // links written by earlier calls.
    const int before = out.size();
    // Start of the text not yet written. It moves only when a link is written, so tokens that are
    // no address pile up and reach the phone number search together; a number with spaces in it
    // spans several tokens.
    int plainFrom = from;
    int i = from;
    bool linked = false;
    while (i < to && detectors.testFlag(Links)) {
        while (i < to && (text.at(i).isSpace() || isBreak(text.at(i))))
            ++i;
        int end = i;
        while (end < to && !text.at(end).isSpace() && !isBreak(text.at(end)))
            ++end;
        // Punctuation around an address belongs to the sentence.
        int start = i;
        while (start < end && QStringLiteral("(<[\"'").contains(text.at(start)))
            ++start;
        int stop = end;
        while (stop > start && QStringLiteral(".,;:!?)>]}\"'").contains(text.at(stop - 1)))
            --stop;
        // A token of punctuation alone has nothing left by now and is passed over.
        if (stop > start && stop - start <= MaxLinkLength) {
            const QString token = text.mid(start, stop - start);
            QUrl url = webUrl(token);
            // The web form comes first, so an address with a scheme and an @ in it is not taken
            // for e-mail. The search for the @ spares most words the regular expression.
            if (!url.isValid() && token.contains(QLatin1Char('@')))
                url = emailUrl(token);
            if (url.isValid()) {
                // The text before the link has to be written first, as the output is only ever
                // appended to. It includes the opening punctuation skipped above.
                appendWithPhoneNumbers(out, text, plainFrom, start, detectors.testFlag(PhoneNumbers));
                appendLink(out, url, text, start, stop);
                plainFrom = stop;
                linked = true;
            }
        }
        i = end;
    }
    appendWithPhoneNumbers(out, text, plainFrom, to, detectors.testFlag(PhoneNumbers));
    // The phone number search does not report its links, so they are looked for in the output. An
    // angle bracket from the text is escaped by then, so a match can only be a tag that
    // appendLink() wrote.
    return linked || out.indexOf(QLatin1String("<a href="), before) >= 0;
}

// The <a href="..."> elements of an attributed value, found in one pass: each search goes
// on from where the last ended, and one that finds nothing ends them all.
struct Anchor
{
    int start = 0; // of "<a"
    int end = 0;   // after "</a>"
    // The visible words are [textFrom, textTo) in the value the anchor was found in. Like the
    // other positions these are indexes, so they hold only for that same, unchanged string.
    int textFrom = 0;
    int textTo = 0;
    QString href;
};

// The anchors come in the order of the text and do not overlap, because each search starts behind
// the last closing tag. linkedText() needs both to copy the stretches between them.
QVector<Anchor> anchorsIn(const QString &value)
{
    QVector<Anchor> anchors;
    int from = 0;
    while (true) {
        const int start = value.indexOf(QLatin1String("<a"), from, Qt::CaseInsensitive);
        if (start < 0)
            break;
        int i = start + 2;
        // Requires a space after the "a", so that the tags of other elements whose names begin
        // with that letter are not taken for links.
        if (i >= value.size() || !value.at(i).isSpace()) {
            from = start + 2;
            continue;
        }
        while (i < value.size() && value.at(i).isSpace())
            ++i;
        // The href has to be the first attribute. If it is not, the element is not an anchor here,
        // its characters stay part of the text and the search goes on behind them.
        if (value.mid(i, 4).compare(QLatin1String("href"), Qt::CaseInsensitive) != 0) {
            from = i;
            continue;
        }
        i += 4;
        while (i < value.size() && value.at(i).isSpace())
            ++i;
        if (i >= value.size() || value.at(i) != QLatin1Char('=')) {
            from = i;
            continue;
        }
        ++i;
        while (i < value.size() && value.at(i).isSpace())
            ++i;
        if (i >= value.size() || (value.at(i) != QLatin1Char('"') && value.at(i) != QLatin1Char('\'')))
            break;
        const QChar quote = value.at(i);
        const int hrefEnd = value.indexOf(quote, i + 1);
        // The missing quote would be missing for later anchors too, and looking for it again each
        // time would read the rest of the value over and over. The anchors found so far are kept.
        if (hrefEnd < 0)
            break;
        // Searched for behind the closing quote, so a bracket inside the address does not end the
        // tag. Attributes after the href are passed over.
        const int tagEnd = value.indexOf(QLatin1Char('>'), hrefEnd + 1);
        if (tagEnd < 0)
            break;
        const int close = value.indexOf(QLatin1String("</a>"), tagEnd + 1, Qt::CaseInsensitive);
        if (close < 0)
            break;
        QString href = value.mid(i + 1, hrefEnd - i - 1).trimmed();
        // Only the ampersand entity is decoded, the one that addresses with several query
        // parameters need. It must happen before parsing, or the entity's letters would become
        // part of the address.
        href.replace(QLatin1String("&amp;"), QLatin1String("&"));
        // The closing tag has four characters, so close + 4 is the first position behind the
        // element.
        anchors.append({start, close + 4, tagEnd + 1, close, href});
        from = close + 4;
    }
    return anchors;
}

// The name of the object in the pass's JSON that holds the fields of this style, for
// backFieldValue() to look them up by. It must match the JSON's spelling exactly, capital letters
// included.
QLatin1String styleKey(Tolvane::Pass::Type type)
{
    switch (type) {
    case Tolvane::Pass::BoardingPass:
        return QLatin1String("boardingPass");
    case Tolvane::Pass::Coupon:
        return QLatin1String("coupon");
    case Tolvane::Pass::EventTicket:
        return QLatin1String("eventTicket");
    case Tolvane::Pass::Generic:
        return QLatin1String("generic");
    case Tolvane::Pass::StoreCard:
        break;
    }
    // Store cards get here by their break, and so would a type value outside the enumeration.
    return QLatin1String("storeCard");
}

// Read from the application when a field is made and stored in it as a number. A later change of
// layout direction shows only in fields made after it.
int naturalAlignment()
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? int(Qt::AlignRight) : int(Qt::AlignLeft);
}

// The map stands in for a field of the pass: CardSupport::fields() returns a list of these where
// the pass has none of its own in the section. Renaming a key here breaks whoever reads that list.
QVariantMap field(const QString &key, const QString &label, const QString &value)
{
    return QVariantMap{{QStringLiteral("key"), key},
                       {QStringLiteral("label"), label},
                       {QStringLiteral("valueDisplayString"), value},
                       {QStringLiteral("textAlignment"), naturalAlignment()}};
}

// Drops a field without a value, so a missing tag does not leave a label standing alone. The order
// of the calls is the order of the fields.
void addField(QVariantList &fields, const QString &key, const QString &label, const QString &value)
{
    if (!value.isEmpty())
        fields.append(field(key, label, value));
}

// An invalid date gives an empty string, which addField() and addEntry() then leave out, so
// callers need not check. The time is converted to the device's time zone.
QString dateTimeText(const QDateTime &date)
{
    return date.isValid() ? QLocale().toString(date.toLocalTime(), QLocale::ShortFormat) : QString();
}

// For places where the day goes without saying, such as the boarding time on the front of the
// card.
QString timeText(const QDateTime &date)
{
    return date.isValid() ? QLocale().toString(date.toLocalTime().time(), QLocale::ShortFormat) : QString();
}

// Converts to local time before taking the day, which can change it: 23:30 UTC on 1 May is 2 May
// for a device two hours ahead.
QString dateText(const QDateTime &date)
{
    return date.isValid() ? QLocale().toString(date.toLocalTime().date(), QLocale::ShortFormat) : QString();
}

// Trims the parts and leaves out blank ones, so no separator stands next to nothing: "Hall" and "
// " give "Hall". When all are blank the result is empty.
QString joined(const QStringList &parts, const QString &separator = QStringLiteral(" "))
{
    QStringList present;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            present.append(part.trimmed());
    }
    return present.join(separator);
}

// The order is fixed, family name after given name, whatever the language. A name without any part
// gives an empty string.
QString personText(const Tolvane::PersonName &name)
{
    return joined({name.namePrefix(), name.givenName(), name.middleName(), name.familyName(), name.nameSuffix()});
}

// A currency without an amount says nothing, so it counts as no value. The amount is text and is
// shown as the pass writes it: "12.50" and "EUR" give "12.50 EUR".
QString amountText(const Tolvane::CurrencyAmount &amount)
{
    if (amount.amount().isEmpty())
        return QString();
    return joined({amount.amount(), amount.currencyCode()});
}

// The flight ("FI533"), else the vehicle ("ICE 578"), with its provider when that is all.
QString serviceText(const Tolvane::SemanticTags &tags)
{
    if (!tags.flightCode().isEmpty())
        return tags.flightCode();
    // A flight number of zero or less counts as not given. "XY" and 12 make "XY12", without a
    // space, in the form of a flight code.
    if (!tags.airlineCode().isEmpty() && tags.flightNumber() > 0)
        return tags.airlineCode() + QString::number(tags.flightNumber());
    // The number is preferred and the name stands in for it. The provider goes in front, and
    // joined() copes with either one missing.
    const QString vehicle = tags.vehicleNumber().isEmpty() ? tags.vehicleName() : tags.vehicleNumber();
    return joined({tags.transitProvider(), vehicle});
}

QString serviceLabel(const Tolvane::Pass *pass, const QString &language)
{
    const auto *boarding = qobject_cast<const Tolvane::BoardingPass *>(pass);
    // The cast gives null for a pass that is not a boarding pass, and for no pass; both then get
    // the general word "Service".
    switch (boarding ? boarding->transitType() : Tolvane::BoardingPass::Generic) {
    case Tolvane::BoardingPass::Air:
        return tr(language, QT_TRANSLATE_NOOP("PassCard", "Flight"));
    case Tolvane::BoardingPass::Train:
        return tr(language, QT_TRANSLATE_NOOP("PassCard", "Train"));
    case Tolvane::BoardingPass::Bus:
        return tr(language, QT_TRANSLATE_NOOP("PassCard", "Bus"));
    case Tolvane::BoardingPass::Boat:
        return tr(language, QT_TRANSLATE_NOOP("PassCard", "Boat"));
    case Tolvane::BoardingPass::Generic:
        break;
    }
    return tr(language, QT_TRANSLATE_NOOP("PassCard", "Service"));
}

// One end of a journey. Either part may be empty; with both empty the place is unknown, and
// placeText() gives an empty string.
struct Place
{
    QString code; // "MUC"
    QString name; // "Munich"
};

// The city is what travellers look for, so it comes before the station, and the station before the
// airport. The code is the airport's, whichever name was chosen.
Place departure(const Tolvane::SemanticTags &tags)
{
    const QString name = tags.departureCityName().isEmpty()
        ? (tags.departureStationName().isEmpty() ? tags.departureAirportName() : tags.departureStationName())
        : tags.departureCityName();
    return {tags.departureAirportCode(), name};
}

// Chooses in the same order as departure(), so that both ends of a route are named alike. Change
// the two together.
Place destination(const Tolvane::SemanticTags &tags)
{
    const QString name = tags.destinationCityName().isEmpty()
        ? (tags.destinationStationName().isEmpty() ? tags.destinationAirportName() : tags.destinationStationName())
        : tags.destinationCityName();
    return {tags.destinationAirportCode(), name};
}

QString placeText(const Place &place)
{
    if (place.code.isEmpty() || place.name.isEmpty())
        return place.code.isEmpty() ? place.name : place.code;
    // Both arguments go in with one call to arg(), so a percent sign and digit within a name are
    // not taken for the second placeholder.
    return QStringLiteral("%1 (%2)").arg(place.name, place.code);
}

// Gives the most exact description there is: section, row and number as far as known ("Section 2,
// Row 4, Seat 7"), else the identifier, else the free description. With none of them the result is
// empty and the seat gets no entry.
QString seatText(const Tolvane::Seat &seat, const QString &language)
{
    QStringList parts;
    if (!seat.seatSection().isEmpty())
        parts.append(tr(language, QT_TRANSLATE_NOOP("PassCard", "Section %1")).arg(seat.seatSection()));
    if (!seat.seatRow().isEmpty())
        parts.append(tr(language, QT_TRANSLATE_NOOP("PassCard", "Row %1")).arg(seat.seatRow()));
    if (!seat.seatNumber().isEmpty())
        parts.append(tr(language, QT_TRANSLATE_NOOP("PassCard", "Seat %1")).arg(seat.seatNumber()));
    if (parts.isEmpty() && !seat.seatIdentifier().isEmpty())
        parts.append(seat.seatIdentifier());
    if (parts.isEmpty())
        parts.append(seat.seatDescription());
    return joined(parts, QStringLiteral(", "));
}

// The seats' numbers for a field ("5A, 5B"), or their codes.
QString seatNumbers(const QVector<Tolvane::Seat> &seats)
{
    // Reads no more than MaxListedItems seats and does not mention the rest, as a field on the
    // front has little room; seatEntries() does tell how many were left out. A seat with neither
    // number nor identifier is skipped by joined().
    QStringList numbers;
    for (int i = 0; i < seats.size() && i < MaxListedItems; ++i) {
        const Tolvane::Seat &seat = seats.at(i);
        numbers.append(seat.seatNumber().isEmpty() ? seat.seatIdentifier() : seat.seatNumber());
    }
    return joined(numbers, QStringLiteral(", "));
}

// "16:10 (was 16:00)" for a time that moved.
QString movedText(const QDateTime &current, const QDateTime &original, const QString &language)
{
    // Without a current time the original is all there is. If that is invalid too, the text is
    // empty and the entry is left out.
    if (!current.isValid())
        return dateTimeText(original);
    // Equal here means the same moment, so two ways of writing one time in different zones do not
    // count as a move.
    if (!original.isValid() || original == current)
        return dateTimeText(current);
    return tr(language, QT_TRANSLATE_NOOP("PassCard", "%1 (was %2)"))
        .arg(dateTimeText(current), dateTimeText(original));
}

// One line of the details. It carries its value as "text", unlike the maps of field(), so the two
// kinds cannot be swapped.
QVariantMap entry(const QString &key, const QString &label, const QString &text)
{
    return QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("label"), label}, {QStringLiteral("text"), text}};
}

void addEntry(QVariantList &entries, const QString &key, const QString &label, const QString &text)
{
    if (!text.isEmpty())
        entries.append(entry(key, label, text));
}

// A missing coordinate is NaN. Zero must pass, as the equator and the prime meridian are real
// places.
bool isPlace(const Tolvane::Location &location)
{
    return !std::isnan(location.latitude()) && !std::isnan(location.longitude());
}

// Adds an entry that carries a location. Unlike addEntry() it does not ask for a text: the
// coordinates are the content, and an entry without them is not added.
void addPlace(QVariantList &entries, const QString &key, const QString &label, const QString &text,
              const Tolvane::Location &location)
{
    if (!isPlace(location))
        return;
    QVariantMap place = entry(key, label, text);
    // Stored as a Tolvane::Location because CardSupport::activateLocation() ignores a variant of
    // another type.
    place.insert(QStringLiteral("location"), QVariant::fromValue(location));
    entries.append(place);
}

// Callers pass the size of the list less MaxListedItems, which is zero or negative when everything
// was listed; then nothing is added. Two items over the limit give "and 2 more".
void addMore(QVariantList &entries, const QString &key, int more, const QString &language)
{
    if (more > 0)
        entries.append(entry(key, QString(), tr(language, QT_TRANSLATE_NOOP("PassCard", "and %1 more")).arg(more)));
}

QVariantMap section(const QString &key, const QString &title, const QVariantList &entries)
{
    return QVariantMap{
        {QStringLiteral("key"), key}, {QStringLiteral("title"), title}, {QStringLiteral("entries"), entries}};
}

QVariantList eventEntries(const Tolvane::SemanticTags &tags, const QString &language)
{
    QVariantList entries;
    addEntry(entries, QStringLiteral("eventName"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Event")),
             tags.eventName());
    QDateTime start = tags.eventStartDate();
    bool wholeDay = false;
    // The exact start date wins. Only without one is the date information read, and any of its
    // three flags then hides the time, which would claim a precision the event does not have.
    if (!start.isValid()) {
        const Tolvane::EventDateInfo info = tags.eventStartDateInfo();
        start = info.date();
        wholeDay = info.ignoreTimeComponents() || info.unannounced() || info.undetermined();
    }
    addEntry(entries, QStringLiteral("eventStartDate"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Starts")),
             wholeDay ? dateText(start) : dateTimeText(start));
    addEntry(entries, QStringLiteral("eventEndDate"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Ends")),
             dateTimeText(tags.eventEndDate()));
    addEntry(entries, QStringLiteral("venueName"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Venue")),
             joined({tags.venueName(), tags.venueRoom()}, QStringLiteral(", ")));
    addEntry(entries, QStringLiteral("venueEntrance"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Entrance")),
             tags.venueEntrance().isEmpty() ? tags.entranceDescription() : tags.venueEntrance());
    const QStringList performers = tags.performerNames();
    // The list is cut before it is joined, and the entry that follows says how many names were
    // left out.
    addEntry(entries, QStringLiteral("performerNames"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Performers")),
             performers.mid(0, MaxListedItems).join(QStringLiteral(", ")));
    addMore(entries, QStringLiteral("performerNames.more"), performers.size() - MaxListedItems, language);
    addEntry(entries, QStringLiteral("attendeeName"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Attendee")),
             tags.attendeeName());
    addEntry(entries, QStringLiteral("admissionLevel"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Admission")),
             tags.admissionLevel());
    addEntry(entries, QStringLiteral("totalPrice"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Price")),
             amountText(tags.totalPrice()));
    addPlace(entries, QStringLiteral("venueLocation"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Venue location")),
             tags.venueName(), tags.venueLocation());
    return entries;
}

// The entries appear in the order they are added here: service and route, times, where to board,
// who travels, status and places. What the tags do not have is dropped by addEntry() and
// addPlace(), so the list can come back empty.
QVariantList journeyEntries(const Tolvane::Pass *pass, const Tolvane::SemanticTags &tags, const QString &language)
{
    QVariantList entries;
    addEntry(entries, QStringLiteral("service"), serviceLabel(pass, language), serviceText(tags));
    addEntry(entries, QStringLiteral("departure"), tr(language, QT_TRANSLATE_NOOP("PassCard", "From")),
             placeText(departure(tags)));
    addEntry(entries, QStringLiteral("destination"), tr(language, QT_TRANSLATE_NOOP("PassCard", "To")),
             placeText(destination(tags)));
    // The three dates go through movedText(), so a delay shows the new time together with the old
    // one.
    addEntry(entries, QStringLiteral("departureDate"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Departure")),
             movedText(tags.currentDepartureDate(), tags.originalDepartureDate(), language));
    addEntry(entries, QStringLiteral("arrivalDate"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Arrival")),
             movedText(tags.currentArrivalDate(), tags.originalArrivalDate(), language));
    addEntry(entries, QStringLiteral("boardingDate"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Boarding")),
             movedText(tags.currentBoardingDate(), tags.originalBoardingDate(), language));
    addEntry(entries, QStringLiteral("departureGate"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Gate")),
             tags.departureGate());
    addEntry(entries, QStringLiteral("departureTerminal"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Terminal")),
             tags.departureTerminal());
    addEntry(entries, QStringLiteral("departurePlatform"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Platform")),
             tags.departurePlatform());
    addEntry(entries, QStringLiteral("boardingGroup"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Group")),
             tags.boardingGroup());
    addEntry(entries, QStringLiteral("boardingZone"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Zone")),
             tags.boardingZone());
    addEntry(entries, QStringLiteral("boardingSequenceNumber"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Sequence")),
             tags.boardingSequenceNumber());
    addEntry(entries, QStringLiteral("carNumber"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Car")),
             tags.carNumber());
    addEntry(entries, QStringLiteral("passengerName"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Passenger")),
             personText(tags.passengerName()));
    addEntry(entries, QStringLiteral("priorityStatus"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Priority")),
             tags.priorityStatus());
    addEntry(entries, QStringLiteral("confirmationNumber"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Confirmation")),
             tags.confirmationNumber());
    // Gives "Delayed: fog" when both are known, and either one alone without the colon.
    addEntry(entries, QStringLiteral("transitStatus"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Status")),
             joined({tags.transitStatus(), tags.transitStatusReason()}, QStringLiteral(": ")));
    addPlace(entries, QStringLiteral("departureLocation"),
             tr(language, QT_TRANSLATE_NOOP("PassCard", "Departure location")), placeText(departure(tags)),
             tags.departureLocation());
    addPlace(entries, QStringLiteral("destinationLocation"),
             tr(language, QT_TRANSLATE_NOOP("PassCard", "Destination location")), placeText(destination(tags)),
             tags.destinationLocation());
    return entries;
}

// The keys carry the seat's position in the pass, not in the result: if the second of three seats
// has no text, the keys are "seat.0" and "seat.2".
QVariantList seatEntries(const QVector<Tolvane::Seat> &seats, const QString &language)
{
    QVariantList entries;
    for (int i = 0; i < seats.size() && i < MaxListedItems; ++i)
        addEntry(entries, QStringLiteral("seat.%1").arg(i), tr(language, QT_TRANSLATE_NOOP("PassCard", "Seat")),
                 seatText(seats.at(i), language));
    addMore(entries, QStringLiteral("seat.more"), seats.size() - MaxListedItems, language);
    return entries;
}

QVariantList upcomingEntries(const QVector<Tolvane::UpcomingPassInformationEntry> &upcoming, const QString &language)
{
    QVariantList entries;
    for (int i = 0; i < upcoming.size() && i < MaxListedItems; ++i) {
        const Tolvane::UpcomingPassInformationEntry &event = upcoming.at(i);
        const Tolvane::SemanticTags tags = event.semantics();
        const QString name = event.name().isEmpty() ? tags.eventName() : event.name();
        QString when;
        // The flags come before the date: a pass may hold a provisional date for an event not yet
        // fixed, and that must not be shown as settled.
        if (event.isUnannounced() || event.isUndetermined() || !event.date().isValid())
            when = tr(language, QT_TRANSLATE_NOOP("PassCard", "Date to be announced"));
        else if (event.ignoreTimeComponents() || event.isAllDay())
            when = dateText(event.date());
        else
            when = dateTimeText(event.date());
        const QString key = QStringLiteral("upcoming.%1").arg(i);
        const QString text = joined({when, tags.venueName()}, QStringLiteral(", "));
        // With coordinates the entry also carries the location and can be opened as a place;
        // without them addPlace() would drop the event, so it is added as plain text.
        if (isPlace(tags.venueLocation()))
            addPlace(entries, key, name.isEmpty() ? tr(language, QT_TRANSLATE_NOOP("PassCard", "Event")) : name, text,
                     tags.venueLocation());
        else
            addEntry(entries, key, name.isEmpty() ? tr(language, QT_TRANSLATE_NOOP("PassCard", "Event")) : name, text);
    }
    addMore(entries, QStringLiteral("upcoming.more"), upcoming.size() - MaxListedItems, language);
    return entries;
}

// Decides whether a pass that is not a boarding pass still gets a journey section. It looks at the
// service, the two ends and the departure dates; a gate or a boarding group alone is not enough.
bool hasJourney(const Tolvane::SemanticTags &tags)
{
    return !serviceText(tags).isEmpty() || !placeText(departure(tags)).isEmpty()
        || !placeText(destination(tags)).isEmpty() || tags.originalDepartureDate().isValid()
        || tags.currentDepartureDate().isValid();
}

} // namespace

DataDetectors dataDetectors(const QJsonValue &types)
{
    // A missing list means the default, all detectors. An empty list is something else: the pass
    // asks for no detection, and the loop below then leaves NoDetectors. Names not known here are
    // ignored.
    if (!types.isArray())
        return AllDetectors;
    DataDetectors detectors = NoDetectors;
    const QJsonArray list = types.toArray();
    for (const QJsonValue &type : list) {
        const QString name = type.toString();
        if (name == QLatin1String("PKDataDetectorTypeLink"))
            detectors |= Links;
        else if (name == QLatin1String("PKDataDetectorTypePhoneNumber"))
            detectors |= PhoneNumbers;
    }
    return detectors;
}

// Returns StyledText, or an empty string when the value holds nothing to link. An empty result
// therefore means that the caller can show the value as plain text, not that the value is empty.
QString linkedText(const QString &value, DataDetectors detectors, bool attributed)
{
    // Only an attributed value is searched for anchors. In any other value the same characters are
    // text and get escaped.
    const QVector<Anchor> anchors = attributed ? anchorsIn(value) : QVector<Anchor>();
    if (anchors.isEmpty() && detectors == NoDetectors)
        return QString();
    QString out;
    // Any anchor makes the result count as changed, even if its address is refused: the plain
    // value would show the tags themselves.
    bool changed = !anchors.isEmpty();
    int from = 0;
    for (const Anchor &anchor : anchors) {
        // The operator does not skip its right side when changed is already true. That matters,
        // since the call also writes the text; a short-circuiting "or" would lose it.
        changed |= appendDetected(out, value, from, anchor.start, detectors);
        const QUrl url = safeUrl(anchor.href);
        // A refused address loses the link but keeps its words, so no part of the sentence goes
        // missing.
        if (url.isValid())
            appendLink(out, url, value, anchor.textFrom, anchor.textTo);
        else
            appendEscaped(out, value, anchor.textFrom, anchor.textTo);
        from = anchor.end;
    }
    // The text behind the last anchor, or the whole value when there was none.
    changed |= appendDetected(out, value, from, value.size(), detectors);
    return changed ? out : QString();
}

// The same test the links are made with. CardSupport::activateLink() asks it again before it tells
// the application, so the two cannot drift apart.
bool isSafeLink(const QString &link)
{
    return safeUrl(link).isValid();
}

QVariantList semanticFields(const Tolvane::Pass *pass, const QString &section, const QString &language)
{
    QVariantList fields;
    if (!pass)
        return fields;
    const Tolvane::SemanticTags tags = pass->semantics();
    if (tags.isEmpty())
        return fields;
    const bool primary = section == QLatin1String("primary");
    const bool secondary = section == QLatin1String("secondary");
    const bool auxiliary = section == QLatin1String("auxiliary");
    switch (pass->type()) {
    case Tolvane::Pass::BoardingPass:
        if (primary) {
            const Place from = departure(tags);
            const Place to = destination(tags);
            // Both ends, or the route makes no sense.
            if ((from.code.isEmpty() && from.name.isEmpty()) || (to.code.isEmpty() && to.name.isEmpty()))
                break;
            // With a code, the code is the value and the name its label: "MUC" under "Munich".
            // Without one the name moves up to be the value and the label stays empty, so it is
            // not shown twice.
            fields.append(field(QStringLiteral("origin"), from.code.isEmpty() ? QString() : from.name,
                                from.code.isEmpty() ? from.name : from.code));
            fields.append(field(QStringLiteral("destination"), to.code.isEmpty() ? QString() : to.name,
                                to.code.isEmpty() ? to.name : to.code));
        } else if (secondary) {
            addField(fields, QStringLiteral("passenger"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Passenger")),
                     personText(tags.passengerName()));
            addField(fields, QStringLiteral("service"), serviceLabel(pass, language), serviceText(tags));
            // The front has room for one time, so the current one replaces the original. The
            // details show both.
            const QDateTime departs
                = tags.currentDepartureDate().isValid() ? tags.currentDepartureDate() : tags.originalDepartureDate();
            addField(fields, QStringLiteral("departure"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Departure")),
                     dateTimeText(departs));
        } else if (auxiliary) {
            const QDateTime boarding
                = tags.currentBoardingDate().isValid() ? tags.currentBoardingDate() : tags.originalBoardingDate();
            addField(fields, QStringLiteral("boarding"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Boarding")),
                     timeText(boarding));
            addField(fields, QStringLiteral("gate"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Gate")),
                     tags.departureGate());
            // A platform takes the terminal's place, so the row spends one field on where to go.
            if (tags.departurePlatform().isEmpty())
                addField(fields, QStringLiteral("terminal"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Terminal")),
                         tags.departureTerminal());
            else
                addField(fields, QStringLiteral("platform"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Platform")),
                         tags.departurePlatform());
            addField(fields, QStringLiteral("seat"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Seat")),
                     seatNumbers(tags.seats()));
            // Added last, so it is the one to go when all five fields have a value and the row is
            // cut to four. The zone stands in for a missing group.
            addField(fields, QStringLiteral("group"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Group")),
                     tags.boardingGroup().isEmpty() ? tags.boardingZone() : tags.boardingGroup());
            // A wallet's row holds four.
            fields = fields.mid(0, 4);
        }
        break;
    case Tolvane::Pass::EventTicket:
        if (primary) {
            addField(fields, QStringLiteral("event"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Event")),
                     tags.eventName());
        } else if (secondary) {
            addField(fields, QStringLiteral("venue"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Venue")),
                     tags.venueName());
            QDateTime start = tags.eventStartDate();
            if (!start.isValid())
                start = tags.eventStartDateInfo().date();
            addField(fields, QStringLiteral("start"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Date")),
                     dateTimeText(start));
        } else if (auxiliary) {
            const QVector<Tolvane::Seat> seats = tags.seats();
            if (!seats.isEmpty()) {
                // Only the first seat is shown, as its section, row and number already fill the
                // row. The details list the others.
                const Tolvane::Seat &seat = seats.constFirst();
                addField(fields, QStringLiteral("section"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Section")),
                         seat.seatSection());
                addField(fields, QStringLiteral("row"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Row")),
                         seat.seatRow());
                addField(fields, QStringLiteral("seat"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Seat")),
                         seat.seatNumber().isEmpty() ? seat.seatIdentifier() : seat.seatNumber());
            }
            // Tests the list, not the seats, so the entrance also appears when there is a seat but
            // none of its parts has a text.
            if (fields.isEmpty())
                addField(fields, QStringLiteral("entrance"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Entrance")),
                         tags.venueEntrance().isEmpty() ? tags.entranceDescription() : tags.venueEntrance());
        }
        break;
    case Tolvane::Pass::StoreCard:
        if (secondary)
            addField(fields, QStringLiteral("balance"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Balance")),
                     amountText(tags.balance()));
        break;
    case Tolvane::Pass::Coupon:
    case Tolvane::Pass::Generic:
        break;
    }
    return fields;
}

// Builds up to three sections: journey, event and upcoming events. The first two are left out when
// they have no entries, so no title stands above nothing.
QVariantList semanticDetails(const Tolvane::Pass *pass, const QString &language)
{
    QVariantList sections;
    if (!pass)
        return sections;
    const Tolvane::SemanticTags tags = pass->semantics();
    if (!tags.isEmpty()) {
        const QVector<Tolvane::Seat> seats = tags.seats();
        // A concert ticket that includes a train ride gets a journey and an event section. A
        // boarding pass only ever gets the journey.
        if (pass->type() == Tolvane::Pass::BoardingPass || hasJourney(tags)) {
            QVariantList entries = journeyEntries(pass, tags, language);
            // The seats belong to the journey of a boarding pass and to the event of any other
            // pass. The two conditions exclude each other, so seats are listed once.
            if (pass->type() == Tolvane::Pass::BoardingPass)
                entries += seatEntries(seats, language);
            if (!entries.isEmpty())
                sections.append(section(QStringLiteral("journey"),
                                        tr(language, QT_TRANSLATE_NOOP("PassCard", "Journey")), entries));
        }
        if (pass->type() != Tolvane::Pass::BoardingPass) {
            QVariantList entries = eventEntries(tags, language);
            entries += seatEntries(seats, language);
            if (!entries.isEmpty())
                sections.append(
                    section(QStringLiteral("event"), tr(language, QT_TRANSLATE_NOOP("PassCard", "Event")), entries));
        }
    }
    // These come from the pass itself, not from its tags, and are therefore read outside the check
    // above: a pass without tags can still announce events.
    const QVector<Tolvane::UpcomingPassInformationEntry> upcoming = pass->upcomingPassInformation();
    if (!upcoming.isEmpty())
        sections.append(section(QStringLiteral("upcoming"),
                                tr(language, QT_TRANSLATE_NOOP("PassCard", "Upcoming events")),
                                upcomingEntries(upcoming, language)));
    return sections;
}

// The index is the field's position in the JSON's "backFields" array, and value is the text the
// card shows for that same field. The two must belong together, or one field's options are applied
// to another's text.
QString backFieldValue(const Tolvane::Pass *pass, int index, const QString &value)
{
    if (!pass || index < 0)
        return QString();
    const QJsonValue back
        = pass->passJson().value(styleKey(pass->type())).toObject().value(QLatin1String("backFields"));
    // Missing keys, values of another type and an index past the end all come out as an empty
    // object. The value then counts as not attributed and is searched with all detectors.
    const QJsonObject field = back.toArray().at(index).toObject();
    const bool attributed = !field.value(QLatin1String("attributedValue")).toString().isEmpty();
    return linkedText(value, dataDetectors(field.value(QLatin1String("dataDetectorTypes"))), attributed);
}

} // namespace CardTexts
} // namespace TolvaneQml
