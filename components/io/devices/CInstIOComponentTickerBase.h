#pragma once
// The base of device components that poll their hardware on the GUI thread: each is ticked every
// 10 ms by the central ticker from its construction (with an engine) until its destruction or its
// engine's close, whatever Stop and Start say, so a subclass keeps its own open state and lets the
// tick do nothing while its device is closed. The default tick fires a fresh trigger on output 0.
// Deleting it in the editor stops it (closing its device) and takes it off its module's start and
// stop list; undoing starts it and puts it back.
#include "core/CInstTicker10.h"

class CInstIOComponentTickerBase : public CInstTicker10 {
public:
    CInstIOComponentTickerBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    bool IsIOComponent() override;
};
