#pragma once
// The InterfaceKit boards: digital outputs driven from inputs 2 on, digital inputs and analog
// sensors reported on outputs, one handle kind for all. A member is its layout: which of each it
// has, where their outputs start, which device ids it accepts and how many sensors it asks to
// report every change of one unit when the board attaches. Sensor and input events carry the
// output index as their tag; indices outside the layout are dropped on the library's thread.
#include <cstdint>
#include <array>
#include <vector>

#include "components/io/devices/phidgets/CInstPhidgets.h"

struct PhidgetsIfKitLayout {
    int digitalOutputs = 0;       // on inputs 2 on
    int digitalInputs = 0;        // Boolean outputs from firstDigitalInputOut
    WORD firstDigitalInputOut = 0;
    int sensors = 0;              // Int outputs from firstSensorOut
    WORD firstSensorOut = 0;
    int triggeredSensors = 0;     // sensors 0 on given change trigger 1 at attach
    std::array<int, 2> deviceIds{-1, -1};  // -1: none
};

class CInstPhidgetsIfKit : public CInstPhidgets {
public:
    CInstPhidgetsIfKit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                       const PhidgetsIfKitLayout& layout);

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    void OnAttach() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread: filter and post.
    virtual void OnSensorChange(int index, int value);
    virtual void OnInputChange(int index, int state);

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

private:
    static int SensorHandler(PhidgetHandle handle, void* user, int index, int value);
    static int InputHandler(PhidgetHandle handle, void* user, int index, int state);
    bool IsDigitalInputOut(int output) const;
    bool IsSensorOut(int output) const;

    const PhidgetsIfKitLayout& m_layout;
    std::vector<bool> m_inputStates;
    std::vector<std::int32_t> m_sensorValues;
};

// The six members, by their type ids.
#define QM_PHIDGETS_IFKIT_MEMBER(Class)                                                                 \
    class Class final : public CInstPhidgetsIfKit {                                                    \
    public:                                                                                             \
        static const PhidgetsIfKitLayout kLayout;                                                      \
        Class(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)                 \
            : CInstPhidgetsIfKit(typeId, synth, parent, x, y, kLayout) {}                              \
        ~Class() override { ForgetSelf(); }                                                            \
    };
QM_PHIDGETS_IFKIT_MEMBER(CInstPhidgets0_0_4)    // 566
QM_PHIDGETS_IFKIT_MEMBER(CInstPhidgets0_0_8)    // 565
QM_PHIDGETS_IFKIT_MEMBER(CInstPhidgets0_16_16)  // 564
QM_PHIDGETS_IFKIT_MEMBER(CInstPhidgets2_2_2)    // 1026
QM_PHIDGETS_IFKIT_MEMBER(CInstPhidgets8_8_8)    // 645
QM_PHIDGETS_IFKIT_MEMBER(CInstPhidgetsTouch)    // 568
#undef QM_PHIDGETS_IFKIT_MEMBER
