// Links in the editor: starting the link drag and bend gestures (editor/gestures/) and their
// operations as forwards, recording a drawn link (and the component a link dropped with Ctrl on
// empty space makes), and a press on a link that deletes or straightens it.
#include <algorithm>
#include <cmath>

#include "core/CConnectorBase.h"
#include "core/CLink.h"
#include "core/CPreferences.h"
#include "core/ProcessGlobals.h"
#include "editor/CSchematicWnd.h"
#include "editor/IToolTip.h"
#include "editor/SchematicWindowEngine.h"
#include "editor/gestures/BendGesture.h"
#include "editor/gestures/LinkDragGesture.h"
#include "modules/CInstCustom.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/ColorMatrix.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/gdiplus/ImageAttributes.h"
#include "platform/win32/MessageQueue.h"

using Gdiplus::Bitmap;
using Gdiplus::Graphics;
using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

// --- Drawing a link (editor/gestures/LinkDragGesture.cpp)

namespace {

// Null unless the gesture under way draws a link.
LinkDragGesture* LinkDragOf(const CSchematicWnd& window) {
    // The static_cast has no runtime check of its own; comparing the interaction state first is
    // what makes it valid, so kLinkDrag must never be set while another kind of gesture is held.
    return window.GetInteractionState() == CSchematicWnd::kLinkDrag ? static_cast<LinkDragGesture*>(window.GetGesture()) : nullptr;
}

}  // namespace

// The gesture looks for its start before anything begins: when FindStart fails, the local object
// is destroyed, the window's state is untouched and false is returned.
bool CSchematicWnd::StartLinkDrag(POINT point) {
    auto gesture = std::make_unique<LinkDragGesture>(*this);
    if (!gesture->FindStart(point)) return false;
    BeginGesture(std::move(gesture), point, 0);
    // Must follow BeginGesture, because DragLinkEnd does nothing until the state is kLinkDrag.
    // Passing the same point twice gives the gesture a first end without any mouse movement.
    DragLinkEnd(point, point);
    return true;
}

void CSchematicWnd::DragLinkEnd(POINT previous, POINT point) {
    if (LinkDragGesture* drag = LinkDragOf(*this)) drag->Move(previous, point, 0);
}

void CSchematicWnd::UpdateLinkPreview(bool ctrl, bool shift) {
    if (LinkDragGesture* drag = LinkDragOf(*this)) drag->UpdatePreview(ctrl, shift);
}

// The check keeps this call from releasing a gesture of another kind.
void CSchematicWnd::EndLinkDrag(POINT point, UINT flags) {
    if (LinkDragOf(*this)) ReleaseGesture(point, flags);
}

bool CSchematicWnd::IsLinkEndValid() const {
    const LinkDragGesture* drag = LinkDragOf(*this);
    return drag && drag->IsEndValid();
}

// Without a link drag the answer is (0, 0), which could also be a real end, so the value alone
// does not tell whether a drag is under way.
PointF CSchematicWnd::GetLinkEnd() const {
    const LinkDragGesture* drag = LinkDragOf(*this);
    return drag ? drag->GetEnd() : PointF();
}

const Bitmap* CSchematicWnd::GetLinkPreview() const {
    const LinkDragGesture* drag = LinkDragOf(*this);
    return drag ? drag->GetPreview() : nullptr;
}

bool CSchematicWnd::IsLinkPreviewShown() const {
    const LinkDragGesture* drag = LinkDragOf(*this);
    return drag && drag->IsPreviewShown();
}

void CSchematicWnd::DrawLinkDragOverlay(Graphics* graphics) {
    if (LinkDragGesture* drag = LinkDragOf(*this)) drag->PaintOverlay(graphics, SchematicGesture::Layer::kOverSelection);
}

// Turns a finished drag, given in window coordinates, into one action. A press on an input takes
// up that input's last link and deletes, repositions or moves it; a press on an output draws a new
// link from there. Both ends are hit-tested afresh here, so a press point that no longer meets a
// connector ends the call without an action.
void CSchematicWnd::CommitLinkDrag(PointF pressPoint, PointF point, bool ctrl, bool shift) {
    const float z = m_modifier->GetZoom();
    InstHandle pressed(nullptr), target(nullptr);
    int n = -1, m = -1;
    if (!m_modifier->HitTestConnectorAt(m_modifier->WindowToSchematic(pressPoint), pressed, n)) return;
    // A miss resets target explicitly, since the cases below recognise empty space by an empty
    // handle.
    if (!m_modifier->HitTestConnectorAt(m_modifier->WindowToSchematic(point), target, m)) target = InstHandle(nullptr);
    CSchematicModifier* context = m_modifier.get();
    if (pressed.IsInputNumber(n)) {
        const LinkHandle link = pressed.GetLastInputLink(n);
        if (link.IsNull()) return;
        if (target.IsEmpty() && ctrl) {
            // The link keeps its source, so the new component is chosen by the source output's
            // type and description, not by those of the pressed input.
            const InstHandle source = link.GetSourceInst();
            const int output = link.GetSourceConnectorNumber();
            target = CreateComponentForConnector(point, z, source.GetConnectorType(output),
                                                 source.GetConnectorDescription(output), shift);
            // The missed hit test gave no usable connector number; the link goes to the new
            // component's connector 0.
            m = 0;
        }
        if (target.IsEmpty()) {
            // Reached without Ctrl, and also with Ctrl when target is still empty after the
            // creation above.
            PerformAction(GetActionFactory().DeleteTopLink(context, pressed, n));
        } else if (target == pressed && m == n) {
            // Dropped back on its own input. This case has to come before the next one, whose test
            // the same input would pass too.
            PerformAction(GetActionFactory().MoveLinkPos(context, pressed, n, -1, 0));
        } else if (target.IsInputNumber(m)) {
            // A drop on an output matches none of the cases: the link stays as it was and only the
            // redraw below runs.
            PerformAction(GetActionFactory().MoveLink(context, pressed, n, target, m));
        }
    } else {
        if (target.IsEmpty() && ctrl) {
            target = CreateComponentForConnector(point, z, pressed.GetConnectorType(n), pressed.GetConnectorDescription(n), shift);
            m = 0;
        }
        // An output can only be joined to an input; any other drop leaves before the action and
        // the redraw.
        if (target.IsEmpty() || !target.IsInputNumber(m)) return;
        PerformAction(GetActionFactory().CreateNewLink(context, pressed, n, target, m, false, false));
    }
    RedrawNow();
    m_modifier->RefreshNavStrip(false);
}

// --- Pressing, deleting and bending links

LinkHandle CSchematicWnd::LinkAt(POINT point) const {
    const float z = m_modifier->GetZoom();
    const PointF p = SchematicPointOf(point);
    // The hovered link is tried first, so where links cross, the press goes to the one already
    // hovered rather than to the first in the module's list.
    if (const LinkHandle& hovered = m_readouts.GetHoveredLink(); !hovered.IsNull() && hovered.HitTest(p, z)) return hovered;
    for (const LinkHandle& link : m_modifier->GetShownModuleLinks())
        if (link.HitTest(p, z)) return link;
    return LinkHandle();
}

// Ctrl alone deletes, Shift alone removes the bend points, and neither or both start a bend. Both
// together must get that far, as LinkHandle::InsertBendPoint looks for that key pair. The result
// is true for every link hit, whichever case ran.
bool CSchematicWnd::PressOnLink(POINT point, UINT flags) {
    const LinkHandle link = LinkAt(point);
    if (link.IsNull()) return false;
    const bool ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
    if (ctrl && !shift) {
        // DeleteHoveredLink takes no argument and works on the hovered link, so the pressed one is
        // made that first.
        m_readouts.SetHoveredLink(link);
        DeleteHoveredLink();
    } else if (shift && !ctrl) {
        m_readouts.SetHoveredLink(link);
        OnLinkRemoveAllBendPoints();
    } else {
        StartBendLink(link, point);
    }
    return true;
}

void CSchematicWnd::DeleteHoveredLink() {
    const LinkHandle link = m_readouts.GetHoveredLink();
    // The hover is cleared before the action so that the readouts do not keep a handle, which is a
    // bare pointer, to a deleted link. The copy taken above outlives the clearing.
    m_readouts.ClearLinkHover();
    if (link.IsNull()) return;
    PerformAction(GetActionFactory().DeleteLink(m_modifier.get(), link.GetSourceInst(), link.GetSourceConnectorNumber(),
                                              link.GetTargetInst(), link.GetTargetConnectorIndex()));
    RedrawNow();
    m_modifier->RefreshNavStrip(false);
}

// --- Bending (editor/gestures/BendGesture.cpp)

void CSchematicWnd::StartBendLink(const LinkHandle& link, POINT point) {
    BeginGesture(std::make_unique<BendGesture>(*this, link), point, 0);
    // Moves the new gesture once to the press point, which works only after BeginGesture has set
    // the state.
    DragBendPoint(point);
}

void CSchematicWnd::DragBendPoint(POINT point) {
    if (GetInteractionState() == kBendDrag) m_gesture->Move(point, point, 0);
}

void CSchematicWnd::EndBendLink() {
    // No point is passed in, so the release happens at the last recorded pointer position.
    if (GetInteractionState() == kBendDrag) ReleaseGesture(m_pointer.currentPoint, 0);
}

int CSchematicWnd::GetBendIndex() const {
    return GetInteractionState() == kBendDrag ? static_cast<const BendGesture&>(*m_gesture).GetBendIndex() : -1;
}

void CSchematicWnd::DrawBendOverlay(Graphics* graphics) {
    if (GetInteractionState() == kBendDrag) m_gesture->PaintOverlay(graphics, SchematicGesture::Layer::kOverSelection);
}
