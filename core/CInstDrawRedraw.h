#pragma once
// The base of the redraw components: a redraw asked for while outside events are being delivered
// waits for the next 10 ms tick, so a burst of host MIDI draws once. Passes the view protocol
// between its input 0 and output 0.
#include "core/CInstTicker10.h"

class CInstDrawRedraw : public CInstTicker10 {
public:
    CInstDrawRedraw(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void Tick() override;

    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) override;
    void L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD index) override;
    void L2R_ViewAreaChanged(TriggerId id, WORD index) override;
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    CInstModuleGui* R2L_GetView(TriggerId id, WORD index) override;

    virtual void Redraw() {}

    // Draws now, at the next tick, or not at all while redraws are suspended.
    void RequestRedraw();
    bool IsRedrawPending() const { return m_redrawPending; }

private:
    bool m_redrawPending = false;
};
