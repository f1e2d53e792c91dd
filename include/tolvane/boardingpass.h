#ifndef TOLVANE_BOARDINGPASS_H
#define TOLVANE_BOARDINGPASS_H

#include <tolvane/pass.h>

namespace Tolvane {

/** A pass of type BoardingPass, which also knows its means of transport. */
class TOLVANE_EXPORT BoardingPass : public Pass
{
    Q_OBJECT
    Q_PROPERTY(TransitType transitType READ transitType CONSTANT)

public:
    /** The means of transport, from "transitType". */
    enum TransitType {
        Air,    ///< "PKTransitTypeAir"
        Boat,   ///< "PKTransitTypeBoat"
        Bus,    ///< "PKTransitTypeBus"
        Train,  ///< "PKTransitTypeTrain"
        Generic ///< "PKTransitTypeGeneric", or missing or unrecognised
    };
    Q_ENUM(TransitType)

    ~BoardingPass() override;

    TransitType transitType() const; ///< Generic when missing or unrecognised

private:
    friend class PassPrivate;
    explicit BoardingPass(QObject *parent);
};

} // namespace Tolvane

#endif // TOLVANE_BOARDINGPASS_H
