#pragma once
// Asks the front panel to repaint when a trigger arrives on input 1: at once when input 2 says
// immediate, otherwise through the redraw base, which waits for the next tick while a host or
// device event is being delivered. Draws nothing; the View protocol passes through.
#include "core/CInstDrawRedraw.h"

class CInstDrawInvalidate final : public CInstDrawRedraw {
public:
    using CInstDrawRedraw::CInstDrawRedraw;

    void OnLoaded() override;
    void OnInputLinksChanged(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void Redraw() override;

    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    void R2L_SetMouseCapture(TriggerId id, CLink* link, WORD index) override;
    void R2L_ReleaseMouseCapture(TriggerId id, WORD index) override;
    void R2L_Redraw(TriggerId id, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;

    bool IsImmediate() const { return m_immediate; }

private:
    void ReadImmediate();

    bool m_immediate = false;
};
