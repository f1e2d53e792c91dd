#ifndef TOLVANE_LOCATION_H
#define TOLVANE_LOCATION_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QJsonObject;
QT_END_NAMESPACE

namespace Tolvane {

class LocationPrivate;

/** A place where a pass is relevant. Copies share one private that never changes; it outlives its pass. */
class TOLVANE_EXPORT Location
{
    Q_GADGET
    Q_PROPERTY(double altitude READ altitude CONSTANT)
    Q_PROPERTY(double latitude READ latitude CONSTANT)
    Q_PROPERTY(double longitude READ longitude CONSTANT)
    Q_PROPERTY(QString relevantText READ relevantText CONSTANT)

public:
    Location();
    explicit Location(const QJsonObject &obj); ///< reads an entry of "locations"
    ~Location();

    double altitude() const;      ///< NaN when missing or not a number
    double latitude() const;      ///< NaN when missing or not a number
    double longitude() const;     ///< NaN when missing or not a number
    QString relevantText() const; ///< as stored, untranslated; empty when missing

private:
    std::shared_ptr<const LocationPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::Location)

#endif // TOLVANE_LOCATION_H
