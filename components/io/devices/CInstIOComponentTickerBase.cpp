/*
 * Passes construction on to the ticked device base, and reports the components polled through it
 * as I/O components.
 */
#include "components/io/devices/CInstIOComponentTickerBase.h"

CInstIOComponentTickerBase::CInstIOComponentTickerBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent,
                                                       WORD x, WORD y)
    : DeviceComponentBase(typeId, synth, parent, x, y) {}

bool CInstIOComponentTickerBase::IsIOComponent() { return true; }
