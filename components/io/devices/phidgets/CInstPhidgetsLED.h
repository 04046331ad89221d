#pragma once
// The Phidgets LED driver (type 576): one LED at a time, the one input 2 selects (selecting reads
// its brightness); input 3 sets its brightness (0 to 100), inputs 4 and 5 the board's voltage and
// current limit (input + 1, limited to the library's codes 1 to 4). Acts while attached only.
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsLED final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 576;

    CInstPhidgetsLED(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsLED() override;

    void CreateDeviceHandle() override;
    bool AcceptDeviceId(int deviceId) override;

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

    // The library's code of a voltage or current-limit input.
    static int CodeFor(std::int32_t value);

private:
    std::int32_t m_led = 0;
    std::int32_t m_ledCount = 0;
    double m_brightness = 0;
};
