#pragma once
// The base of the redraw components: a redraw asked for while outside events are being delivered
// waits for the next 10 ms tick, so a burst of host MIDI draws once. Passes the whole view protocol
// between its input 0 and output 0, and keeps the immediate flag of the input a subclass names
// (read after loading, when that input's links change and when a value arrives on it).
#include "core/CInstTicker10.h"

class CInstDrawRedraw : public CInstTicker10 {
public:
    CInstDrawRedraw(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void Tick() override;
    void OnLoaded() override;
    void OnInputLinksChanged(WORD index) override;

    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) override;
    void L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD index) override;
    void L2R_ViewAreaChanged(TriggerId id, WORD index) override;
    void R2L_SetMouseCapture(TriggerId id, CLink* link, WORD index) override;
    void R2L_ReleaseMouseCapture(TriggerId id, WORD index) override;
    void R2L_Redraw(TriggerId id, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    CInstModuleGui* R2L_GetView(TriggerId id, WORD index) override;

    virtual void Redraw() {}

    // Draws now, at the next tick, or not at all while redraws are suspended.
    void RequestRedraw();
    bool IsRedrawPending() const { return m_redrawPending; }
    bool IsImmediate() const { return m_immediate; }

protected:
    // The Boolean input of the immediate flag; none in the base.
    virtual int ImmediateInput() const { return -1; }
    // True, having read the flag again, for a value arriving on the immediate input.
    bool TookImmediateValue(WORD index);

private:
    // Pulled with a fresh id; false while the input is unlinked.
    void ReadImmediate();

    bool m_redrawPending = false;
    bool m_immediate = false;
};
