#pragma once
// Reads a joystick or game controller as raw axes, sliders, hats and buttons (SDL2's joysticks):
// input 1 true opens the controller of input 0's instance GUID text (braced), or the first one
// when the text is empty; false closes it. Each 10 ms tick reads it and fires the outputs that
// changed: axes and sliders v / 32767 - 1 (clamped to -1 to 1), hats in degrees (-1 centred), the
// 32 buttons as one int array (1 pressed). Floats read 0 while closed. Without SDL nothing opens
// (message 19218 once). Type 1091.
#include <cstdint>
#include <vector>

#include "components/io/devices/CInstIOComponentTickerBase.h"
#include "devices/controllers/CDirectInputDevices.h"

class CInstDirectInputJoystick : public CInstIOComponentTickerBase {
public:
    static constexpr std::int16_t kTypeId = 1091;

    CInstDirectInputJoystick(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void Stop() override;
    void OnLoaded() override;
    bool TriggersOnLinkChange(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void Tick() override;

private:
    void Fire(WORD output, TriggerId id);

    DirectInputJoystickState m_state{};
    bool m_open = false;
    std::vector<std::int32_t> m_buttonValues = std::vector<std::int32_t>(32, 0);
    CDirectInputDevices m_device;
};
