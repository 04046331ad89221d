/*
 * Relays each view call to the next component, downstream through output 0 and upstream through
 * input 0, and brings any answer back. A method without its connector does nothing or returns
 * null; otherwise the call runs inside PassOn. The depth counted there is shared by all view
 * components on the thread, so an upstream call made during a draw adds to the draw's depth.
 */
#include "components/frontpanel/CInstViewBase.h"

#include <cmath>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ScopeGuards.h"

namespace {

// View calls run on the GUI thread; the depth counts view components, across every kind of call.
thread_local int t_chainDepth = 0;

}  // namespace

CInstViewBase::CInstViewBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {}

CInstViewBase::~CInstViewBase() = default;

// One template serves both kinds of call: Result() is null for a pointer, and for void it is a
// valid expression without a value.
template <typename Result, typename HandOn>
Result CInstViewBase::PassOn(const char* operation, HandOn handOn) {
    // Tested before counting up, so hand-ons start at depths 0 to 999 and the call that finds 1000
    // turns back.
    if (t_chainDepth >= kMaxChainDepth) {
        m_chainTooDeep.Report("CInstViewBase", operation, "view chain depth<1000");
        return Result();
    }
    // Tied to a scope so that the count also falls when a hand-on throws; a count left too high
    // would cut later chains short.
    DepthScope<int> depth(&t_chainDepth);
    return handOn();
}

// --- Downstream, through View output 0

void CInstViewBase::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD,
                             const Gdiplus::RectF* clip) {
    CConnectorOut* output = OutputAt(0);
    if (!output) return;
    // Capturing by reference is sound here and in the methods below, because PassOn runs the
    // lambda before it returns and does not keep it.
    PassOn<void>("L2R_Draw", [&] { output->L2R_Draw(id, graphics, zoom, dx, dy, clip); });
}

void CInstViewBase::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) {
    CConnectorOut* output = OutputAt(0);
    if (!output) return;
    PassOn<void>("L2R_MouseEvent", [&] { output->L2R_MouseEvent(id, message); });
}

MousePositionInfo* CInstViewBase::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD) {
    CConnectorOut* output = OutputAt(0);
    if (!output) return nullptr;
    // Null can mean no output, a chain cut at the limit or a null answer from further on; the
    // caller cannot tell these apart.
    return PassOn<MousePositionInfo*>("L2R_GetMousePositionInfo",
                                      [&] { return output->L2R_GetMousePositionInfo(id, point); });
}

void CInstViewBase::L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD) {
    CConnectorOut* output = OutputAt(0);
    if (!output) return;
    // The list is passed along by reference, so a chain cut at the limit keeps the items gathered
    // up to then.
    PassOn<void>("L2R_GetGuiItems", [&] { output->L2R_GetGuiItems(id, items); });
}

void CInstViewBase::L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD) {
    CConnectorOut* output = OutputAt(0);
    if (!output) return;
    PassOn<void>("L2R_GetWirelessOuts", [&] { output->L2R_GetWirelessOuts(id, outputs); });
}

void CInstViewBase::L2R_ViewAreaChanged(TriggerId id, WORD) {
    CConnectorOut* output = OutputAt(0);
    if (!output) return;
    PassOn<void>("L2R_ViewAreaChanged", [&] { output->L2R_ViewAreaChanged(id); });
}

// --- Upstream, through View input 0

void CInstViewBase::R2L_SetMouseCapture(TriggerId id, CLink*, WORD) {
    CConnectorIn* input = InputAt(0);
    if (!input) return;
    // The link that came with the call is not passed on; the input is given only the id.
    PassOn<void>("R2L_SetMouseCapture", [&] { input->R2L_SetMouseCapture(id); });
}

void CInstViewBase::R2L_ReleaseMouseCapture(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    if (!input) return;
    PassOn<void>("R2L_ReleaseMouseCapture", [&] { input->R2L_ReleaseMouseCapture(id); });
}

void CInstViewBase::R2L_Redraw(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    if (!input) return;
    PassOn<void>("R2L_Redraw", [&] { input->R2L_Redraw(id); });
}

void CInstViewBase::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD) {
    CConnectorIn* input = InputAt(0);
    if (!input) return;
    PassOn<void>("R2L_RedrawArea", [&] { input->R2L_RedrawArea(id, area); });
}

CSchematicControlArea* CInstViewBase::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD) {
    CConnectorIn* input = InputAt(0);
    if (!input) return nullptr;
    // The area pointer goes up as it came, with no conversion between grid and pixels on the way.
    return PassOn<CSchematicControlArea*>("R2L_GetWndArea", [&] { return input->R2L_GetWndArea(id, area, zoom); });
}

Gdiplus::RectF* CInstViewBase::R2L_GetViewArea(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    if (!input) return nullptr;
    return PassOn<Gdiplus::RectF*>("R2L_GetViewArea", [&] { return input->R2L_GetViewArea(id); });
}

CInstModuleGui* CInstViewBase::R2L_GetView(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    if (!input) return nullptr;
    return PassOn<CInstModuleGui*>("R2L_GetView", [&] { return input->R2L_GetView(id); });
}

// --- Drawing helpers

bool CInstViewBase::DrawCall::CanDraw() const {
    // Only NaN and infinities are refused, as they would spread through ToPixels into the
    // coordinates; a step of 0 or below passes.
    return graphics && std::isfinite(step) && std::isfinite(dx) && std::isfinite(dy);
}

Gdiplus::RectF CInstViewBase::DrawCall::ToPixels(const Gdiplus::RectF& area) const {
    // The offset moves the corner but not the size: with step 10 and offset (5, 0), an area at (2,
    // 1) of 3 x 4 lands at (15, 10) with 30 x 40 pixels.
    return Gdiplus::RectF(area.X * step - dx, area.Y * step - dy, area.Width * step, area.Height * step);
}

Gdiplus::PointF CInstViewBase::DrawCall::ToPixels(float x, float y) const {
    return Gdiplus::PointF(x * step - dx, y * step - dy);
}

// A missing connector counts as unlinked, so true also promises the caller that InputAt gives one.
bool CInstViewBase::IsInputLinked(int input) const {
    const CConnectorIn* connector = InputAt(input);
    return connector && !connector->GetLinks().empty();
}
