#pragma once
// The Phidgets RFID reader (type 580): output 2 says whether a tag is in front of the reader,
// output 3 its first five bytes in hexadecimal; input 2 switches the antenna (output 1, sent at
// once, attached or not; after an attach the reader's own state), input 3 the LED, inputs 4 and
// 5 the two digital outputs.
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgetsRFID final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 580;
    static constexpr std::int32_t kPresentTag = 2;
    static constexpr std::int32_t kTextTag = 3;

    CInstPhidgetsRFID(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgetsRFID() override;

    void CreateDeviceHandle() override;
    void RegisterHandlers() override;
    bool AcceptDeviceId(int deviceId) override;
    // Library thread.
    virtual void OnTag(const CString& text);
    virtual void OnTagLost();

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

private:
    static int TagHandler(PhidgetHandle handle, void* user, unsigned char* tag);
    static int TagLostHandler(PhidgetHandle handle, void* user, unsigned char* tag);

    CString m_tag;
    bool m_antenna = false;
    bool m_present = false;
};
