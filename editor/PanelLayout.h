#pragma once
// The schematic window's front-panel layout (editor run mode): presses on the front panel of a
// selected module in panel edit mode start the panel's gestures (editor/gestures/Panel*.h,
// ReadoutToggleGesture.h) and their operations; the panel's double click and context menu.
// GUI thread; points in client pixels.
#include "editor/InstHandle.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/WindowTypes.h"

class CSchematicWnd;

class PanelLayout {
public:
    explicit PanelLayout(CSchematicWnd& window) : m_window(window) {}

    // A selected enterable module in panel edit mode, pressed inside its client area and not on
    // its resize corner.
    bool IsPanelPress(const InstHandle& hit, POINT point) const;
    void PanelPress(POINT point, UINT flags, const InstHandle& module);
    // The client area (state 8) and the resized item (state 11) for the pointer: schematic pixels
    // and grid units.
    Gdiplus::RectF ComputeClientAreaRect(POINT point) const;
    Gdiplus::RectF ComputeItemRect(POINT point) const;
    void DragPanelClientArea(POINT point);
    void DragPanelItem(POINT point);
    void DragPanelSelection(POINT point, UINT flags);
    void DragPanelRubberBand(POINT point, bool shift);
    // False outside states 7 to 12.
    bool EndPanelGesture(POINT point, UINT flags);
    // False when the point lies on no panel of a selected module in panel edit mode.
    bool PanelDoubleClick(POINT point, UINT flags, const InstHandle& module);
    bool PanelContextMenu(POINT point, const InstHandle& module);
    void DrawPanelRubberBandOverlay(Gdiplus::Graphics* graphics);
    // Schematic pixels; a negative width was dragged to the left. Empty without a band.
    Gdiplus::RectF GetPanelRubberBand() const;
    // The module whose panel was pressed last.
    const InstHandle& GetPanelModule() const { return m_module; }
    // Window pixels around the panel's items before and after a change, repainted directly.
    void RedrawPanelArea(const Gdiplus::RectF& before, const Gdiplus::RectF& after);

private:
    // The gesture under way moved to the point when it shows that state.
    void MoveGestureOf(int state, POINT point, UINT flags);

    CSchematicWnd& m_window;
    InstHandle m_module{nullptr};
};
