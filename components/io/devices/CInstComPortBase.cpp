/*
 * The shared constructor and the port-kind answer for components that drive a serial port.
 */
#include "components/io/devices/CInstComPortBase.h"

CInstComPortBase::CInstComPortBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : DeviceComponentBase(typeId, synth, parent, x, y) {}

bool CInstComPortBase::IsComPort() { return true; }
