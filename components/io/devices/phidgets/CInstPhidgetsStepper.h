#pragma once
// The Phidgets stepper controller (type 575): one motor at a time, the one input 2 selects
// (selecting reads all its values and sends outputs 2 to 12); inputs 3 to 8 drive it while the
// board is attached. The library's 64-bit positions are shown in 32 bits: the current position
// as its low half, the limits clamped to the 32-bit range. Outputs 13 to 16 are the digital inputs.
#include <array>
#include <atomic>
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsStepper final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 575;
    static constexpr std::int32_t kPositionTag = 3;
    static constexpr std::int32_t kVelocityTag = 4;
    static constexpr int kDigitalInputs = 4;
    static constexpr WORD kFirstDigitalInputOut = 13;

    CInstPhidgetsStepper(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsStepper() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread; position and velocity reports of other motors than the selected one are
    // dropped, digital inputs above 3 too.
    virtual void OnPositionChange(int index, long long position);
    virtual void OnVelocityChange(int index, double velocity);
    virtual void OnInputChange(int index, int state);

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

private:
    static int PositionHandler(PhidgetHandle handle, void* user, int index, long long position);
    static int VelocityHandler(PhidgetHandle handle, void* user, int index, double velocity);
    static int InputHandler(PhidgetHandle handle, void* user, int index, int state);
    void Refresh(const Phidget21Functions& library);
    void CheckStopped(const Phidget21Functions& library);

    std::atomic<std::int32_t> m_motor{0};
    std::int32_t m_motorCount = 0;
    bool m_stopped = false;
    std::int32_t m_position = 0;
    // Outputs 4 to 10.
    std::array<float, 7> m_values{};
    std::int32_t m_positionMin = 0;
    std::int32_t m_positionMax = 0;
    std::array<bool, kDigitalInputs> m_inputs{};
};
