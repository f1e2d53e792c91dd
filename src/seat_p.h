#ifndef TOLVANE_SEAT_P_H
#define TOLVANE_SEAT_P_H

#include <tolvane/seat.h>

#include "translation_p.h"

#include <QtCore/QJsonObject>

namespace Tolvane {

class SeatPrivate
{
public:
    SeatPrivate() = default;
    SeatPrivate(const QJsonObject &o, const MessageCatalog &c) : obj(o), catalog(c) { }

    /** A seat of a pass's semantics, its texts translated through the catalog when read. */
    static Seat create(const QJsonObject &obj, const MessageCatalog &catalog);

    const QJsonObject obj;
    const MessageCatalog catalog{};
};

} // namespace Tolvane

#endif // TOLVANE_SEAT_P_H
