#pragma once
// The older module GUI (types 16 and 400), kept for schematics that contain it: the view position
// comes from two Float inputs, the view size goes out on two Float outputs, and the frame and
// mouse-move switches sit on other inputs.
#include "modules/CInstModuleGui.h"

class CInstModuleGuiSupersed : public CInstModuleGui {
public:
    static constexpr std::int16_t kFrontPanelTypeId = 16;
    static constexpr std::int16_t kPropertiesPanelTypeId = 400;

    CInstModuleGuiSupersed(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    bool IsPropertiesPanel() const override;
    bool AcceptsMouseMoves() override;
    bool HasFrame() override;
    // Inputs 1 and 2 set the view position; nothing is redrawn or laid out.
    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Outputs 1 and 2: the view width and height.
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void SetPlacement(const Gdiplus::RectF& rect, bool notify) override;
    void Relayout() override;

private:
    void SendViewSize();

    std::int16_t m_createdTypeId;
};
