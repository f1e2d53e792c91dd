#include "passextension.h"

#include <tolvane/pass.h>
#include <tolvane/relevantdate.h>

namespace TolvaneQml {

PassExtension::PassExtension(QObject *pass) : QObject(pass), m_pass(qobject_cast<const Tolvane::Pass *>(pass)) { }

QVariantList PassExtension::relevantDates() const
{
    QVariantList list;
    if (!m_pass)
        return list;
    const QVector<Tolvane::RelevantDate> dates = m_pass->relevantDates();
    list.reserve(dates.size());
    for (const Tolvane::RelevantDate &date : dates)
        list.append(QVariant::fromValue(date));
    return list;
}

PassAttachment::PassAttachment(QObject *parent) : QObject(parent) { }

PassExtension *PassAttachment::qmlAttachedProperties(QObject *pass)
{
    return new PassExtension(pass);
}

} // namespace TolvaneQml
