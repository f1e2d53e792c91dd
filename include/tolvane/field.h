#ifndef TOLVANE_FIELD_H
#define TOLVANE_FIELD_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

QT_BEGIN_NAMESPACE
class QJsonObject;
QT_END_NAMESPACE

namespace Tolvane {

class FieldPrivate;
class Pass;
class SemanticTags;

/**
 * One entry of a field section. Copies share one private that never changes. A field
 * may outlive the pass that made it (a list a user interface keeps): its translating
 * accessors (label, value, valueDisplayString, changeMessage) then answer untranslated.
 */
class TOLVANE_EXPORT Field
{
    Q_GADGET
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QVariant value READ value CONSTANT)
    Q_PROPERTY(QString valueDisplayString READ valueDisplayString CONSTANT)
    Q_PROPERTY(QString changeMessage READ changeMessage CONSTANT)
    Q_PROPERTY(Qt::Alignment textAlignment READ textAlignment CONSTANT)

public:
    Field();
    /** An entry of a field section; texts are translated with the catalog of pass (none when null). */
    Field(const QJsonObject &obj, const Pass *pass);
    Field(const Field &other);            ///< shares other's private
    Field(Field &&other) noexcept;        ///< takes other's private; other may then only be assigned to or destroyed
    Field &operator=(const Field &other); ///< shares other's private
    ~Field();

    QString key() const;   ///< empty when missing
    QString label() const; ///< translated; empty when missing or without a pass
    /** A QDateTime, a double or a QString; an empty QString when missing, invalid without a pass. */
    QVariant value() const;
    /**
     * For the default locale, or as a wallet shows it when the pass was loaded with
     * PassLoader::WalletFormatting; empty when missing or without a pass.
     */
    QString valueDisplayString() const;
    /**
     * Translated, each "%@" replaced by the display string unless that would make it longer
     * than 65536 characters; empty when missing or without a pass.
     */
    QString changeMessage() const;
    /** Natural when missing or unrecognised: left or right by the application's layout direction. */
    Qt::Alignment textAlignment() const;
    /**
     * The field's own "semantics", translated while the pass lives; empty when missing or
     * not an object. The pass's root semantics are kept apart from it.
     */
    SemanticTags semantics() const;

private:
    std::shared_ptr<const FieldPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::Field)

#endif // TOLVANE_FIELD_H
