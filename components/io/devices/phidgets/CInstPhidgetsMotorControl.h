#pragma once
// The Phidgets DC motor controller (type 577): one motor at a time, the one input 2 selects
// (selecting reads its velocity and acceleration limits); inputs 3 to 7 drive it while the board
// is attached. Outputs 5 to 8 are the digital inputs, 9 and 10 the sensors, 11 encoder 0's
// position, 12 the latest back-EMF voltage of any motor.
#include <array>
#include <atomic>
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsMotorControl final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 577;
    static constexpr std::int32_t kVelocityTag = 2;
    static constexpr std::int32_t kFirstDigitalInputTag = 5;
    static constexpr std::int32_t kFirstSensorTag = 9;
    static constexpr std::int32_t kEncoderTag = 11;
    static constexpr std::int32_t kBackEmfTag = 12;
    static constexpr int kDigitalInputs = 4;
    static constexpr int kSensors = 2;

    CInstPhidgetsMotorControl(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsMotorControl() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread; velocity reports of other motors than the selected one, digital inputs
    // above 3, sensors above 1 and encoders other than 0 are dropped.
    virtual void OnVelocityChange(int index, double velocity);
    virtual void OnInputChange(int index, int state);
    virtual void OnSensorUpdate(int index, int value);
    virtual void OnEncoderPositionChange(int index, int time, int change);
    virtual void OnBackEMFUpdate(int index, double voltage);

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

private:
    static int VelocityHandler(PhidgetHandle handle, void* user, int index, double velocity);
    static int InputHandler(PhidgetHandle handle, void* user, int index, int state);
    static int SensorHandler(PhidgetHandle handle, void* user, int index, int value);
    static int EncoderHandler(PhidgetHandle handle, void* user, int index, int time, int change);
    static int BackEmfHandler(PhidgetHandle handle, void* user, int index, double voltage);

    std::atomic<std::int32_t> m_motor{0};
    std::int32_t m_motorCount = 0;
    float m_velocity = 0;
    float m_accelerationMin = 0;
    float m_accelerationMax = 0;
    std::array<bool, kDigitalInputs> m_inputs{};
    std::array<std::int32_t, kSensors> m_sensors{};
    std::int32_t m_encoderPosition = 0;
    float m_backEmf = 0;
};
