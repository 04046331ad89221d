/*
 * Sends value and flag together as two hexadecimal bytes whenever either input triggers while the
 * module is bound.
 */
#include "components/io/devices/brix/CInstBrix7SegLED.h"

#include "components/io/devices/CInstBrixel.h"

void CInstBrix7SegLED::L2R_TriggerId(TriggerId id, WORD index) {
    CInstBrixBase::L2R_TriggerId(id, index);
    if ((index != 1 && index != 2) || !IsBound()) return;
    SendCommand(CInstBrixel::ByteToHex(InputInt(1, id)) + CInstBrixel::ByteToHex(InputBoolean(2, id) ? 1 : 0));
}
