#pragma once
// The Phidgets servo controller (type 574): one servo at a time, the one input 2 selects; inputs
// 3 to 10 set its type, engagement, speed ramping, position and limits, passed to the library as
// soon as there is a handle, attached or not. The outputs show the selected servo's position,
// velocity and limits; output 2 whether it stands still, checked after each velocity report.
#include <array>
#include <atomic>
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsAdvServo final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 574;
    static constexpr std::int32_t kPositionTag = 3;
    static constexpr std::int32_t kVelocityTag = 4;

    CInstPhidgetsAdvServo(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsAdvServo() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread; reports of other servos than the selected one are dropped.
    virtual void OnPositionChange(int index, double position);
    virtual void OnVelocityChange(int index, double velocity);

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

private:
    static int PositionHandler(PhidgetHandle handle, void* user, int index, double position);
    static int VelocityHandler(PhidgetHandle handle, void* user, int index, double velocity);
    void CheckStopped(const Phidget21Functions& library);

    // Read by the library's thread to filter.
    std::atomic<std::int32_t> m_servo{0};
    std::int32_t m_motorCount = 0;
    bool m_stopped = false;
    // Outputs 3 to 10.
    std::array<float, 8> m_values{};
};
