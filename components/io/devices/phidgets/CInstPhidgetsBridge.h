#pragma once
// The Phidgets bridge board (type 1030): the values of channels 0 to 3 on outputs 1 to 4; input 2
// sets the data rate (a multiple of 8 ms from 8 to 1000), per channel input 3 + 2c enables it and
// input 4 + 2c chooses the gain nearest the value (1, 8, 16, 32, 64 or 128).
#include <array>
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsBridge final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 1030;
    static constexpr int kChannels = 4;

    CInstPhidgetsBridge(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsBridge() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread.
    virtual void OnBridgeData(int channel, double value);

    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

    static int DataRateFor(std::int32_t value);
    // The library's gain code 1 to 6 for a wanted gain: the nearest, a tie taking the larger.
    static int GainCodeFor(std::int32_t gain);

private:
    static int DataHandler(PhidgetHandle handle, void* user, int channel, double value);

    std::array<float, kChannels> m_values{};
};
