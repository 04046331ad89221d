#pragma once
// The Phidgets accelerometer (type 570): the acceleration of axes 0 to 2 on outputs 1 to 3, and
// each axis's change trigger from inputs 2 to 4.
#include <array>
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsAccel final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 570;
    static constexpr int kAxes = 3;

    CInstPhidgetsAccel(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsAccel() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread.
    virtual void OnAccelerationChange(int axis, double value);

    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

private:
    static int AccelerationHandler(PhidgetHandle handle, void* user, int axis, double value);

    std::array<float, kAxes> m_acceleration{};
};
