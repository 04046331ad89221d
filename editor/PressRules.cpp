/*
 * Holds the table of left press rules and two ways to use it. RunPressRules runs the rows of one
 * place until one returns true; MakeGestureOfState finds a row by its state and builds the gesture
 * without a press. Some rows change the selection and still return false, so the rows below them
 * see the new selection. The order within a place is therefore part of the behaviour: precise
 * targets stand above the rows that take anything.
 */
#include "editor/PressRules.h"

#include "editor/CSchematicWnd.h"
#include "editor/GuiSelection.h"
#include "editor/gestures/BendGesture.h"
#include "editor/gestures/LinkDragGesture.h"
#include "editor/gestures/PanGesture.h"
#include "editor/gestures/PanelBandGesture.h"
#include "editor/gestures/PanelClientResizeGesture.h"
#include "editor/gestures/PanelEdgeToggleGesture.h"
#include "editor/gestures/PanelItemResizeGesture.h"
#include "editor/gestures/PanelMoveGesture.h"
#include "editor/gestures/ReadoutToggleGesture.h"
#include "editor/gestures/ResizeGesture.h"
#include "editor/gestures/RubberBandGesture.h"
#include "editor/gestures/SelectionMoveGesture.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/KeyState.h"

using Gdiplus::PointF;

namespace {

// Fills the make column, so a gesture type needs a constructor taking the window alone, even when
// its row passes an edge or a corner as well.
template <typename Gesture>
std::unique_ptr<SchematicGesture> Make(CSchematicWnd& window) {
    return std::make_unique<Gesture>(window);
}

// Hit tests work on this schematic point, while the gestures are handed the client point of the
// press.
PointF At(const CSchematicWnd& window, POINT point) {
    return window.GetModifier().WindowToSchematic(PointF(float(point.x), float(point.y)));
}

float Zoom(const CSchematicWnd& window) { return window.GetModifier().GetZoom(); }

bool Shift(const Press& press) { return (press.flags & MK_SHIFT) != 0; }
bool Ctrl(const Press& press) { return (press.flags & MK_CONTROL) != 0; }

// A front-panel row's gesture, begun with the press's flags.
bool BeginPanel(CSchematicWnd& window, const Press& press, std::unique_ptr<SchematicGesture> gesture) {
    window.GetGestures().Begin(std::move(gesture), press.point, press.flags);
    return true;
}

// Also rules out an empty selection, which lets the handle rows call front() on it.
bool OnlyOneSelectedItem(CSchematicWnd& window) { return window.GetGuiSelection().GetSelected().size() == 1; }

using State = CSchematicWnd::InteractionState;

constexpr PressRule kPressRules[] = {
    // The pan key held.
    {PressPlace::kWindow, State::kPanning,
     [](CSchematicWnd& w, Press& press) { return GetKeyState(VK_LMENU) < 0 ? (w.GetGestures().StartPan(press.point), true) : false; }, Make<PanGesture>},

    {PressPlace::kPanel, State::kPanelClientResize,
     [](CSchematicWnd& w, Press& press) {
         // Edge 0 is a real edge and a miss is negative, unlike the handle tests below, where 0 is
         // the miss.
         const int edge = w.GetGuiSelection().HitClientEdge(At(w, press.point), Zoom(w));
         return edge >= 0 && BeginPanel(w, press, std::make_unique<PanelClientResizeGesture>(w, edge));
     },
     Make<PanelClientResizeGesture>},
    {PressPlace::kPanel, State::kReadoutUnitToggle,
     [](CSchematicWnd& w, Press& press) {
         // Without Ctrl a press on the label goes on to the rows below.
         return Ctrl(press) && w.GetGuiSelection().HitInfoLabel(At(w, press.point), Zoom(w)) &&
                BeginPanel(w, press, std::make_unique<ReadoutToggleGesture>(w));
     },
     Make<ReadoutToggleGesture>},
    {PressPlace::kPanel, State::kPanelEdgeToggle,
     [](CSchematicWnd& w, Press& press) {
         if (!OnlyOneSelectedItem(w)) return false;
         const GuiSelection& panel = w.GetGuiSelection();
         // This row stands above the corner row, so where both handles would be hit the edge
         // marker wins.
         const int marker = panel.HitItemHandle(At(w, press.point), Zoom(w));
         return marker && BeginPanel(w, press, std::make_unique<PanelEdgeToggleGesture>(w, panel.GetSelected().front(), marker));
     },
     Make<PanelEdgeToggleGesture>},
    {PressPlace::kPanel, State::kPanelItemResize,
     [](CSchematicWnd& w, Press& press) {
         if (!OnlyOneSelectedItem(w)) return false;
         const GuiSelection& panel = w.GetGuiSelection();
         const int corner = panel.HitCornerHandle(At(w, press.point), Zoom(w));
         return corner && BeginPanel(w, press, std::make_unique<PanelItemResizeGesture>(w, panel.GetSelected().front(), corner));
     },
     Make<PanelItemResizeGesture>},
    {PressPlace::kPanel, State::kPanelSelectionMove,
     [](CSchematicWnd& w, Press& press) {
         // Picks the item under the pointer, so it has to come after the handle rows, which act on
         // the item already selected.
         return w.GetGuiSelection().SelectAt(At(w, press.point), Zoom(w), Shift(press)) &&
                BeginPanel(w, press, std::make_unique<PanelMoveGesture>(w));
     },
     Make<PanelMoveGesture>},
    {PressPlace::kPanel, State::kPanelRubberBand,
     [](CSchematicWnd& w, Press& press) { return BeginPanel(w, press, std::make_unique<PanelBandGesture>(w)); }, Make<PanelBandGesture>},

    // A connector that starts a link (an output, or an input whose last link is picked up).
    {PressPlace::kComponent, State::kLinkDrag, [](CSchematicWnd& w, Press& press) { return !press.onCorner && w.GetLinks().StartLinkDrag(press.point); },
     Make<LinkDragGesture>},
    // A link over an unselected component: Ctrl deletes it, Shift straightens it, else its bend
    // is dragged.
    {PressPlace::kComponent, State::kBendDrag,
     [](CSchematicWnd& w, Press& press) {
         // Over a selected component the link is passed by, so the press can still reach the rows
         // that move the selection.
         return !press.onCorner && !w.GetModifier().IsSelected(press.hit) && w.GetLinks().PressOnLink(press.point, press.flags);
     },
     Make<BendGesture>},
    // A selected module's front panel being laid out (its own rows, kPanel).
    {PressPlace::kComponent, State::kIdle,
     [](CSchematicWnd& w, Press& press) { return w.GetPanelLayout().IsPanelPress(press.hit, press.point) && (w.GetPanelLayout().PanelPress(press.point, press.flags, press.hit), true); },
     nullptr},
    // The component's inner area takes the press before any selecting.
    {PressPlace::kComponent, State::kIdle, [](CSchematicWnd& w, Press& press) { return w.PressInnerArea(press.hit, press.point); }, nullptr},
    // Off a name the press selects: Shift flips the component's membership, else an unselected
    // component becomes the only selected one.
    {PressPlace::kComponent, State::kIdle,
     [](CSchematicWnd& w, Press& press) {
         // A press on a name leaves the selection alone and goes to the renaming row below.
         if (press.name != NameRenaming::kNoName) return false;
         const PointF p = At(w, press.point);
         CSchematicModifier& modifier = w.GetModifier();
         if (Shift(press)) {
             // The conversion to int cuts toward zero: a point at (12.7, -0.5) is selected at (12,
             // 0).
             modifier.SelectAt(int(p.X), int(p.Y), true);
             w.RedrawNow();
         } else if (!modifier.IsSelected(press.hit)) {
             // A component that is already selected skips this, which keeps a selection of several
             // together for the move row.
             modifier.SelectAt(int(p.X), int(p.Y), false);
             w.RedrawNow();
         }
         // Only prepares: the resize, properties and move rows still have to see this press.
         return false;
     },
     nullptr},
    {PressPlace::kComponent, State::kResizingSelection,
     [](CSchematicWnd& w, Press& press) {
         // Counts the selection after the row above has run, so one press on the corner of an
         // unselected component can select it and begin the resize. With several components
         // selected the corner acts like the rest of the component.
         if (!press.hit.HitResizeCorner(At(w, press.point), Zoom(w)) || w.GetModifier().GetSelection().size() != 1) return false;
         w.GetGestures().StartResize();
         return true;
     },
     Make<ResizeGesture>},
    {PressPlace::kComponent, State::kIdle,
     [](CSchematicWnd& w, Press& press) {
         if (press.name == NameRenaming::kNoName) return false;
         // The target is set before Start, which is given no arguments of its own.
         w.GetRenaming().SetTarget(press.hit, press.name);
         w.GetRenaming().Start();
         return true;
     },
     nullptr},
    // The properties button: toggles the selected modules' properties; with Ctrl it pins them
    // (showing them first).
    {PressPlace::kComponent, State::kIdle,
     [](CSchematicWnd& w, Press& press) {
         if (!press.hit.HitPropertiesButton(At(w, press.point), Zoom(w))) return false;
         CSchematicModifier& modifier = w.GetModifier();
         w.RebuildBackBuffer();
         if (!Ctrl(press)) {
             modifier.ToggleSelectedProperties();
         } else if (press.hit.IsShowingProperties()) {
             // The pressed component decides for the whole selection: if it is pinned, all
             // selected ones are unpinned, including any that differ from it.
             modifier.SetSelectedPropertiesPinned(!press.hit.ArePropertiesPinned());
         } else {
             modifier.ToggleSelectedProperties();
             modifier.SetSelectedPropertiesPinned(true);
         }
         w.RedrawNow();
         return true;
     },
     nullptr},
    // Anywhere else on a component: the selection moves, a single component proposing links.
    {PressPlace::kComponent, State::kMovingSelection,
     [](CSchematicWnd& w, Press& press) {
         // Takes every component press that got this far, including a Shift press that has just
         // changed the selection, so no kComponent row below it would ever run.
         w.GetGestures().StartMove(press.point);
         if (w.GetModifier().GetSelection().size() == 1) w.GetAutoLinking().Start();
         return true;
     },
     Make<SelectionMoveGesture>},

    {PressPlace::kEmptySpace, State::kBendDrag, [](CSchematicWnd& w, Press& press) { return w.GetLinks().PressOnLink(press.point, press.flags); },
     Make<BendGesture>},
    {PressPlace::kEmptySpace, State::kRubberBand,
     [](CSchematicWnd& w, Press& press) { return w.GetGestures().StartRubberBand(press.point, Shift(press)), true; }, Make<RubberBandGesture>},
};

}  // namespace

// The place is compared before run is called, because run may change the selection or begin a
// gesture. The panel, component and empty space rows each end with one that always takes the
// press, so only a window press can return false.
bool RunPressRules(CSchematicWnd& window, PressPlace place, Press& press) {
    for (const PressRule& rule : kPressRules)
        if (rule.place == place && rule.run(window, press)) return true;
    return false;
}

// The first row with the state wins. Bend dragging has two rows, but both make a BendGesture, so
// either would do. Idle rows have no make function, so idle falls through to null.
std::unique_ptr<SchematicGesture> MakeGestureOfState(CSchematicWnd& window, int state) {
    for (const PressRule& rule : kPressRules)
        if (rule.state == state && rule.make) return rule.make(window);
    return nullptr;
}
