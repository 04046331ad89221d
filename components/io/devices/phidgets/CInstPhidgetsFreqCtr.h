#pragma once
// The Phidgets frequency counter (type 1028), two channels: per channel c, output 1 + 3c reads the
// frequency from the device when pulled, outputs 2 + 3c and 3 + 3c are the total time and count of
// the latest report; inputs 2 + 4c to 5 + 4c enable the channel, choose its filter, set its
// timeout (1000 when unlinked) and reset it (which reports frequency 0 and the new totals).
#include <array>
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsFreqCtr final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 1028;
    static constexpr int kChannels = 2;
    static constexpr std::int32_t kUnlinkedTimeout = 1000;

    CInstPhidgetsFreqCtr(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsFreqCtr() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread.
    virtual void OnCount(int channel, int time, int counts);

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

    static int FilterCodeFor(std::int32_t value);

private:
    static int CountHandler(PhidgetHandle handle, void* user, int channel, int time, int counts);
    // The channel's frequency and totals as three events (outputs 1 + 3c to 3 + 3c).
    void PostCountReport(const Phidget21Functions& library, int channel, double frequency);

    std::array<float, kChannels> m_frequencies{};
    std::array<std::int32_t, kChannels> m_totalTimes{};
    std::array<std::int32_t, kChannels> m_totalCounts{};
};
