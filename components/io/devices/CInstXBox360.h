#pragma once
// Reads an XBox 360 style pad (the XInput model, on SDL2's game controllers) and drives its two
// vibration motors: input 1 true connects the pad of input 0's index (0 to 3), false lets it go;
// inputs 2 and 3 are the motor speeds (0 to 1, clamped). Each 10 ms tick reads the pad: the 14
// buttons fire when they change, sticks (-1 to 1, up positive) and triggers (0 to 1) fire every
// tick. A pad that goes, or input 1 false, fires every output once, all then reading false and 0.
// Stop keeps the pad connected and polled. Without SDL nothing connects (message 19218 once).
// Type 1093.
#include <array>
#include <cstdint>

#include "components/io/devices/CInstIOComponentTickerBase.h"
#include "devices/controllers/CXInputController.h"

class CInstXBox360 : public CInstIOComponentTickerBase {
public:
    static constexpr std::int16_t kTypeId = 1093;
    static constexpr int kButtons = 14;

    CInstXBox360(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    bool TriggersOnLinkChange(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void Tick() override;

private:
    void Connect();
    void Disconnect();
    void ApplyVibration(TriggerId id);
    void Fire(WORD output, TriggerId id);

    CXInputController m_pad;
    bool m_connected = false;
    std::array<bool, kButtons> m_buttons{};
    std::array<float, 4> m_sticks{};
    std::array<float, 2> m_triggers{};
};
