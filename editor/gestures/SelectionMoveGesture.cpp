/*
 * Shows a drag by really moving the components: each step takes back the displacement applied so
 * far and applies the new one, so m_displacement holds what has to be undone to reach the start
 * position. Press pauses the navigation strip and suspends syncing on each dragged component, and
 * both Release and Cancel resume them. Release takes the live move back and replays it as one
 * action, while Cancel moves the components back without an action. Over the toolbox the live move
 * is undone and a drag image stands in for it.
 */
#include "editor/gestures/SelectionMoveGesture.h"

#include <algorithm>
#include <cmath>

#include "core/CPreferences.h"
#include "editor/CSchematicModifier.h"
#include "editor/IEditActionFactory.h"
#include "editor/IToolboxModel.h"
#include "editor/gestures/GestureGeometry.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/WindowBackend.h"

using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

SelectionMoveGesture::SelectionMoveGesture(CSchematicWnd& window) : SchematicGesture(window) {}

SelectionMoveGesture::~SelectionMoveGesture() = default;

void SelectionMoveGesture::Press(POINT point, UINT flags) {
    (void)flags;
    CSchematicWnd& window = Window();
    CSchematicModifier& modifier = window.GetModifier();
    window.RebuildBackBuffer();
    modifier.PauseNavStrip();
    m_pressPoint = point;
    // Kept because the zoom may differ by the time Cancel turns the pixel displacement back into
    // grid units.
    m_zoomAtPress = modifier.GetZoom();
    m_dragged = modifier.GetSelection();
    m_startBounds = modifier.GetComponentsBounds(m_dragged, true, false, false);
    // The snapped press point relative to the selection's top left corner; BuildDragImage uses it
    // to keep the picture under the pointer at the same spot.
    const PointF snapped = modifier.WindowToSchematic(window.SnapToGrid(PointF(float(point.x), float(point.y)), true));
    m_grabOffset = PointF(snapped.X - m_startBounds.X, snapped.Y - m_startBounds.Y);
    for (const InstHandle& component : m_dragged) component.SuspendSync();
}

POINT SelectionMoveGesture::ClampTarget(POINT point) const {
    // The limits are the free space on each side at the current zoom. With an extent of 1000 and a
    // selection from 30 to 80, dx may run from -30 to 920, so a pointer 50 pixels to the left
    // gives -30. std::clamp needs the lower limit not above the upper one, which holds while the
    // selection is no larger than the schematic.
    const float extent = CSchematicModifier::kSchematicExtent * Window().GetModifier().GetZoom();
    const RectF& start = m_startBounds;
    const float dx = std::clamp(float(point.x - m_pressPoint.x), -start.X, extent - start.GetRight());
    const float dy = std::clamp(float(point.y - m_pressPoint.y), -start.Y, extent - start.GetBottom());
    return POINT{m_pressPoint.x + LONG(std::lround(dx)), m_pressPoint.y + LONG(std::lround(dy))};
}

bool SelectionMoveGesture::IsPointerOverToolbox(POINT point) const {
    CSchematicWnd& window = Window();
    IToolboxModel* toolbox = window.GetToolboxModel();
    // A selection without a module never counts as over the toolbox, so its drag goes on as a
    // clamped move there.
    if (!toolbox || !window.GetModifier().SelectionHasModule()) return false;
    POINT screen = point;
    if (window.GetWindowHandle()) window.ClientToScreen(&screen);
    return toolbox->IsPointerOverToolbox(screen);
}

void SelectionMoveGesture::Move(POINT previous, POINT point, UINT flags) {
    (void)previous, (void)flags;
    CSchematicWnd& window = Window();
    CSchematicModifier& modifier = window.GetModifier();
    if (IsPointerOverToolbox(point)) {
        // Only the first step onto the toolbox takes the move back; further steps there just move
        // the picture. Zeroing the displacement keeps the next step off the toolbox from undoing
        // it twice.
        if (!m_movedBackOverToolbox) {
            modifier.MoveSelection(-m_displacement.X, -m_displacement.Y, false);
            m_displacement = PointF(0, 0);
            m_movedBackOverToolbox = true;
            window.RedrawNow();
        }
        if (!m_dragImage) BuildDragImage();
        ShowDragImageAt(point);
        return;
    }
    // The image itself is kept, so coming back to the toolbox begins a new drag without building
    // it again.
    if (m_dragImage) m_dragImage->EndDrag();
    const POINT target = ClampTarget(point);
    const PointF next(float(target.x - m_pressPoint.x), float(target.y - m_pressPoint.y));
    // Cleared before the early return below, so that leaving the toolbox at the start position
    // resets the flag too.
    m_movedBackOverToolbox = false;
    if (next.X == m_displacement.X && next.Y == m_displacement.Y) return;
    // Taken before the components move; joined with the rectangle after the move, it repaints both
    // the place they left and the one they reached.
    const RectF before = window.GetSelectionWindowRect(true);
    // The lines follow the component; where they were is painted again without them.
    const std::vector<Rect> linesBefore = window.GetAutoLinking().ProposalAreas();
    // Goes back to the start and then out by the whole distance: from 12 to 20 this is -12 and
    // +20, not +8. Any rounding inside MoveSelection therefore cannot add up over many small
    // steps.
    modifier.MoveSelection(-m_displacement.X, -m_displacement.Y, false);
    modifier.MoveSelection(next.X, next.Y, false);
    m_displacement = next;
    for (const Rect& line : linesBefore) window.RedrawRect(line);
    window.GetAutoLinking().RedrawProposals();
    // Linking is started only for a single dragged component, and only after it has moved, so that
    // it works from the new position.
    if (m_dragged.size() == 1) window.GetAutoLinking().Start();
    window.RedrawRect(CoveringRect(before, window.GetSelectionWindowRect(true)));
}

void SelectionMoveGesture::BuildDragImage() {
    CSchematicModifier& modifier = Window().GetModifier();
    const float zoom = modifier.GetZoom();
    // Move has taken the displacement back before it calls this, so these bounds are at the start
    // position. They are asked for with other options than m_startBounds and may begin elsewhere,
    // hence the conversion: a start of 100, a grab offset of 15 and bounds from 96 give a hot spot
    // of 19.
    const RectF bounds = modifier.GetComponentsBounds(m_dragged, false, true, false);
    m_dragImageHotSpot = POINT{LONG(std::lround(m_startBounds.X + m_grabOffset.X - bounds.X)),
                               LONG(std::lround(m_startBounds.Y + m_grabOffset.Y - bounds.Y))};
    const Gdiplus::INT width = Gdiplus::INT(std::ceil(bounds.Width + zoom)), height = Gdiplus::INT(std::ceil(bounds.Height + zoom));
    // Without an image ShowDragImageAt does nothing, and the next move over the toolbox tries to
    // build one again.
    if (width <= 0 || height <= 0) return;
    auto image = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        // The block ends the Graphics before the bitmap it draws into is handed to the drag image
        // list.
        Gdiplus::Graphics graphics(image.get());
        for (const InstHandle& component : m_dragged) {
            // Other components are left out of the picture, though they still count in its bounds.
            if (!component.IsEnterableModule()) continue;
            RectF body = component.GetBodyRectScaled(zoom);
            body.X -= bounds.X, body.Y -= bounds.Y;
            component.Get()->DrawFitted(&graphics, body);
        }
    }
    m_dragImage = std::make_unique<DragImageList>(std::move(image));
}

void SelectionMoveGesture::ShowDragImageAt(POINT point) {
    if (!m_dragImage) return;
    if (m_dragImage->IsDragging())
        m_dragImage->DragMove(point);
    else
        m_dragImage->BeginDrag(&Window(), m_dragImageHotSpot, point);
}

void SelectionMoveGesture::Release(POINT point, UINT flags) {
    (void)flags;
    CSchematicWnd& window = Window();
    CSchematicModifier& modifier = window.GetModifier();
    if (IsPointerOverToolbox(point)) {
        std::vector<CInst*> modules;
        for (const InstHandle& component : m_dragged)
            if (component.IsEnterableModule()) modules.push_back(component.Get());
        window.GetToolboxModel()->AddModules(modules);
    } else {
        // The live move is undone first because the action applies the whole offset itself;
        // otherwise the components would end up twice as far away. A drag that ends where it began
        // records no action.
        const PointF moved(std::round(m_displacement.X), std::round(m_displacement.Y));
        modifier.MoveSelection(-m_displacement.X, -m_displacement.Y, false);
        if (moved.X != 0 || moved.Y != 0)
            window.PerformAction(window.GetActionFactory().OffsetSelected(&modifier, moved.X, moved.Y));
    }
    window.GetAutoLinking().RecordPendingLinks();
    m_dragImage.reset();
    for (const InstHandle& component : m_dragged) component.ResumeSync();
    m_dragged.clear();
    window.GetGestures().End();
    modifier.ResumeNavStrip();
}

LPCSTR SelectionMoveGesture::Cursor(POINT point, CString& helpBody) const {
    // A ready pan comes before everything else. Inside the client area the toolbox is not asked,
    // so its cursor shows only outside; the right and bottom edges already count as outside.
    if (PanReady()) return ProgramCursor(5006);
    CSchematicWnd& window = Window();
    RECT client{};
    window.GetClientRect(&client);
    const bool inside = point.x >= client.left && point.x < client.right && point.y >= client.top && point.y < client.bottom;
    if (!m_movedBackOverToolbox && GetPreferences().m_enableAutoLink)
        helpBody = "Auto link by holding connectors opposite each other. Right-click to create the link immediately";
    if (inside) return window.GetPointer().leftButtonDown ? ProgramCursor(5012) : IDC_ARROW;
    return ProgramCursor(IsPointerOverToolbox(point) ? 5018 : 5004);
}

void SelectionMoveGesture::Cancel() {
    CSchematicWnd& window = Window();
    CSchematicModifier& modifier = window.GetModifier();
    m_dragImage.reset();
    window.GetAutoLinking().DropProposals();
    // The module may have gone: only components still in the schematic are reached again.
    std::vector<InstHandle> alive;
    // Syncing is resumed only on these; the others are dropped without being touched.
    for (const InstHandle& component : m_dragged)
        if (modifier.IsComponentInSchematic(component.Get())) alive.push_back(component);
    // If even one component is gone, the rest stay where the drag left them: the move back is made
    // for the full set or not at all.
    const bool whole = alive.size() == m_dragged.size();
    window.GetAutoLinking().DropPendingLinks(whole);
    // In grid units of the module it was made in: the view may show another module by now.
    const float zoom = modifier.GetZoom();
    // A displacement of 37 pixels at a press zoom of 8 is 4 grid units, cut towards zero; at a
    // present zoom of 10 the components go back 40 pixels. The test for zero covers a Cancel
    // without a Press before it.
    const float gridX = m_zoomAtPress > 0 ? std::trunc(m_displacement.X / m_zoomAtPress) : 0;
    const float gridY = m_zoomAtPress > 0 ? std::trunc(m_displacement.Y / m_zoomAtPress) : 0;
    // Names the components instead of using the selection, which may have changed since the press.
    if (whole && (gridX != 0 || gridY != 0)) modifier.MoveComponents(alive, -gridX * zoom, -gridY * zoom);
    for (const InstHandle& component : alive) component.ResumeSync();
    m_dragged.clear();
    modifier.ResumeNavStrip();
}
