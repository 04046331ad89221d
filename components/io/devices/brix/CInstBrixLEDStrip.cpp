/*
 * Packs the five strip settings into one command when input 6 is triggered on a bound module; a
 * trigger on any other input sends nothing from here.
 */
#include "components/io/devices/brix/CInstBrixLEDStrip.h"

#include "components/io/devices/CInstBrixel.h"

void CInstBrixLEDStrip::L2R_TriggerId(TriggerId id, WORD index) {
    CInstBrixBase::L2R_TriggerId(id, index);
    if (index != 6 || !IsBound()) return;
    SendCommand(CInstBrixel::ByteToHex(InputInt(1, id)) + CInstBrixel::ByteToHex(InputInt(2, id)) +
                CInstBrixel::ByteToHex(InputInt(3, id)) + CInstBrixel::IntToHex4(InputInt(4, id)) +
                CInstBrixel::ByteToHex(InputInt(5, id)));
}
