/*
 * Passes construction on to the shared device base and reports event-driven device components as
 * I/O components.
 */
#include "components/io/devices/CInstIOComponentBase.h"

CInstIOComponentBase::CInstIOComponentBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                           WORD y)
    : DeviceComponentBase(typeId, synth, parent, x, y) {}

bool CInstIOComponentBase::IsIOComponent() { return true; }
