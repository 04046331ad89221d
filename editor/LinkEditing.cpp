/*
 * Turns presses, drags and menu commands on links into gestures and recorded actions. The object
 * keeps only a reference to the window; the running gesture, the hovered link, the pointer
 * position and the paint buffers all live there. Drawing and bending start a gesture, and the
 * calls that follow reach it only while it is the one under way, so they do nothing at other
 * times. CommitLinkDrag turns a finished drag into a new, moved or deleted link, while the menu
 * commands act on the hovered link, which must therefore be set before they run. Changes are
 * followed by a redraw and a refresh of the navigation strip.
 */
#include "editor/LinkEditing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CConnectorBase.h"
#include "core/CLink.h"
#include "core/CPreferences.h"
#include "core/ProcessGlobals.h"
#include "editor/CSchematicWnd.h"
#include "editor/CToolTip.h"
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
LinkDragGesture* LinkDragOf(CSchematicWnd& window) { return window.GetGestures().As<LinkDragGesture>(GestureSlot::kLinkDrag); }

}  // namespace

bool LinkEditing::StartLinkDrag(POINT point) {
    auto gesture = std::make_unique<LinkDragGesture>(m_window);
    // The start is looked for before the gesture is handed over, so a press away from a connector
    // leaves the window's gestures untouched and the new object is simply dropped.
    if (!gesture->FindStart(point)) return false;
    m_window.GetGestures().Begin(std::move(gesture), point, 0);
    // Begin has taken the gesture over, so this first move reaches it through the window. It
    // places the link's end at the press point before the mouse has moved.
    DragLinkEnd(point, point);
    return true;
}

void LinkEditing::DragLinkEnd(POINT previous, POINT point) {
    if (LinkDragGesture* drag = LinkDragOf(m_window)) drag->Move(previous, point, 0);
}

void LinkEditing::UpdateLinkPreview(bool ctrl, bool shift) {
    if (LinkDragGesture* drag = LinkDragOf(m_window)) drag->UpdatePreview(ctrl, shift);
}

void LinkEditing::EndLinkDrag(POINT point, UINT flags) {
    // Release acts on whichever gesture is running, so the test keeps this call from ending one of
    // another kind.
    if (LinkDragOf(m_window)) m_window.GetGestures().Release(point, flags);
}

bool LinkEditing::IsLinkEndValid() const {
    const LinkDragGesture* drag = LinkDragOf(m_window);
    return drag && drag->IsEndValid();
}

PointF LinkEditing::GetLinkEnd() const {
    const LinkDragGesture* drag = LinkDragOf(m_window);
    return drag ? drag->GetEnd() : PointF();
}

const Bitmap* LinkEditing::GetLinkPreview() const {
    const LinkDragGesture* drag = LinkDragOf(m_window);
    return drag ? drag->GetPreview() : nullptr;
}

bool LinkEditing::IsLinkPreviewShown() const {
    const LinkDragGesture* drag = LinkDragOf(m_window);
    return drag && drag->IsPreviewShown();
}

void LinkEditing::DrawLinkDragOverlay(Graphics* graphics) {
    if (LinkDragGesture* drag = LinkDragOf(m_window)) drag->PaintOverlay(graphics, SchematicGesture::Layer::kOverSelection);
}

// What happens depends on the two connectors hit. From an input, the last link is picked up and
// deleted, reordered or moved; from an output, a new link is made. With Ctrl, a drop on empty
// space first creates a component to link to.
void LinkEditing::CommitLinkDrag(PointF pressPoint, PointF point, bool ctrl, bool shift) {
    CSchematicModifier& model = m_window.GetModifier();
    const float z = model.GetZoom();
    InstHandle pressed(nullptr), target(nullptr);
    int n = -1, m = -1;
    if (!model.HitTestConnectorAt(model.WindowToSchematic(pressPoint), pressed, n)) return;
    // The handle is emptied after a miss, because the branches below take an empty target to mean
    // a drop on nothing.
    if (!model.HitTestConnectorAt(model.WindowToSchematic(point), target, m)) target = InstHandle(nullptr);
    CSchematicModifier* context = &model;
    if (pressed.IsInputNumber(n)) {
        const LinkHandle link = pressed.GetLastInputLink(n);
        if (link.IsNull()) return;
        if (target.IsEmpty() && ctrl) {
            // The picked-up link will feed the new component, so its type and description come
            // from the link's source output, not from the input it was taken from.
            const InstHandle source = link.GetSourceInst();
            const int output = link.GetSourceConnectorNumber();
            target = m_window.GetInsertion().CreateComponentForConnector(point, z, source.GetConnectorType(output),
                                                 source.GetConnectorDescription(output), shift);
            // The link goes to the new component's first input.
            m = 0;
        }
        if (target.IsEmpty()) {
            // A link dropped on nothing is deleted, the picked-up one being the last at the
            // pressed input.
            m_window.PerformAction(m_window.GetActionFactory().DeleteTopLink(context, pressed, n));
        } else if (target == pressed && m == n) {
            // Dropped back on its own input, the link changes its place among that input's links.
            // This case must come before the general move, which would otherwise take it.
            m_window.PerformAction(m_window.GetActionFactory().MoveLinkPos(context, pressed, n, -1, 0));
        } else if (target.IsInputNumber(m)) {
            // A drop on an output matches no branch, so the link stays where it was.
            m_window.PerformAction(m_window.GetActionFactory().MoveLink(context, pressed, n, target, m));
        }
    } else {
        if (target.IsEmpty() && ctrl) {
            target = m_window.GetInsertion().CreateComponentForConnector(point, z, pressed.GetConnectorType(n), pressed.GetConnectorDescription(n), shift);
            m = 0;
        }
        // A new link needs an input to end at. Any other drop returns here, before the redraw, as
        // nothing has changed.
        if (target.IsEmpty() || !target.IsInputNumber(m)) return;
        m_window.PerformAction(m_window.GetActionFactory().CreateNewLink(context, pressed, n, target, m, false, false));
    }
    m_window.RedrawNow();
    model.RefreshNavStrip(false);
}

// --- Pressing, deleting and bending links

LinkHandle LinkEditing::LinkAt(POINT point) const {
    const CSchematicModifier& model = m_window.GetModifier();
    const float z = model.GetZoom();
    const PointF p = m_window.SchematicPointOf(point);
    // Where links cross, the hovered one wins, so a press acts on the link already marked for the
    // user. Otherwise the first hit in the module's list is taken.
    if (const LinkHandle& hovered = m_window.GetReadouts().GetHoveredLink(); !hovered.IsNull() && hovered.HitTest(p, z)) return hovered;
    for (const LinkHandle& link : model.GetShownModuleLinks())
        if (link.HitTest(p, z)) return link;
    return LinkHandle();
}

bool LinkEditing::PressOnLink(POINT point, UINT flags) {
    const LinkHandle link = LinkAt(point);
    if (link.IsNull()) return false;
    const bool ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
    // Ctrl and Shift held together count as neither, so that press bends the link.
    if (ctrl && !shift) {
        // The deletion works on the hovered link, which need not be the one pressed, so the
        // pressed link is made the hovered one first. The Shift case does the same.
        m_window.GetReadouts().SetHoveredLink(link);
        DeleteHoveredLink();
    } else if (shift && !ctrl) {
        m_window.GetReadouts().SetHoveredLink(link);
        OnLinkRemoveAllBendPoints();
    } else {
        StartBendLink(link, point);
    }
    return true;
}

void LinkEditing::DeleteHoveredLink() {
    CSchematicModifier& model = m_window.GetModifier();
    // The handle is copied before the hover is cleared, and the hover is cleared before the
    // deletion, so the window does not go on pointing at a link that is gone.
    const LinkHandle link = m_window.GetReadouts().GetHoveredLink();
    m_window.GetReadouts().ClearLinkHover();
    if (link.IsNull()) return;
    m_window.PerformAction(m_window.GetActionFactory().DeleteLink(&model, link.GetSourceInst(), link.GetSourceConnectorNumber(),
                                              link.GetTargetInst(), link.GetTargetConnectorIndex()));
    m_window.RedrawNow();
    model.RefreshNavStrip(false);
}

// --- Bending (editor/gestures/BendGesture.cpp)

void LinkEditing::StartBendLink(const LinkHandle& link, POINT point) {
    m_window.GetGestures().Begin(std::make_unique<BendGesture>(m_window, link), point, 0);
    // A first move at the press point lets the gesture take up its position at once.
    DragBendPoint(point);
}

void LinkEditing::DragBendPoint(POINT point) {
    // The state test ensures that the gesture fetched here is a bend; another one would otherwise
    // receive the move.
    if (m_window.GetInteractionState() == GestureSlot::kBendDrag) m_window.GetGestures().Get()->Move(point, point, 0);
}

void LinkEditing::EndBendLink() {
    // No point is passed in, so the bend ends at the pointer's last recorded position.
    if (m_window.GetInteractionState() == GestureSlot::kBendDrag) m_window.GetGestures().Release(m_window.GetPointer().currentPoint, 0);
}

int LinkEditing::GetBendIndex() const {
    return m_window.GetInteractionState() == GestureSlot::kBendDrag ? m_window.GetGestures().As<BendGesture>(GestureSlot::kBendDrag)->GetBendIndex() : -1;
}

void LinkEditing::DrawBendOverlay(Graphics* graphics) {
    if (m_window.GetInteractionState() == GestureSlot::kBendDrag) m_window.GetGestures().Get()->PaintOverlay(graphics, SchematicGesture::Layer::kOverSelection);
}

// --- The link menu's commands

bool LinkEditing::RunCommand(UINT command) {
    // True means the command belongs to the link menu, even when its handler found no hovered link
    // and did nothing.
    switch (command) {
        case kAddBendPointCommand: OnLinkAddBendPoint(); return true;
        case kToggleStraightCommand: OnLinkToggleStraight(); return true;
        case kDeleteCommand: OnLinkDelete(); return true;
        case kRemoveBendPointCommand: OnLinkRemoveBendPoint(); return true;
        case kRemoveAllBendPointsCommand: OnLinkRemoveAllBendPoints(); return true;
        default: return false;
    }
}

void LinkEditing::AfterCommand() {
    // Both buffers are released before the redraw, so the link is not painted from a picture made
    // before the change.
    m_window.GetPainting().GetBackBuffer().Release();
    m_window.GetPainting().GetModuleBuffer().Release();
    m_window.RedrawNow();
    m_window.GetModifier().RefreshNavStrip(true);
}

void LinkEditing::OnLinkAddBendPoint() {
    CSchematicModifier& model = m_window.GetModifier();
    LinkHandle link = m_window.GetReadouts().GetHoveredLink();
    if (link.IsNull()) return;
    const float z = model.GetZoom();
    // The points are copied before the insertion below changes the link, because the action needs
    // the old list as well as the new one.
    const std::vector<PointF> before = link.GetBendPoints(z);
    const POINT current = m_window.GetPointer().currentPoint;
    // Snapping is done in window pixels, so it comes before the conversion to schematic
    // coordinates.
    const PointF p = model.WindowToSchematic(m_window.SnapToGrid(PointF(float(current.x), float(current.y)), false));
    // A negative result means that no point was inserted, so there is nothing to record.
    if (link.InsertBendPoint(p, z) < 0) return;
    m_window.PerformAction(m_window.GetActionFactory().ChangeLinkPoints(&model, link, before, link.GetBendPoints(z), z));
    AfterCommand();
}

void LinkEditing::OnLinkToggleStraight() {
    LinkHandle link = m_window.GetReadouts().GetHoveredLink();
    // Without bend points there is nothing to switch between. The switch is made on the link
    // itself, not through an action.
    if (link.IsNull() || !link.HasBendPoints()) return;
    link.ToggleStraight();
    AfterCommand();
}

void LinkEditing::OnLinkDelete() {
    DeleteHoveredLink();
    // Runs even when no link was hovered, and adds the release of the buffers to the redraw
    // already done by the deletion.
    AfterCommand();
}

void LinkEditing::OnLinkRemoveBendPoint() {
    CSchematicModifier& model = m_window.GetModifier();
    LinkHandle link = m_window.GetReadouts().GetHoveredLink();
    if (link.IsNull()) return;
    const float z = model.GetZoom();
    PointF found;
    // The pointer must lie on a bend point of the hovered link; a negative index leaves the link
    // as it is.
    const int index = link.HitTestBendPoint(m_window.SchematicPointOf(m_window.GetPointer().currentPoint), z / 2, z, found);
    if (index < 0) return;
    // Taken before the removal, for the same reason as when a point is added.
    const std::vector<PointF> before = link.GetBendPoints(z);
    link.RemoveBendPoint(index);
    m_window.PerformAction(m_window.GetActionFactory().ChangeLinkPoints(&model, link, before, link.GetBendPoints(z), z));
    AfterCommand();
}

void LinkEditing::OnLinkRemoveAllBendPoints() {
    CSchematicModifier& model = m_window.GetModifier();
    LinkHandle link = m_window.GetReadouts().GetHoveredLink();
    if (link.IsNull() || !link.HasBendPoints()) return;
    const float z = model.GetZoom();
    // Here the link is not changed beforehand: the action receives the present points and an empty
    // list, and performing it clears them. PressOnLink comes this way too, for a press with Shift.
    m_window.PerformAction(m_window.GetActionFactory().ChangeLinkPoints(&model, link, link.GetBendPoints(z), {}, z));
    AfterCommand();
}
