#ifndef TOLVANE_PERSONNAME_H
#define TOLVANE_PERSONNAME_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QJsonObject;
QT_END_NAMESPACE

namespace Tolvane {

class PersonNamePrivate;

/**
 * The parts of a person's name, as the semantic tag "passengerName" gives them. Copies
 * share one private that never changes; it outlives its pass. The parts are never
 * translated; each is empty when missing or not a string.
 */
class TOLVANE_EXPORT PersonName
{
    Q_GADGET
    Q_PROPERTY(QString namePrefix READ namePrefix CONSTANT)
    Q_PROPERTY(QString givenName READ givenName CONSTANT)
    Q_PROPERTY(QString middleName READ middleName CONSTANT)
    Q_PROPERTY(QString familyName READ familyName CONSTANT)
    Q_PROPERTY(QString nameSuffix READ nameSuffix CONSTANT)
    Q_PROPERTY(QString nickname READ nickname CONSTANT)
    Q_PROPERTY(QString phoneticRepresentation READ phoneticRepresentation CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty CONSTANT)

public:
    PersonName();
    explicit PersonName(const QJsonObject &obj); ///< reads a person-name object of the semantic tags ("passengerName")
    ~PersonName();

    QString namePrefix() const;             ///< such as "Dr."
    QString givenName() const;              ///< the first name
    QString middleName() const;             ///< the middle name
    QString familyName() const;             ///< the last name
    QString nameSuffix() const;             ///< such as "Jr."
    QString nickname() const;               ///< the name the person goes by
    QString phoneticRepresentation() const; ///< how the name is pronounced
    bool isEmpty() const;                   ///< true when no part is given

private:
    std::shared_ptr<const PersonNamePrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::PersonName)

#endif // TOLVANE_PERSONNAME_H
