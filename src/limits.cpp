#include "limits_p.h"

#include "messages_p.h"
#include "pass_p.h"

#include <tolvane/field.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Tolvane {

namespace {

const QLatin1String AttributedValueKey("attributedValue");
const QLatin1String BarcodesKey("barcodes");
const QLatin1String ChangeMessageKey("changeMessage");
const QLatin1String LocationsKey("locations");
const QLatin1String ValueKey("value");

const QLatin1String ChangeMarker("%@");

// More characters than a date or a number is ever formatted to, in any locale.
constexpr int FormattedValueBound = 1024;

} // namespace

bool changeMessageFits(const QString &message, int displayLength)
{
    // Counted on every call, the markers of a longer text would cost as much as the text
    // each time a field is read; and such a text needs no counting to fill it no further
    // than the limit.
    if (message.size() > Limits::MaxChangeMessageLength)
        return false;
    const qint64 markers = message.count(ChangeMarker);
    return markers == 0
        || message.size() + markers * (displayLength - ChangeMarker.size()) <= Limits::MaxChangeMessageLength;
}

namespace {

bool holds(const QByteArray &bytes, char c)
{
    return std::memchr(bytes.constData(), c, std::size_t(bytes.size())) != nullptr;
}

} // namespace

bool jsonMayHoldChangeMarker(const QByteArray &json)
{
    // A '%' or an '@' comes from its own byte in UTF-8, UTF-16 and Windows-1252 alike, or
    // from a "\u" escape. In UTF-16 text a NUL byte stands between the backslash and the u.
    bool escape = false;
    const char *const end = json.constData() + json.size();
    for (const char *at = json.constData(); !escape && at < end; ++at) {
        at = static_cast<const char *>(std::memchr(at, '\\', std::size_t(end - at)));
        if (!at)
            break;
        escape = at + 1 < end && (at[1] == 'u' || at[1] == '\0');
    }
    return escape || (holds(json, '%') && holds(json, '@'));
}

qint64 countCommas(const QByteArray &json, qint64 atMost)
{
    // In blocks of a fixed length and a byte-wide count, which the compiler turns into
    // vector instructions: a third of an instruction a byte, where std::count takes three.
    constexpr int Block = 240;
    qint64 total = 0;
    const char *at = json.constData();
    qsizetype left = json.size();
    for (; left >= Block && total < atMost; at += Block, left -= Block) {
        uchar inBlock = 0;
        for (int i = 0; i < Block; ++i)
            inBlock += at[i] == ',';
        total += inBlock;
    }
    for (; left > 0 && total < atMost; ++at, --left)
        total += *at == ',';
    return std::min(total, atMost);
}

bool catalogMayHoldChangeMarker(const QByteArray &catalog)
{
    // A catalog in UTF-8 or UTF-16 escapes nothing but backslashes and line breaks.
    return holds(catalog, '%') && holds(catalog, '@');
}

namespace {

// The sections over the limit, and the first change message too long once filled where
// markers are possible.
void warnAboutFields(const PassPrivate *d, const Pass *pass, bool markersPossible)
{
    const QJsonObject data = d->passData();
    bool changeMessageWarned = false;
    // The catalog keys of change messages longer than the limit that have been searched
    // for markers: every field may name the same text of a MiB.
    QSet<QString> searchedLongMessages;
    // The longest text a field can show untranslated or translated, found when first
    // needed: a message that fits with it fits whatever its field shows, and the field's
    // texts need no reading. Unknown (-1) where a repair made pass.json's text.
    qint64 longestText = -2;
    const auto longestTextBound = [&] {
        if (longestText == -2) {
            longestText = d->passJsonTextBound;
            if (longestText >= 0) {
                longestText = std::max(longestText, qint64(FormattedValueBound));
                for (const QString &entry : d->messages)
                    longestText = std::max(longestText, qint64(entry.size()));
            }
        }
        return longestText;
    };
    for (QLatin1String section : PassPrivate::sectionKeys) {
        const QJsonArray fields = data.value(section).toArray();
        if (fields.size() > Limits::MaxFieldsPerSection)
            qCWarning(lcTolvane) << Messages::TooManyFields << Limits::MaxFieldsPerSection << "in" << section;
        const int count = PassPrivate::countedFields(fields);
        for (int i = 0; markersPossible && i < count && !changeMessageWarned; ++i) {
            const QJsonObject obj = fields.at(i).toObject();
            // One search of the members for the test and the text.
            const auto member = obj.constFind(ChangeMessageKey);
            if (member == obj.constEnd())
                continue;
            const QString key = member.value().toString();
            const QString changeMessage = d->message(key);
            if (changeMessage.size() > Limits::MaxChangeMessageLength) {
                // Unfilled whatever the value shows, which matters only where there are
                // markers; every field may name the same text of a MiB, searched once.
                if (searchedLongMessages.contains(key))
                    continue;
                searchedLongMessages.insert(key);
                if (!changeMessage.contains(ChangeMarker))
                    continue;
            } else {
                const qint64 bound = longestTextBound();
                if (bound >= 0 && changeMessageFits(changeMessage, int(std::min<qint64>(bound, INT_MAX))))
                    continue;
                // Most messages fit whatever the value shows, which then need not be formatted:
                // a text shows at most its translation, a date or a number far fewer characters.
                const int longest
                    = std::max({int(d->message(obj.value(AttributedValueKey).toString()).size()),
                                int(d->message(obj.value(ValueKey).toString()).size()), FormattedValueBound});
                if (changeMessageFits(changeMessage, longest)
                    || changeMessageFits(changeMessage, Field(obj, pass).valueDisplayString().size()))
                    continue;
            }
            qCWarning(lcTolvane) << Messages::ChangeMessageTooLong << Limits::MaxChangeMessageLength
                                 << "characters, unfilled in field" << Field(obj, pass).key();
            changeMessageWarned = true; // once for the pass: the same text may fill every field
        }
    }
}

} // namespace

void warnAboutLimits(const Pass *pass)
{
    const PassPrivate *d = PassPrivate::get(pass);
    // Without a "%@" in any text, no change message has a marker to fill, and the fields
    // need no reading; nor do lists that the commas of pass.json cannot make long enough.
    const bool markersPossible = d->passJsonMayHoldMarker || d->catalogMayHoldMarker;
    const qint64 commas = d->passJsonCommas;
    if (markersPossible || commas >= Limits::MaxFieldsPerSection)
        warnAboutFields(d, pass, markersPossible);
    if (commas >= Limits::MaxBarcodes && d->passObj.value(BarcodesKey).toArray().size() > Limits::MaxBarcodes)
        qCWarning(lcTolvane) << Messages::TooManyBarcodes << Limits::MaxBarcodes;
    if (commas >= Limits::MaxLocations && d->passObj.value(LocationsKey).toArray().size() > Limits::MaxLocations)
        qCWarning(lcTolvane) << Messages::TooManyLocations << Limits::MaxLocations;
}

} // namespace Tolvane
