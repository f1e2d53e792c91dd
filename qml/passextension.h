#ifndef TOLVANE_QML_PASSEXTENSION_H
#define TOLVANE_QML_PASSEXTENSION_H

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtQml/qqml.h>

namespace Tolvane {
class Pass;
}

namespace TolvaneQml {

/**
 * What QML reads of a Pass (and a BoardingPass) beyond its Qt properties, whose
 * meta-object stays as the library has it: the attached properties of the QML type Pass,
 * made for a pass when QML first reads them, and living as long as the pass.
 *
 *     Repeater { model: loader.pass.Pass.relevantDates; Text { text: modelData.startDate } }
 */
class PassExtension : public QObject
{
    Q_OBJECT
    /** The pass's RelevantDate values (startDate, endDate), as Pass::relevantDates() gives them. */
    Q_PROPERTY(QVariantList relevantDates READ relevantDates CONSTANT)

public:
    /** For the pass, which is the extension's parent. */
    explicit PassExtension(QObject *pass);

    QVariantList relevantDates() const;

private:
    const Tolvane::Pass *m_pass;
};

/**
 * Registered as the extension of the QML types Pass and BoardingPass, which is where Qt
 * takes a type's attached properties from; it adds nothing of its own. (An extension's
 * properties would reach only the objects that QML creates, and passes come from the
 * library.)
 */
class PassAttachment : public QObject
{
    Q_OBJECT

public:
    explicit PassAttachment(QObject *parent);

    /** The PassExtension of a pass. */
    static PassExtension *qmlAttachedProperties(QObject *pass);
};

} // namespace TolvaneQml

QML_DECLARE_TYPEINFO(TolvaneQml::PassAttachment, QML_HAS_ATTACHED_PROPERTIES)

#endif // TOLVANE_QML_PASSEXTENSION_H
