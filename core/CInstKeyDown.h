#pragma once
// Sends the key code, repeat count and flags of every key-down message of the schematic window
// while its input 0 is true.
#include "core/CInstKeyEvent.h"

class CInstKeyDown : public CInstKeyEvent {
public:
    using CInstKeyEvent::CInstKeyEvent;
    ~CInstKeyDown() override;

protected:
    void Register(CSynth& synth) override;
    void Unregister(CSynth& synth) override;
};
