#pragma once
// The base of the view and drawing components. Every View protocol call passes straight through:
// downstream calls (draw, mouse, pointer queries, GUI items, wireless outputs, view-area notices)
// leave through View output 0, upstream calls (redraws, capture, area and view queries) through
// View input 0. A subclass overrides what it changes and hands on through the base; the drawing
// primitives share CInstDrawPrimitive's pattern.
//
// A chain that feeds itself would pass a call round for ever: a call that reaches a view
// component kMaxChainDepth view components deep goes no further, and the component says so once.
#include "core/CInst.h"
#include "modules/PortErrorMessage.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CInstViewBase : public CInst {
public:
    static constexpr int kMaxChainDepth = 1000;

    CInstViewBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstViewBase() override;

    void R2L_SetMouseCapture(TriggerId id, CLink* link, WORD index) override;
    void R2L_ReleaseMouseCapture(TriggerId id, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    void R2L_Redraw(TriggerId id, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;
    void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD index) override;
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;
    void L2R_ViewAreaChanged(TriggerId id, WORD index) override;
    CInstModuleGui* R2L_GetView(TriggerId id, WORD index) override;

protected:
    // One draw call as a primitive draws it: a grid point g lands on pixel g × step − offset.
    struct DrawCall {
        TriggerId id;
        Gdiplus::Graphics* graphics;
        float step;
        float dx;
        float dy;
        // A graphics to draw on and a finite step and offset.
        bool CanDraw() const;
        Gdiplus::RectF ToPixels(const Gdiplus::RectF& area) const;
        Gdiplus::PointF ToPixels(float x, float y) const;
    };

    bool IsInputLinked(int input) const;

private:
    // Runs the hand-on one view component deeper, or reports the loop and gives the neutral answer.
    template <typename Result, typename HandOn>
    Result PassOn(const char* operation, HandOn handOn);

    PortErrorMessage m_chainTooDeep;
};
