#pragma once
// The Phidgets analog output board (type 1029): per channel 0 to 3, input 2 + 2c enables it and
// input 3 + 2c sets its voltage, limited to -10 to 10 V. Only while attached.
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsAnalog final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 1029;
    static constexpr int kChannels = 4;

    CInstPhidgetsAnalog(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsAnalog() override;

    void CreateDeviceHandle() override;
    bool AcceptDeviceId(int deviceId) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
};
