#ifndef TOLVANE_SEAT_H
#define TOLVANE_SEAT_H

#include <tolvane/tolvane_export.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <memory>

QT_BEGIN_NAMESPACE
class QJsonObject;
QT_END_NAMESPACE

namespace Tolvane {

class SeatPrivate;

/**
 * One seat of the semantic tag "seats". Copies share one private that never changes; it
 * outlives its pass. Each text is empty when missing or not a string.
 */
class TOLVANE_EXPORT Seat
{
    Q_GADGET
    Q_PROPERTY(QString seatSection READ seatSection CONSTANT)
    Q_PROPERTY(QString seatRow READ seatRow CONSTANT)
    Q_PROPERTY(QString seatNumber READ seatNumber CONSTANT)
    Q_PROPERTY(QString seatIdentifier READ seatIdentifier CONSTANT)
    Q_PROPERTY(QString seatType READ seatType CONSTANT)
    Q_PROPERTY(QString seatDescription READ seatDescription CONSTANT)
    Q_PROPERTY(QString seatAisle READ seatAisle CONSTANT)
    Q_PROPERTY(QString seatLevel READ seatLevel CONSTANT)
    Q_PROPERTY(QColor seatSectionColor READ seatSectionColor CONSTANT)

public:
    Seat();
    /** Reads obj as it is; SemanticTags::seats() gives seats whose texts are translated. */
    explicit Seat(const QJsonObject &obj);
    ~Seat();

    QString seatSection() const;     ///< the section
    QString seatRow() const;         ///< the row
    QString seatNumber() const;      ///< the seat's number
    QString seatIdentifier() const;  ///< the seat's code
    QString seatType() const;        ///< its kind, such as "Reserved seating"
    QString seatDescription() const; ///< a description, such as "A flat bed seat"
    QString seatAisle() const;       ///< the aisle
    QString seatLevel() const;       ///< the level
    /** By the rule of the pass's colours ("rgb(r, g, b)" or a named or "#" form); invalid when missing or unreadable.
     */
    QColor seatSectionColor() const;

private:
    friend class SeatPrivate;
    std::shared_ptr<const SeatPrivate> d;
};

} // namespace Tolvane

Q_DECLARE_METATYPE(Tolvane::Seat)

#endif // TOLVANE_SEAT_H
