#pragma once
// Cuts a rectangle out of a View chain and hands the mouse messages inside it to the components on
// its Mouse output. Clicks need the point inside with the right and bottom edges excluded; the
// pointer query counts the edges as inside. Captured messages (codes 2 and 4) and moves pass
// without the test, and each captured move is followed by a plain-move copy, so that move
// components follow a drag that another component captured. A message handled behind the area is
// stopped there, so no area earlier on the chain sees it. Capture requests from behind go up the
// View input; redraw requests end here.
#include "core/MousePositionInfo.h"
#include "core/CInst.h"

class CInstMouseArea final : public CInst {
public:
    using CInst::CInst;

    void R2L_SetMouseCapture(TriggerId id, CLink* link, WORD index) override;
    void R2L_ReleaseMouseCapture(TriggerId id, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;

private:
    MousePositionInfo m_info{-1, CString()};
};
