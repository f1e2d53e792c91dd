/*
 * Maps the transitType text of the pass's data to the TransitType enumeration, reading it anew at
 * each call.
 */
#include <tolvane/boardingpass.h>

#include "nothrow_p.h"
#include "pass_p.h"

namespace Tolvane {

BoardingPass::BoardingPass(QObject *parent) : Pass(Pass::BoardingPass, parent) { }

BoardingPass::~BoardingPass() = default;

BoardingPass::TransitType BoardingPass::transitType() const
{
    const QString type
        = noThrow([&] { return PassPrivate::get(this)->passData().value(QLatin1String("transitType")).toString(); });
    if (type == QLatin1String("PKTransitTypeAir"))
        return Air;
    if (type == QLatin1String("PKTransitTypeBoat"))
        return Boat;
    if (type == QLatin1String("PKTransitTypeBus"))
        return Bus;
    if (type == QLatin1String("PKTransitTypeTrain"))
        return Train;
    // Reached for an absent key, a value that is not a string and a text that matches none of the
    // above.
    return Generic;
}

} // namespace Tolvane
