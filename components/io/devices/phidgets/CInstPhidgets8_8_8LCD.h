#pragma once
// The Phidgets text LCD (type 567): a text laid out over the display's rows or one character at a
// position, cursor, backlight, contrast, brightness, the active screen and the screen size. Inputs
// 2 to 9 reach the display only while it is attached; the attach applies the screen (8) and its
// size (9) first, then every linked input in order.
#include <cstdint>

#include "components/io/devices/phidgets/CInstPhidgets.h"

class CInstPhidgets8_8_8LCD final : public CInstPhidgets {
public:
    static constexpr std::int16_t kTypeId = 567;
    static constexpr WORD kTextIn = 2;
    static constexpr WORD kPositionIn = 3;
    static constexpr WORD kCursorIn = 4;
    static constexpr WORD kBacklightIn = 5;
    static constexpr WORD kContrastIn = 6;
    static constexpr WORD kBrightnessIn = 7;
    static constexpr WORD kScreenIn = 8;
    static constexpr WORD kScreenSizeIn = 9;
    static constexpr int kDefaultScreenSize = 7;  // 2 x 20

    CInstPhidgets8_8_8LCD(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgets8_8_8LCD() override;

    void CreateDeviceHandle() override;
    bool AcceptDeviceId(int deviceId) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

    int GetScreenSize() const { return m_screenSize; }

private:
    void Display(const Phidget21Functions& library, const CString& text, int position);

    int m_screenSize = kDefaultScreenSize;
};
