#pragma once
// One controller on any channel as a stream, scaled from 0..127 onto minimum..maximum (downwards
// when the minimum is the larger). Until the first change of its controller the output is the
// initial value. Unlinked Float inputs give their defaults: minimum 0, maximum 1, initial 0.
#include <cstdint>

#include "stream/CInstStreamMidiValue.h"

class CInstStreamMidiCC : public CInstStreamMidiValue {
public:
    static constexpr std::int16_t kTypeId = 1186;
    CInstStreamMidiCC(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void OnLoaded() override;

    void UpdateValue();

private:
    float PullOr(int input, TriggerId id, float unlinked);

    std::int32_t m_controller = 0;
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    float m_initial = 0.0f;
    float m_lastControllerValue = 0.0f;
    bool m_awaitingController = true;
};
