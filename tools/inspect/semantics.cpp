/*
 * Turns a pass's semantic tags, the tags of its fields, its upcoming entries and related root keys
 * into JSON for scripts and into rows for the card. Both forms start from the tags' own JSON, look
 * up the property of SemanticTags named like each key, and show what that property reads, or the
 * written value when no property has the name. Nested values are walked through Qt's meta-objects,
 * so a gadget's property names become its JSON member names and the words on the card. The JSON
 * path draws on the caller's OutputBudget and the card sections on one local Room; both are spent
 * in call order, so moving a step changes what is dropped when space runs out.
 */
#include "semantics.h"

#include <tolvane/field.h>
#include <tolvane/semantictags.h>
#include <tolvane/upcomingpassinformationentry.h>

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLocale>
#include <QtCore/QMetaProperty>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtGui/QColor>

#include <cmath>

namespace Inspect {

namespace {

using Tolvane::Field;
using Tolvane::Pass;
using Tolvane::SemanticTags;
using Tolvane::UpcomingPassInformationEntry;

// Has a fixed text, so the output tells that a secret is there but not how long it is.
const QLatin1String SecretMask("********");

// The depth at which the JSON writer puts a member of the root's members.
constexpr int MemberDepth = 2;

// The gadgets' properties that are no member of the JSON they read.
bool isConvenience(const QMetaProperty &property)
{
    // Matches exact property names. visitGadget() skips these two, and tagProperty() treats them
    // as not modelled, so a pass that writes a key called "json" has it shown as written instead
    // of getting the gadget's whole object back.
    return qstrcmp(property.name(), "isEmpty") == 0 || qstrcmp(property.name(), "json") == 0;
}

// A Wi-Fi network's credentials are the holder's to see in a wallet, not a tool's to print.
bool isSecret(const QMetaProperty &property)
{
    // The test looks at the property's name alone, so it holds for a member of that name in any
    // gadget that is walked.
    return qstrcmp(property.name(), "password") == 0 || qstrcmp(property.name(), "captiveToken") == 0;
}

// QJsonDocument takes only an array or an object at its root, so the value is wrapped in an array
// and the two brackets are cut off again: the number 5 becomes [5], three bytes, of which the
// middle one is kept.
QString compactJson(const QJsonValue &value)
{
    QJsonArray wrapper;
    wrapper.append(value);
    const QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

// An invalid date gives null, so callers can insert the result without a check of their own.
// Milliseconds are written only when there are some: 14:00:00 at +02:00 ends in T12:00:00Z, and
// 14:00:00.250 ends in T12:00:00.250Z.
QJsonValue utcDate(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QJsonValue::Null;
    const QDateTime utc = dateTime.toUTC();
    return utc.toString(utc.time().msec() ? Qt::ISODateWithMs : Qt::ISODate);
}

// Converts to the time zone of the machine that runs the tool, so the same pass can show another
// hour elsewhere. Callers check first that the date is valid.
QString localDate(const QDateTime &dateTime)
{
    return QLocale().toString(dateTime.toLocalTime(), QLocale::LongFormat);
}

// For the card, where an empty value would leave a label with nothing after it.
QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

// Usually gets a text that has been through the budget, so null stands for a text that is missing
// as well as for one emptied by the cut.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

/**
 * How much text the card's sections may still make: as much as a report can show, and the
 * piece that passes it, so that the card's budget cuts where it would have. A catalog may
 * give every seat of a few hundred thousand a text of a MiB, and the sections stop there.
 */
class Room
{
public:
    // Full means below zero, not at zero. With 4 left, "abc" costs 3 + 1 and leaves 0, which is
    // not full yet; with 3 left it leaves -1, and the loops stop after having kept that piece.
    bool isFull() const { return m_left < 0; }
    /** Counts text that was made. */
    void spend(const QString &text) { m_left -= OutputBudget::utf8Size(text) + 1; }

private:
    // Signed, because the piece that passes the limit takes it below zero.
    qint64 m_left = OutputBudget::MaxBytes;
};

// Calls visit with each property of the gadget in the variant and its value, in the order of the
// meta-object, which begins with inherited properties. A type without a meta-object gives no
// calls. The visitor cannot end the walk, so those that run out of space return early on each
// further call.
template<typename Visit> void visitGadget(const QVariant &gadget, Visit &&visit)
{
    const QMetaObject *meta = QMetaType(gadget.userType()).metaObject();
    for (int i = 0; meta && i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!isConvenience(property))
            visit(property, property.readOnGadget(gadget.constData()));
    }
}

// True for a gadget held by value in the variant; a pointer to one has another flag.
bool isGadget(const QVariant &value)
{
    return QMetaType(value.userType()).flags() & QMetaType::IsGadget;
}

// A value the library gives, as scripts read it, its texts through the budget; undefined
// when there is nothing to show. Inside a gadget only what is there counts: an empty
// text, a NaN, false or an invalid date are missing members.
QJsonValue scriptValue(const QVariant &value, OutputBudget *budget, int depth)
{
    // Counts a value under an empty key, since the name is not known here. One that does not fit
    // comes back undefined, and so is treated like a missing one by the callers.
    const auto scalar = [&](const QJsonValue &json) {
        return budget->takeJsonMember(QString(), json, depth) ? json : QJsonValue(QJsonValue::Undefined);
    };
    switch (value.userType()) {
    case QMetaType::QString:
        return value.toString().isEmpty() ? QJsonValue(QJsonValue::Undefined)
                                          : QJsonValue(budget->jsonText(value.toString()));
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? scalar(utcDate(value.toDateTime())) : QJsonValue(QJsonValue::Undefined);
    // Zero counts as missing for an int, but not for a double below, where NaN has that part: 0 is
    // left out and 0.0 is shown.
    case QMetaType::Int:
        return value.toInt() ? scalar(value.toInt()) : QJsonValue(QJsonValue::Undefined);
    case QMetaType::Double:
        return std::isfinite(value.toDouble()) ? scalar(value.toDouble()) : QJsonValue(QJsonValue::Undefined);
    case QMetaType::Bool:
        return value.toBool() ? scalar(true) : QJsonValue(QJsonValue::Undefined);
    case QMetaType::QColor: {
        const QColor color = value.value<QColor>();
        return color.isValid() ? scalar(color.name()) : QJsonValue(QJsonValue::Undefined);
    }
    case QMetaType::QUrl: {
        const QUrl url = value.toUrl();
        return url.isEmpty() ? QJsonValue(QJsonValue::Undefined)
                             : QJsonValue(budget->jsonText(url.toString(QUrl::FullyEncoded)));
    }
    // An empty list gives an empty array, not undefined, so a list member of a gadget stays
    // visible even when it has nothing in it.
    case QMetaType::QStringList: {
        QJsonArray array;
        const QStringList texts = value.toStringList();
        for (auto it = texts.cbegin(); it != texts.cend() && !budget->isCut(); ++it)
            array.append(budget->jsonText(*it));
        return array;
    }
    case QMetaType::QVariantList: {
        QJsonArray array;
        const QVariantList list = value.toList();
        // An element with nothing to show becomes {}, because an undefined value would be stored
        // as null. The array keeps one element for each one visited, so positions match the list
        // up to the cut.
        for (auto it = list.cbegin(); it != list.cend() && !budget->isCut(); ++it) {
            const QJsonValue element = scriptValue(*it, budget, depth + 1);
            array.append(element.isUndefined() ? QJsonValue(QJsonObject()) : element);
        }
        return array;
    }
    // Gadgets come here, since their type ids are given at run time and cannot be case labels. Any
    // other type without a case, such as a 64-bit integer, ends as undefined.
    default:
        break;
    }
    if (!isGadget(value))
        return QJsonValue::Undefined;
    QJsonObject object;
    visitGadget(value, [&](const QMetaProperty &property, const QVariant &member) {
        // visitGadget() goes on after the cut, so the remaining properties are passed over here.
        if (budget->isCut())
            return;
        // The mask is put only where a secret has text. An empty one goes to scriptValue(), comes
        // back undefined and is left out like any empty text, so the mask always means that
        // something is there.
        const QJsonValue shown = isSecret(property) && !member.toString().isEmpty()
            ? QJsonValue(budget->jsonText(SecretMask))
            : scriptValue(member, budget, depth + 1);
        if (!shown.isUndefined())
            object.insert(QLatin1String(property.name()), shown);
    });
    return object;
}

// The same for the card, each piece counted in the room; lists stop once it is full.
QString peopleText(const QVariant &value, Room &room)
{
    // Single values set this text and are counted once at the end. Lists and gadgets return from
    // their own branch, because their pieces were counted by then and would otherwise be paid for
    // twice. An empty result means there is nothing to show.
    QString text;
    switch (value.userType()) {
    case QMetaType::QDateTime:
        text = value.toDateTime().isValid() ? localDate(value.toDateTime()) : QString();
        break;
    case QMetaType::Int:
        text = value.toInt() ? QString::number(value.toInt()) : QString();
        break;
    case QMetaType::Double:
        // Ten significant digits keep 1234567.891 as it is; the default of six would give
        // 1.23457e+06.
        text = std::isfinite(value.toDouble()) ? QString::number(value.toDouble(), 'g', 10) : QString();
        break;
    case QMetaType::Bool:
        text = value.toBool() ? QStringLiteral("yes") : QString();
        break;
    case QMetaType::QColor: {
        const QColor color = value.value<QColor>();
        text = color.isValid() ? color.name() : QString();
        break;
    }
    case QMetaType::QUrl:
        text = value.toUrl().toString();
        break;
    case QMetaType::QStringList: {
        QStringList parts;
        const QStringList texts = value.toStringList();
        for (auto it = texts.cbegin(); it != texts.cend() && !room.isFull(); ++it) {
            // Appended before it is counted, so the piece that passes the limit is still part of
            // the text.
            parts.append(*it);
            room.spend(*it);
        }
        return parts.join(QLatin1String(", "));
    }
    case QMetaType::QVariantList: {
        QStringList lines;
        const QVariantList list = value.toList();
        for (auto it = list.cbegin(); it != list.cend() && !room.isFull(); ++it)
            lines.append(peopleText(*it, room));
        return lines.join(QLatin1Char('\n'));
    }
    default:
        if (isGadget(value)) {
            QStringList parts;
            visitGadget(value, [&](const QMetaProperty &property, const QVariant &member) {
                // The text is made for a secret too, because only its emptiness tells whether the
                // member is there; the mask then takes its place. Once the room is full, the part
                // is empty and the property is dropped with its name.
                const QString part = room.isFull() ? QString() : peopleText(member, room);
                if (!part.isEmpty())
                    parts.append(QLatin1String(property.name()) + QLatin1Char(' ')
                                 + (isSecret(property) ? QString(SecretMask) : part));
            });
            return parts.join(QLatin1String(", "));
        }
        // Texts come here, as does any type without a case, in whatever form QVariant converts it
        // to; one it cannot convert gives an empty text.
        text = value.toString();
        break;
    }
    room.spend(text);
    return text;
}

// Whether the library reads a member of a "semantics" object that it models, or takes it
// for missing: a value of another type than the key's, or a date or number it cannot read.
bool isRead(const QVariant &read, const QJsonValue &written)
{
    // The type that decides is the property's, not the written value's. Texts and lists are judged
    // by the written type alone, as an empty one may be just what the pass says.
    switch (read.userType()) {
    case QMetaType::QString:
        return written.isString();
    case QMetaType::Int:
        // Comparing as doubles finds numbers that an int cannot hold: a written 12.5 differs from
        // any int that is read for it, as does 3000000000, so both count as not read.
        return written.isDouble() && double(read.toInt()) == written.toDouble();
    case QMetaType::Double:
        // NaN and, below, an invalid date are the marks of a failed reading, so the written value
        // is not looked at for these two.
        return std::isfinite(read.toDouble());
    case QMetaType::QDateTime:
        return read.toDateTime().isValid();
    case QMetaType::QStringList:
    // Only the list itself is checked; its elements are not compared with what was written.
    case QMetaType::QVariantList:
        return written.isArray();
    default:
        return isGadget(read) && written.isObject();
    }
}

// What the library reads of such a member, for scripts: null for one it takes for missing.
QJsonValue readingJson(const QVariant &read, const QJsonValue &written, OutputBudget *budget, int depth)
{
    if (!isRead(read, written))
        return QJsonValue::Null;
    // Taken before scriptValue(), which would turn an empty text into undefined and so into null.
    // A written "" stays "" and can be told from a value that was not read.
    if (read.userType() == QMetaType::QString)
        return budget->jsonText(read.toString());
    const QJsonValue value = scriptValue(read, budget, depth);
    // Null instead of undefined, since inserting an undefined value into a QJsonObject removes the
    // key, and the key that the pass wrote should stay.
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

// The property of SemanticTags that reads a key; an invalid one for a key it does not model.
QMetaProperty tagProperty(const QString &key)
{
    const QMetaObject &meta = SemanticTags::staticMetaObject;
    // The lookup is exact and case-sensitive and gives -1 for an unknown name. Callers tell the
    // cases apart with isValid() on the result.
    const int index = meta.indexOfProperty(key.toUtf8().constData());
    return index < 0 || isConvenience(meta.property(index)) ? QMetaProperty() : meta.property(index);
}

// Each member of a "semantics" object (itself at depth) by the key the pass writes: what
// the library reads of a key it models, through its property of that name, any other as
// written; the members from where the budget is cut are left out.
QJsonObject tagsJson(const SemanticTags &tags, OutputBudget *budget, int depth)
{
    // QJsonObject goes through its keys in sorted order, so when the budget runs out it is the
    // later names that are missing, whatever their order in the pass.
    const QJsonObject written = tags.json();
    QJsonObject object;
    for (auto it = written.constBegin(); it != written.constEnd() && !budget->isCut(); ++it) {
        const QMetaProperty property = tagProperty(it.key());
        // A modelled key is one of the property names; any other is counted with its value.
        if (property.isValid())
            object.insert(it.key(), readingJson(property.readOnGadget(&tags), it.value(), budget, depth + 1));
        else if (budget->takeJsonMember(it.key(), it.value(), depth + 1))
            object.insert(it.key(), it.value());
    }
    return object;
}

// The same as card rows: the key, and what the library reads or the value as written.
QVector<QPair<QString, QString>> tagsRows(const SemanticTags &tags, Room &room)
{
    const QJsonObject written = tags.json();
    QVector<QPair<QString, QString>> rows;
    for (auto it = written.constBegin(); it != written.constEnd() && !room.isFull(); ++it) {
        const QMetaProperty property = tagProperty(it.key());
        const QVariant read = property.isValid() ? property.readOnGadget(&tags) : QVariant();
        QString text;
        // For a key read as an int, a written 3 gives "3" and a written "3" gives (not read: "3").
        // A key with no property gives the text "as written: " and its compact JSON, so the reader
        // sees which values the library understood.
        if (property.isValid() && isRead(read, it.value())) {
            text = peopleText(read, room); // counted as it is made
        } else {
            if (property.isValid())
                text = QStringLiteral("(not read: ") + compactJson(it.value()) + QLatin1Char(')');
            else
                text = QStringLiteral("as written: ") + compactJson(it.value());
            // Only the texts made in this branch are counted here; peopleText() has already
            // charged the room for its own.
            room.spend(text);
        }
        room.spend(it.key());
        rows.append({it.key(), text});
    }
    return rows;
}

// Folds rows into one text, so that a whole set of tags fits in the value of a single card row:
// (a, 1) and (b, 2) become the lines "a: 1" and "b: 2".
QString rowsText(const QVector<QPair<QString, QString>> &rows)
{
    QStringList lines;
    for (const auto &row : rows)
        lines.append(row.first + QStringLiteral(": ") + row.second);
    return lines.join(QLatin1Char('\n'));
}

// The first field of each key that has tags of its own, in the order of the sections.
QVector<Field> fieldsWithSemantics(const Pass &pass)
{
    QVector<Field> found;
    QSet<QString> seen;
    const QVector<Field> fields = pass.fields();
    for (const Field &field : fields) {
        if (seen.contains(field.key()))
            continue;
        // Marked before the tags are looked at, so the first field with a key settles it: a later
        // one with the same key is passed over even if the first has no tags. The results can
        // therefore be keyed by field key without one replacing another.
        seen.insert(field.key());
        if (!field.semantics().isEmpty())
            found.append(field);
    }
    return found;
}

// The budget is asked only between fields. A field during which it is cut is still appended with
// its three keys, its texts from there on being empty.
QJsonArray fieldsJson(const QVector<Field> &fields, OutputBudget *budget)
{
    QJsonArray array;
    for (auto it = fields.cbegin(); it != fields.cend() && !budget->isCut(); ++it) {
        QJsonObject object;
        object.insert(QStringLiteral("key"), budget->jsonText(it->key()));
        object.insert(QStringLiteral("label"), budget->jsonText(it->label()));
        object.insert(QStringLiteral("value"), budget->jsonText(it->valueDisplayString()));
        array.append(object);
    }
    return array;
}

QJsonObject entryJson(const UpcomingPassInformationEntry &entry, OutputBudget *budget)
{
    // A pass may hold hundreds of thousands of entries: each line is counted, the fixed
    // ones too, and a member that does not fit is left out.
    constexpr int Depth = MemberDepth + 1;
    QJsonObject object;
    // For members that are not plain texts. Unlike the texts, which stay as empty strings after
    // the cut, these are left out, so a script must not count on them in a truncated object.
    const auto put = [&](const QString &key, const QJsonValue &value) {
        if (budget->takeJsonMember(key, value, Depth))
            object.insert(key, value);
    };
    object.insert(QStringLiteral("identifier"), budget->jsonText(entry.identifier()));
    object.insert(QStringLiteral("name"), budget->jsonText(entry.name()));
    object.insert(QStringLiteral("type"), budget->jsonText(entry.type()));
    put(QStringLiteral("isActive"), entry.isActive());
    // An entry without a valid date is written as null, and that line is counted like any other.
    put(QStringLiteral("date"), utcDate(entry.date()));
    put(QStringLiteral("ignoreTimeComponents"), entry.ignoreTimeComponents());
    put(QStringLiteral("isAllDay"), entry.isAllDay());
    put(QStringLiteral("isUnannounced"), entry.isUnannounced());
    put(QStringLiteral("isUndetermined"), entry.isUndetermined());
    object.insert(QStringLiteral("timeZone"), textOrNull(budget->jsonText(entry.timeZone())));
    object.insert(QStringLiteral("semantics"), tagsJson(entry.semantics(), budget, Depth));
    QJsonObject urls;
    const QMap<QString, QString> links = entry.urls();
    // The link names come from the pass too, so each is paid for before its address. The loop ends
    // at the first name that does not fit; an address that does not fit leaves its name with an
    // empty text.
    for (auto it = links.constBegin(); it != links.constEnd() && budget->take(OutputBudget::jsonTextSize(it.key()));
         ++it)
        urls.insert(it.key(), budget->jsonText(it.value()));
    object.insert(QStringLiteral("URLs"), urls);
    object.insert(QStringLiteral("additionalInfoFields"), fieldsJson(entry.additionalInfoFields(), budget));
    object.insert(QStringLiteral("backFields"), fieldsJson(entry.backFields(), budget));
    return object;
}

QString entryText(const UpcomingPassInformationEntry &entry, Room &room)
{
    QVector<QPair<QString, QString>> rows;
    rows.append({QStringLiteral("name"), orNone(entry.name())});
    if (!entry.type().isEmpty())
        rows.append({QStringLiteral("type"), entry.type()});
    if (entry.isActive())
        rows.append({QStringLiteral("active"), QStringLiteral("yes")});
    // These flags qualify the date, so they are gathered into its row instead of having rows of
    // their own. An entry that is all day with the time zone Europe/Paris gives the date followed
    // by "(all day, shown in Europe/Paris)".
    QStringList notes;
    if (entry.isAllDay())
        notes.append(QStringLiteral("all day"));
    if (entry.ignoreTimeComponents())
        notes.append(QStringLiteral("date only"));
    if (entry.isUnannounced())
        notes.append(QStringLiteral("time not announced"));
    if (entry.isUndetermined())
        notes.append(QStringLiteral("time not determined"));
    if (!entry.timeZone().isEmpty())
        notes.append(QStringLiteral("shown in ") + entry.timeZone());
    // localDate() is only called with a valid date; an entry without one still gets its date row.
    const QString date = entry.date().isValid() ? localDate(entry.date()) : QStringLiteral("to be decided");
    rows.append({QStringLiteral("date"),
                 notes.isEmpty()
                     ? date
                     : QString(date + QStringLiteral(" (") + notes.join(QLatin1String(", ")) + QLatin1Char(')'))});
    // The room is not charged here, because tagsRows() counts the keys and texts as it makes them.
    for (const auto &row : tagsRows(entry.semantics(), room))
        rows.append({QStringLiteral("semantics ") + row.first, row.second});
    const QMap<QString, QString> links = entry.urls();
    for (auto it = links.constBegin(); it != links.constEnd() && !room.isFull(); ++it) {
        rows.append({it.key(), it.value()});
        room.spend(it.value());
    }
    // The prefix in what keeps the two groups of fields apart, as both may use the same key. The
    // loop stops once the room is full, after the row that filled it.
    const auto addFields = [&](const QString &what, const QVector<Field> &fields) {
        for (auto it = fields.cbegin(); it != fields.cend() && !room.isFull(); ++it) {
            rows.append({what + it->key(), it->label() + QStringLiteral(": ") + it->valueDisplayString()});
            room.spend(rows.last().second);
        }
    };
    addFields(QStringLiteral("additional info "), entry.additionalInfoFields());
    addFields(QStringLiteral("back field "), entry.backFields());
    return rowsText(rows);
}

} // namespace

const QStringList &semanticRootKeys()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The names are those describeSemantics() writes to the root, apart from
    // fieldSemantics, which it gathers from the fields and which is no key of the pass.
    static const QStringList keys = {
        QStringLiteral("appLaunchURL"),
        QStringLiteral("associatedStoreIdentifiers"),
        QStringLiteral("eventLogoText"),
        QStringLiteral("footerBackgroundColor"),
        QStringLiteral("nfc"),
        QStringLiteral("preferredStyleSchemes"),
        QStringLiteral("semantics"),
        QStringLiteral("sharingProhibited"),
        QStringLiteral("teamIdentifier"),
        QStringLiteral("upcomingPassInformation"),
        QStringLiteral("userInfo"),
    };
    return keys;
}

void describeSemantics(const Pass &pass, QJsonObject &root, OutputBudget *budget)
{
    // Depth 1 is that of a member of the root, so the tags inside are counted at 2. The root keys
    // below are inserted even after a cut, then with an empty object, list or text or with null,
    // so scripts find the same keys either way.
    root.insert(QStringLiteral("semantics"), tagsJson(pass.semantics(), budget, 1));
    QJsonObject fieldSemantics;
    const QVector<Field> fields = fieldsWithSemantics(pass);
    // The field's key is charged first and ends the loop if it does not fit. Its tags lie one
    // level deeper than those of the pass, hence MemberDepth.
    for (auto it = fields.cbegin(); it != fields.cend() && budget->take(OutputBudget::jsonTextSize(it->key())); ++it)
        fieldSemantics.insert(it->key(), tagsJson(it->semantics(), budget, MemberDepth));
    root.insert(QStringLiteral("fieldSemantics"), fieldSemantics);

    root.insert(QStringLiteral("teamIdentifier"), textOrNull(budget->jsonText(pass.teamIdentifier())));
    root.insert(QStringLiteral("sharingProhibited"), pass.sharingProhibited());
    QJsonArray schemes;
    const QStringList names = pass.preferredStyleSchemes();
    for (auto it = names.cbegin(); it != names.cend() && !budget->isCut(); ++it)
        schemes.append(budget->jsonText(*it));
    root.insert(QStringLiteral("preferredStyleSchemes"), schemes);
    QJsonArray entries;
    const QVector<UpcomingPassInformationEntry> upcoming = pass.upcomingPassInformation();
    for (auto it = upcoming.cbegin(); it != upcoming.cend() && !budget->isCut(); ++it)
        entries.append(entryJson(*it, budget));
    root.insert(QStringLiteral("upcomingPassInformation"), entries);
    // Stays an empty text when the pass has none, where teamIdentifier and appLaunchURL give null.
    root.insert(QStringLiteral("eventLogoText"), budget->jsonText(pass.eventLogoText()));
    const QColor footer = pass.footerBackgroundColor();
    root.insert(QStringLiteral("footerBackgroundColor"),
                footer.isValid() ? QJsonValue(footer.name()) : QJsonValue(QJsonValue::Null));
    const QUrl launch = pass.appLaunchURL();
    root.insert(QStringLiteral("appLaunchURL"),
                launch.isEmpty() ? QJsonValue(QJsonValue::Null)
                                 : QJsonValue(budget->jsonText(launch.toString(QUrl::FullyEncoded))));
    QJsonArray stores;
    const QVector<qint64> identifiers = pass.associatedStoreIdentifiers();
    // Each identifier is charged a flat 24, whatever its number of digits, and the list ends at
    // the first that does not fit. They are written as doubles, the number type of JSON, which is
    // exact for whole numbers up to 2 to the power of 53.
    for (auto it = identifiers.cbegin(); it != identifiers.cend() && budget->take(24); ++it)
        stores.append(double(*it));
    root.insert(QStringLiteral("associatedStoreIdentifiers"), stores);
    const QJsonObject userInfo = pass.userInfo();
    // Taken whole or not at all: an object too large for what is left is replaced by an empty one,
    // never by a part of it.
    root.insert(QStringLiteral("userInfo"),
                budget->takeJsonMember(QStringLiteral("userInfo"), userInfo, 1) ? userInfo : QJsonObject());
    // Tells only whether there is a payload; its content is not written, as on the card.
    root.insert(QStringLiteral("nfc"), pass.hasNfcPayload());
}

// Gives the same rows in the same order for every pass, with "(none)" or a default word where a
// key is missing, so the reader can tell absent from not shown. User info is put on one line as
// compact JSON, and an empty object reads "(none)" instead of {}.
QVector<QPair<QString, QString>> newerKeyRows(const Pass &pass)
{
    QStringList stores;
    for (qint64 identifier : pass.associatedStoreIdentifiers())
        stores.append(QString::number(identifier));
    const QColor footer = pass.footerBackgroundColor();
    const QJsonObject userInfo = pass.userInfo();
    return {
        {QStringLiteral("Team"), orNone(pass.teamIdentifier())},
        {QStringLiteral("Sharing"),
         pass.sharingProhibited() ? QStringLiteral("prohibited") : QStringLiteral("allowed")},
        {QStringLiteral("Style schemes"), orNone(pass.preferredStyleSchemes().join(QLatin1String(", ")))},
        {QStringLiteral("Event logo"), orNone(pass.eventLogoText())},
        {QStringLiteral("Footer colour"), footer.isValid() ? footer.name() : QStringLiteral("(none)")},
        {QStringLiteral("App launch URL"), orNone(pass.appLaunchURL().toString())},
        {QStringLiteral("Store apps"), orNone(stores.join(QLatin1String(", ")))},
        {QStringLiteral("User info"), userInfo.isEmpty() ? QStringLiteral("(none)") : compactJson(userInfo)},
        {QStringLiteral("NFC"),
         pass.hasNfcPayload() ? QStringLiteral("a payload (not shown)") : QStringLiteral("(none)")},
    };
}

QVector<CardSection> semanticsSections(const Pass &pass)
{
    // One room for the three sections together, so that their sum is limited: what the tags of the
    // pass use up is no longer there for the fields and the entries.
    Room room;
    QVector<CardSection> sections;
    const SemanticTags tags = pass.semantics();
    // This section is always made, and its title says so when there are no tags. The two below are
    // left out when they have nothing to show or the room is already full.
    sections.append(
        {tags.isEmpty() ? QStringLiteral("Semantics: none") : QStringLiteral("Semantics"), tagsRows(tags, room)});

    const QVector<Field> fields = fieldsWithSemantics(pass);
    if (!fields.isEmpty() && !room.isFull()) {
        CardSection section{QStringLiteral("Field semantics"), {}};
        for (auto it = fields.cbegin(); it != fields.cend() && !room.isFull(); ++it)
            section.rows.append({it->key(), rowsText(tagsRows(it->semantics(), room))});
        sections.append(section);
    }

    const QVector<UpcomingPassInformationEntry> entries = pass.upcomingPassInformation();
    if (!entries.isEmpty() && !room.isFull()) {
        CardSection section{QStringLiteral("Upcoming events"), {}};
        // An entry begun while there is room is finished as far as entryText() gets, so the last
        // row may hold only the first part of its entry.
        for (auto it = entries.cbegin(); it != entries.cend() && !room.isFull(); ++it)
            section.rows.append({orNone(it->identifier()), entryText(*it, room)});
        sections.append(section);
    }
    return sections;
}

} // namespace Inspect
