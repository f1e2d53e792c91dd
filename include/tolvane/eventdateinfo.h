#ifndef TOLVANE_EVENTDATEINFO_H
#define TOLVANE_EVENTDATEINFO_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QDateTime>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <memory>

QT_BEGIN_NAMESPACE
class QJsonObject;
QT_END_NAMESPACE

namespace Tolvane {

class EventDateInfoPrivate;

/**
 * When an event starts, with how to show it, as the semantic tag "eventStartDateInfo"
 * gives it. Copies share one private that never changes; it outlives its pass. Each flag
 * is true for a JSON true only.
 */
class TOLVANE_EXPORT EventDateInfo
{
    Q_GADGET
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    Q_PROPERTY(bool ignoreTimeComponents READ ignoreTimeComponents CONSTANT)
    Q_PROPERTY(QString timeZone READ timeZone CONSTANT)
    Q_PROPERTY(bool unannounced READ unannounced CONSTANT)
    Q_PROPERTY(bool undetermined READ undetermined CONSTANT)

public:
    EventDateInfo();
    explicit EventDateInfo(const QJsonObject &obj); ///< reads the "eventStartDateInfo" object of the semantic tags
    ~EventDateInfo();

    QDateTime date() const;            ///< by the pass's date rule; invalid when missing or malformed
    bool ignoreTimeComponents() const; ///< show the date alone
    QString timeZone() const;          ///< an IANA zone id as written, to show the date in; empty when missing
    bool unannounced() const;          ///< the time is not announced yet ("TBA")
    bool undetermined() const;         ///< the time is not fixed yet ("TBD")

private:
    std::shared_ptr<const EventDateInfoPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::EventDateInfo)

#endif // TOLVANE_EVENTDATEINFO_H
