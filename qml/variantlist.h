#ifndef TOLVANE_QML_VARIANTLIST_H
#define TOLVANE_QML_VARIANTLIST_H

#include <QtCore/QVariantList>
#include <QtCore/QVector>

namespace TolvaneQml {

// QML reads the library's value lists as arrays of gadgets.
template<typename T> QVariantList variantList(const QVector<T> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

} // namespace TolvaneQml

#endif
