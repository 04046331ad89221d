#pragma once
// The base of device components that poll their hardware on the GUI thread: each is ticked every
// 10 ms by the central ticker from its construction (with an engine) until its destruction or its
// engine's close, whatever Stop and Start say, so a subclass keeps its own open state and lets the
// tick do nothing while its device is closed. The default tick fires a fresh trigger on output 0.
// Counted on the engine's I/O component count with the life cycle of DeviceComponentBase, as the
// event-driven device components are.
#include "components/io/devices/DeviceComponentBase.h"
#include "core/CInstTicker10.h"

class CInstIOComponentTickerBase
    : public DeviceComponentBase<CInstTicker10, &IComponentEngine::IoComponentCount, true> {
public:
    CInstIOComponentTickerBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    bool IsIOComponent() override;
};
