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

const QLatin1String SecretMask("********");

// The gadgets' properties that are no member of the JSON they read.
bool isConvenience(const QMetaProperty &property)
{
    return qstrcmp(property.name(), "isEmpty") == 0 || qstrcmp(property.name(), "json") == 0;
}

// A Wi-Fi network's credentials are the holder's to see in a wallet, not a tool's to print.
bool isSecret(const QMetaProperty &property)
{
    return qstrcmp(property.name(), "password") == 0 || qstrcmp(property.name(), "captiveToken") == 0;
}

QString compactJson(const QJsonValue &value)
{
    QJsonArray wrapper;
    wrapper.append(value);
    const QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

QJsonValue utcDate(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QJsonValue::Null;
    const QDateTime utc = dateTime.toUTC();
    return utc.toString(utc.time().msec() ? Qt::ISODateWithMs : Qt::ISODate);
}

QString localDate(const QDateTime &dateTime)
{
    return QLocale().toString(dateTime.toLocalTime(), QLocale::LongFormat);
}

QString orNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

// A value the library gives, as scripts read it and as the card shows it; undefined or
// empty when there is nothing to show. Inside a gadget only what is there counts: an
// empty text, a NaN, false or an invalid date are missing members.
QJsonValue scriptValue(const QVariant &value);
QString peopleText(const QVariant &value);

template<typename Visit> void visitGadget(const QVariant &gadget, Visit &&visit)
{
    const QMetaObject *meta = QMetaType(gadget.userType()).metaObject();
    for (int i = 0; meta && i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!isConvenience(property))
            visit(property, property.readOnGadget(gadget.constData()));
    }
}

bool isGadget(const QVariant &value)
{
    return QMetaType(value.userType()).flags() & QMetaType::IsGadget;
}

QJsonValue scriptValue(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QString:
        return value.toString().isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(value.toString());
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? utcDate(value.toDateTime()) : QJsonValue(QJsonValue::Undefined);
    case QMetaType::Int:
        return value.toInt() ? QJsonValue(value.toInt()) : QJsonValue(QJsonValue::Undefined);
    case QMetaType::Double:
        return std::isfinite(value.toDouble()) ? QJsonValue(value.toDouble()) : QJsonValue(QJsonValue::Undefined);
    case QMetaType::Bool:
        return value.toBool() ? QJsonValue(true) : QJsonValue(QJsonValue::Undefined);
    case QMetaType::QColor: {
        const QColor color = value.value<QColor>();
        return color.isValid() ? QJsonValue(color.name()) : QJsonValue(QJsonValue::Undefined);
    }
    case QMetaType::QUrl: {
        const QUrl url = value.toUrl();
        return url.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(url.toString(QUrl::FullyEncoded));
    }
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QVariantList: {
        QJsonArray array;
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            array.append(scriptValue(element));
        return array;
    }
    default:
        break;
    }
    if (!isGadget(value))
        return QJsonValue::Undefined;
    QJsonObject object;
    visitGadget(value, [&](const QMetaProperty &property, const QVariant &member) {
        const QJsonValue shown = scriptValue(member);
        if (!shown.isUndefined())
            object.insert(QLatin1String(property.name()), isSecret(property) ? QJsonValue(SecretMask) : shown);
    });
    return object;
}

QString peopleText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? localDate(value.toDateTime()) : QString();
    case QMetaType::Int:
        return value.toInt() ? QString::number(value.toInt()) : QString();
    case QMetaType::Double:
        return std::isfinite(value.toDouble()) ? QString::number(value.toDouble(), 'g', 10) : QString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("yes") : QString();
    case QMetaType::QColor: {
        const QColor color = value.value<QColor>();
        return color.isValid() ? color.name() : QString();
    }
    case QMetaType::QUrl:
        return value.toUrl().toString();
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1String(", "));
    case QMetaType::QVariantList: {
        QStringList lines;
        const QVariantList list = value.toList();
        for (const QVariant &element : list)
            lines.append(peopleText(element));
        return lines.join(QLatin1Char('\n'));
    }
    default:
        break;
    }
    if (!isGadget(value))
        return value.toString();
    QStringList parts;
    visitGadget(value, [&](const QMetaProperty &property, const QVariant &member) {
        const QString text = peopleText(member);
        if (!text.isEmpty())
            parts.append(QLatin1String(property.name()) + QLatin1Char(' ')
                         + (isSecret(property) ? QString(SecretMask) : text));
    });
    return parts.join(QLatin1String(", "));
}

// What the library reads of a member of a "semantics" object that it models, for scripts:
// null where it reads a value of another type than the key's as missing.
QJsonValue readingJson(const QVariant &read, const QJsonValue &written)
{
    switch (read.userType()) {
    case QMetaType::QString:
        return written.isString() ? QJsonValue(read.toString()) : QJsonValue(QJsonValue::Null);
    case QMetaType::Int:
        return written.isDouble() && double(read.toInt()) == written.toDouble() ? QJsonValue(read.toInt())
                                                                                : QJsonValue(QJsonValue::Null);
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return written.isArray() ? scriptValue(read) : QJsonValue(QJsonValue::Null);
    default:
        break;
    }
    if (isGadget(read))
        return written.isObject() ? scriptValue(read) : QJsonValue(QJsonValue::Null);
    const QJsonValue value = scriptValue(read);
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

// The property of SemanticTags that reads a key; an invalid one for a key it does not model.
QMetaProperty tagProperty(const QString &key)
{
    const QMetaObject &meta = SemanticTags::staticMetaObject;
    const int index = meta.indexOfProperty(key.toUtf8().constData());
    return index < 0 || isConvenience(meta.property(index)) ? QMetaProperty() : meta.property(index);
}

// Each member of a "semantics" object by the key the pass writes: what the library reads
// of a key it models, through its property of that name, any other as written.
QJsonObject tagsJson(const SemanticTags &tags)
{
    const QJsonObject written = tags.json();
    QJsonObject object;
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        const QMetaProperty property = tagProperty(it.key());
        object.insert(it.key(),
                      property.isValid() ? readingJson(property.readOnGadget(&tags), it.value()) : it.value());
    }
    return object;
}

// The same as card rows: the key, and what the library reads or the value as written.
QVector<QPair<QString, QString>> tagsRows(const SemanticTags &tags)
{
    const QJsonObject written = tags.json();
    QVector<QPair<QString, QString>> rows;
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        const QMetaProperty property = tagProperty(it.key());
        QString text;
        if (!property.isValid())
            text = QStringLiteral("as written: ") + compactJson(it.value());
        else if (readingJson(property.readOnGadget(&tags), it.value()).isNull())
            text = QStringLiteral("(not read: ") + compactJson(it.value()) + QLatin1Char(')');
        else
            text = peopleText(property.readOnGadget(&tags));
        rows.append({it.key(), text});
    }
    return rows;
}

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
        seen.insert(field.key());
        if (!field.semantics().isEmpty())
            found.append(field);
    }
    return found;
}

QJsonObject fieldJson(const Field &field)
{
    QJsonObject object;
    object.insert(QStringLiteral("key"), field.key());
    object.insert(QStringLiteral("label"), field.label());
    object.insert(QStringLiteral("value"), field.valueDisplayString());
    return object;
}

QJsonArray fieldsJson(const QVector<Field> &fields)
{
    QJsonArray array;
    for (const Field &field : fields)
        array.append(fieldJson(field));
    return array;
}

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonObject entryJson(const UpcomingPassInformationEntry &entry)
{
    QJsonObject object;
    object.insert(QStringLiteral("identifier"), entry.identifier());
    object.insert(QStringLiteral("name"), entry.name());
    object.insert(QStringLiteral("type"), entry.type());
    object.insert(QStringLiteral("isActive"), entry.isActive());
    object.insert(QStringLiteral("date"), utcDate(entry.date()));
    object.insert(QStringLiteral("ignoreTimeComponents"), entry.ignoreTimeComponents());
    object.insert(QStringLiteral("isAllDay"), entry.isAllDay());
    object.insert(QStringLiteral("isUnannounced"), entry.isUnannounced());
    object.insert(QStringLiteral("isUndetermined"), entry.isUndetermined());
    object.insert(QStringLiteral("timeZone"), textOrNull(entry.timeZone()));
    object.insert(QStringLiteral("semantics"), tagsJson(entry.semantics()));
    QJsonObject urls;
    const QMap<QString, QString> links = entry.urls();
    for (auto it = links.constBegin(); it != links.constEnd(); ++it)
        urls.insert(it.key(), it.value());
    object.insert(QStringLiteral("URLs"), urls);
    object.insert(QStringLiteral("additionalInfoFields"), fieldsJson(entry.additionalInfoFields()));
    object.insert(QStringLiteral("backFields"), fieldsJson(entry.backFields()));
    return object;
}

QString entryText(const UpcomingPassInformationEntry &entry)
{
    QVector<QPair<QString, QString>> rows;
    rows.append({QStringLiteral("name"), orNone(entry.name())});
    if (!entry.type().isEmpty())
        rows.append({QStringLiteral("type"), entry.type()});
    if (entry.isActive())
        rows.append({QStringLiteral("active"), QStringLiteral("yes")});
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
    const QString date = entry.date().isValid() ? localDate(entry.date()) : QStringLiteral("to be decided");
    rows.append({QStringLiteral("date"),
                 notes.isEmpty()
                     ? date
                     : QString(date + QStringLiteral(" (") + notes.join(QLatin1String(", ")) + QLatin1Char(')'))});
    for (const auto &row : tagsRows(entry.semantics()))
        rows.append({QStringLiteral("semantics ") + row.first, row.second});
    const QMap<QString, QString> links = entry.urls();
    for (auto it = links.constBegin(); it != links.constEnd(); ++it)
        rows.append({it.key(), it.value()});
    for (const Field &field : entry.additionalInfoFields())
        rows.append({QStringLiteral("additional info ") + field.key(),
                     field.label() + QStringLiteral(": ") + field.valueDisplayString()});
    for (const Field &field : entry.backFields())
        rows.append({QStringLiteral("back field ") + field.key(),
                     field.label() + QStringLiteral(": ") + field.valueDisplayString()});
    return rowsText(rows);
}

} // namespace

const QStringList &semanticRootKeys()
{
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

void describeSemantics(const Pass &pass, QJsonObject &root)
{
    root.insert(QStringLiteral("semantics"), tagsJson(pass.semantics()));
    QJsonObject fieldSemantics;
    for (const Field &field : fieldsWithSemantics(pass))
        fieldSemantics.insert(field.key(), tagsJson(field.semantics()));
    root.insert(QStringLiteral("fieldSemantics"), fieldSemantics);

    root.insert(QStringLiteral("teamIdentifier"), textOrNull(pass.teamIdentifier()));
    root.insert(QStringLiteral("sharingProhibited"), pass.sharingProhibited());
    root.insert(QStringLiteral("preferredStyleSchemes"), QJsonArray::fromStringList(pass.preferredStyleSchemes()));
    QJsonArray entries;
    for (const UpcomingPassInformationEntry &entry : pass.upcomingPassInformation())
        entries.append(entryJson(entry));
    root.insert(QStringLiteral("upcomingPassInformation"), entries);
    root.insert(QStringLiteral("eventLogoText"), pass.eventLogoText());
    const QColor footer = pass.footerBackgroundColor();
    root.insert(QStringLiteral("footerBackgroundColor"),
                footer.isValid() ? QJsonValue(footer.name()) : QJsonValue(QJsonValue::Null));
    const QUrl launch = pass.appLaunchURL();
    root.insert(QStringLiteral("appLaunchURL"),
                launch.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(launch.toString(QUrl::FullyEncoded)));
    QJsonArray stores;
    for (qint64 identifier : pass.associatedStoreIdentifiers())
        stores.append(double(identifier));
    root.insert(QStringLiteral("associatedStoreIdentifiers"), stores);
    root.insert(QStringLiteral("userInfo"), pass.userInfo());
    root.insert(QStringLiteral("nfc"), pass.hasNfcPayload());
}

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
    QVector<CardSection> sections;
    const SemanticTags tags = pass.semantics();
    sections.append({tags.isEmpty() ? QStringLiteral("Semantics: none") : QStringLiteral("Semantics"), tagsRows(tags)});

    const QVector<Field> fields = fieldsWithSemantics(pass);
    if (!fields.isEmpty()) {
        CardSection section{QStringLiteral("Field semantics"), {}};
        for (const Field &field : fields)
            section.rows.append({field.key(), rowsText(tagsRows(field.semantics()))});
        sections.append(section);
    }

    const QVector<UpcomingPassInformationEntry> entries = pass.upcomingPassInformation();
    if (!entries.isEmpty()) {
        CardSection section{QStringLiteral("Upcoming events"), {}};
        for (const UpcomingPassInformationEntry &entry : entries)
            section.rows.append({orNone(entry.identifier()), entryText(entry)});
        sections.append(section);
    }
    return sections;
}

} // namespace Inspect
