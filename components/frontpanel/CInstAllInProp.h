#pragma once
// An input port of a property panel: its value pulls are answered by the component whose panel
// it is (port 0: the component's label as String, port n: the component's value n - 1), not by
// the panel module's outside, which a panel does not have.
#include "modules/CInstAllIn.h"

class CModulePropertiesLink;

class CInstAllInProp : public CInstAllIn {
public:
    CInstAllInProp(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                   CModulePropertiesLink* link);

    bool IsPropertyPort() override { return true; }
    CModulePropertiesLink* GetPanelLink() override { return m_link; }

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;
    Gdiplus::Pen* R2L_GetPen(TriggerId id, float zoom, WORD index) override;
    Gdiplus::Font* R2L_GetFont(TriggerId id, float zoom, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;

private:
    CModulePropertiesLink* m_link;
};
