#pragma once
// Sends the key code, repeat count and flags of every key-up message of the schematic window
// while its input 0 is true.
#include "core/CInstKeyEvent.h"

class CInstKeyUp : public CInstKeyEvent {
public:
    using CInstKeyEvent::CInstKeyEvent;
    ~CInstKeyUp() override;

protected:
    void Register(CSynth& synth) override;
    void Unregister(CSynth& synth) override;
};
