#pragma once
// The Phidgets thermocouple board (type 569): output 1 reads the board's ambient temperature when
// pulled, outputs 2 to 5 the temperatures of inputs 0 to 3; inputs 2 to 5 set each input's
// thermocouple type ("J", "E", "T", else K), inputs 6 to 9 its change trigger.
#include <array>
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsTemp final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 569;
    static constexpr int kInputs = 4;

    CInstPhidgetsTemp(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsTemp() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread.
    virtual void OnTemperatureChange(int input, double temperature);

    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

    // The library's thermocouple type of a text: J 2, E 3, T 4 (exactly), anything else 1 (K).
    static int ThermocoupleTypeFor(const CString& text);

private:
    static int TemperatureHandler(PhidgetHandle handle, void* user, int input, double temperature);

    std::array<float, kInputs> m_temperatures{};
};
