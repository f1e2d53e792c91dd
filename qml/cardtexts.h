#ifndef TOLVANE_QML_CARDTEXTS_H
#define TOLVANE_QML_CARDTEXTS_H

#include <QtCore/QFlags>
#include <QtCore/QString>
#include <QtCore/QVariantList>

QT_BEGIN_NAMESPACE
class QJsonValue;
QT_END_NAMESPACE

namespace Tolvane {
class Pass;
}

namespace TolvaneQml {

/**
 * The texts of a card that the pass does not hold as they are shown: a back field's value
 * with its links, and what a wallet takes from the pass's semantic tags where its fields
 * leave a place empty. The card's own words in them (labels, "was %1") come in the
 * language asked for, from CardWords.
 */
namespace CardTexts {

/** What a back field's value is searched for, as its "dataDetectorTypes" names them. */
enum DataDetector {
    NoDetectors = 0x0,
    Links = 0x1,        ///< PKDataDetectorTypeLink: web addresses and e-mail addresses
    PhoneNumbers = 0x2, ///< PKDataDetectorTypePhoneNumber
    // Addresses and calendar events are named by passes too; finding them in free text
    // needs a geocoder and a date grammar, so they are shown as text.
    AllDetectors = Links | PhoneNumbers
};
Q_DECLARE_FLAGS(DataDetectors, DataDetector)

/** The detectors a field's "dataDetectorTypes" asks for: all of them when it is missing or not a list. */
DataDetectors dataDetectors(const QJsonValue &types);

/**
 * The value as Qt Quick's StyledText, with its links: the <a href> elements of an
 * attributed value, and what the detectors find. Everything else is escaped, so no markup
 * of the pass reaches the text, and spaces and line breaks show as the plain text shows
 * them. A link goes to http, https, mailto or tel only; any other is its text alone.
 * Empty when the value has no link: the card then shows it as plain text.
 */
QString linkedText(const QString &value, DataDetectors detectors, bool attributed);

/**
 * Whether the card hands a link on: a valid http or https address with a host, or a
 * mailto or tel address with something after the colon.
 */
bool isSafeLink(const QString &link);

/**
 * linkedText() for the value of the back field at index of the pass, as its
 * "attributedValue" and "dataDetectorTypes" ask; empty when it has no link.
 */
QString backFieldValue(const Tolvane::Pass *pass, int index, const QString &value);

/**
 * What a wallet shows in a front section ("primary", "secondary", "auxiliary") that the
 * pass leaves empty, taken from its semantic tags: a boarding pass's origin and
 * destination, passenger, flight and departure, boarding time, gate and seat; an event
 * ticket's event, venue, start and seats. Maps with the members of a field that the card
 * reads (key, label, valueDisplayString, textAlignment); empty when the tags give nothing.
 */
QVariantList semanticFields(const Tolvane::Pass *pass, const QString &section, const QString &language);

/**
 * The back's account of the semantic tags: sections (maps with "key", "title" and
 * "entries") of the event, the journey and the upcoming events; each entry a map with
 * "key", "label" and "text", and "location" (a Tolvane::Location) where it names a place.
 * Long lists are cut with a line that says how many more there are.
 */
QVariantList semanticDetails(const Tolvane::Pass *pass, const QString &language);

/** The most seats, performers and upcoming events the back lists; a pass may hold thousands. */
constexpr int MaxListedItems = 12;

} // namespace CardTexts

} // namespace TolvaneQml

Q_DECLARE_OPERATORS_FOR_FLAGS(TolvaneQml::CardTexts::DataDetectors)

#endif // TOLVANE_QML_CARDTEXTS_H
