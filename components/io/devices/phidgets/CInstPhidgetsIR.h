#pragma once
// The Phidgets infrared transceiver (type 571): output 1 is the last received code in hexadecimal,
// output 2 the last learned code as a text that holds everything needed to send it again
// (components/io/devices/phidgets/PhidgetsIrCode.h), output 3 counts the repeats of a held key.
// Input 3 transmits the learned text of input 2 while the device is attached.
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsIR final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 571;
    static constexpr std::int32_t kCodeTag = 1;
    static constexpr std::int32_t kLearnedTag = 2;
    static constexpr std::int32_t kRepeatTag = 3;

    CInstPhidgetsIR(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsIR() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread: a received code (no record) or a learned one (with its record); the length
    // is checked by the handlers.
    virtual void OnCode(const unsigned char* data, int length, int repeat, const PhidgetIRCodeInfo* info);

    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

private:
    static int CodeHandler(PhidgetHandle handle, void* user, unsigned char* data, int length, int bitCount, int repeat);
    static int LearnHandler(PhidgetHandle handle, void* user, unsigned char* data, int length, PhidgetIRCodeInfo* info);
    void Transmit();

    CString m_code;
    CString m_learned;
    std::int32_t m_repeats = 0;
};
