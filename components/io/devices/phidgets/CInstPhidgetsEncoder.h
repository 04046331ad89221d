#pragma once
// The Phidgets encoder board (type 578): the outputs show the last encoder named, by input 2 or by
// the latest position change (output 2 says which): its position, the change and its time, the
// index position; outputs 7 to 10 are the board's digital inputs. Input 3 enables the named
// encoder, input 4 sets its position.
#include <array>
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsEncoder final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 578;
    static constexpr std::int32_t kPositionTag = 3;
    static constexpr int kDigitalInputs = 4;
    static constexpr WORD kFirstDigitalInputOut = 7;
    // The library's answer for an index position it has not seen yet.
    static constexpr int kUnknownIndexResult = 9;
    // Times above this (ms) are shown as 0.
    static constexpr int kLongestTime = 600000;

    CInstPhidgetsEncoder(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsEncoder() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread.
    virtual void OnPositionChange(int index, int time, int change);
    virtual void OnInputChange(int index, int state);

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

private:
    static int PositionHandler(PhidgetHandle handle, void* user, int index, int time, int change);
    static int InputHandler(PhidgetHandle handle, void* user, int index, int state);
    // Reads the named encoder's position and index position, then sends outputs 2 to 6.
    void ReadAndSend(const Phidget21Functions& library);

    std::int32_t m_encoder = 0;
    std::int32_t m_encoderCount = 0;
    std::int32_t m_inputCount = 0;
    std::int32_t m_position = 0;
    std::int32_t m_change = 0;
    std::int32_t m_time = 0;
    std::int32_t m_indexPosition = 0;
    std::array<bool, kDigitalInputs> m_inputs{};
};
