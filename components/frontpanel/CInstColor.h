#pragma once
// A colour: what arrives at its input, what its panel sets, or what the user picks on its body,
// a swatch (a click opens the colour dialog, which keeps the alpha) and an alpha slider (a drag,
// recorded as one editing action).
#include "components/frontpanel/CInstProperty.h"
#include "core/HitRecord.h"

class CInstColor : public CInstProperty {
public:
    using CInstProperty::CInstProperty;
    // Deleted mid-drag, it lets the mouse go.
    ~CInstColor() override;

    // After the property record, alpha, red, green and blue, one byte each.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    // The swatch and the slider, each with its status text.
    HitRecord* HitTest(float x, float y) override;
    void HandleMouse(MouseMessage* message) override;
    CStateData* GetStateData() override;
    void SetStateData(CStateData* state) override;
    void CreatePanelModule() override;
    // Once per id.
    void OnPanelChanged(TriggerId id) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;

    Gdiplus::ARGB GetColour() const { return m_colour; }
    bool IsDragging() const { return m_dragging; }

private:
    // The change goes in as the editing state, then is recorded as one action from before.
    void ApplyAsEdit(Gdiplus::ARGB colour, Gdiplus::ARGB before);
    void Invalidate(bool wholeView);
    // A drag whose capture was lost: the colour goes back to where the drag began, unrecorded.
    void CancelDrag();

    Gdiplus::ARGB m_colour = 0xFF000000;
    TriggerId m_lastPanelId = 0;
    HitRecord m_hit;
    float m_dragStartX = 0, m_dragStartY = 0;
    Gdiplus::ARGB m_dragStartColour = 0;
    bool m_dragging = false;
};
