#ifndef TOLVANE_VARIANTLIST_P_H
#define TOLVANE_VARIANTLIST_P_H

#include <QtCore/QVariantList>
#include <QtCore/QVector>

namespace Tolvane {

// The list properties that QML reads hand out their values as a QVariantList; callers wrap
// it in noThrow, since each append may allocate.
template<typename T> QVariantList toVariantList(const QVector<T> &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values)
        list.append(QVariant::fromValue(value));
    return list;
}

} // namespace Tolvane

#endif
