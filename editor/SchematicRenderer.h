#pragma once
// What the schematic window draws of the shown module: the module area (outer fill, schematic
// area with grid and frame, the contents), the whole area for the pan picture, one component's
// surroundings for a direct redraw, and the overlays of the selection (marks, action buttons,
// connector tags, copy counts, the cycles' markers, the front-panel item selection). It reads the
// editing model through its operations only. Rectangles in window pixels unless said. GUI thread.
#include <vector>

#include "editor/SchematicView.h"

class CInst;
class SchematicEditingModel;
namespace Gdiplus {
class Pen;
}

class SchematicRenderer : public virtual SchematicView {
public:
    // The module area A: the outer fill, the schematic area with its grid and frame, then the shown
    // module's contents (plain: without selection marks). A stored zoom that is not a positive
    // number draws the outer fill alone.
    void RenderModuleArea(Gdiplus::Graphics* graphics, const Gdiplus::RectF& area, bool plain);
    // The whole schematic area from its origin, without scroll offset (the pan picture).
    void RenderWholeArea(Gdiplus::Graphics* graphics, bool withoutSelection);
    // An edge strip of a component: the schematic area, the contents with the selection marked,
    // and the selection overlay.
    void RenderWithSelection(Gdiplus::Graphics* graphics, const Gdiplus::RectF& area, bool showConnectorTags);
    // One component's surroundings for a direct redraw: the schematic area's fill and grid, the
    // component unless it is selected, and the selection overlay.
    void RenderComponents(Gdiplus::Graphics* graphics, const Gdiplus::RectF& area, const InstHandle& handle);
    void DrawGrid(Gdiplus::Graphics* graphics, const Gdiplus::RectF& area, Gdiplus::PointF offset);
    // The selection, its action buttons and connector tags over a window area.
    void DrawSelectionOverlay(Gdiplus::Graphics* graphics, const Gdiplus::RectF& area, bool showActions, bool shade,
                              bool showConnectorTags);
    // The given components drawn again over everything (the rubber band's picks).
    void DrawComponentsOnTop(Gdiplus::Graphics* graphics, const std::vector<InstHandle>& components);
    // The name tags of the single selected component's connectors.
    void DrawConnectorTags(Gdiplus::Graphics* graphics);
    // The strip of action buttons under a selection box E.
    void DrawActionList(Gdiplus::Graphics* graphics, const Gdiplus::RectF& selectionBox);
    // One button's glyph in its cell.
    void DrawActionIcon(Gdiplus::Graphics* graphics, int code, const Gdiplus::RectF& cell, const Gdiplus::Pen* pen);

    // The copy count ("x%d ") and module statistics ("(%d/%d)") written at a component's bottom
    // left, and the box they are laid out in; an empty text when there is nothing to write or no
    // room for it.
    struct CopyText {
        CString text;
        Gdiplus::RectF box;
    };
    CopyText GetCopyText(const InstHandle& component, const Gdiplus::RectF& windowRect) const;

protected:
    explicit SchematicRenderer(SchematicEditingModel& model) : m_model(model) {}
    // An exported program's window colour.
    void SetBackground(Gdiplus::ARGB colour) { m_exeBackground = colour; }

private:
    bool HasDrawableZoom() const;
    // Run mode 1: the module whose body holds the view's top-left corner, or null.
    CInst* ModuleAtViewOrigin() const;
    void DrawFrame(Gdiplus::Graphics* graphics, Gdiplus::PointF offset);
    // The part of a window area inside the schematic.
    Gdiplus::RectF SchematicPartOf(const Gdiplus::RectF& area) const;
    void FillSchematicArea(Gdiplus::Graphics* graphics, const Gdiplus::RectF& area);
    Gdiplus::RectF WindowRectOf(const InstHandle& component) const;
    void DrawWirelessMarker(Gdiplus::Graphics* graphics);
    void DrawSyncMarker(Gdiplus::Graphics* graphics);
    void DrawSelectionMarks(Gdiplus::Graphics* graphics, const Gdiplus::RectF& area, bool showActions, bool shade,
                            bool showConnectorTags);
    // The module's inner area refilled with the schematic's background, so that only its rim stays
    // highlighted.
    void ClearModuleInside(Gdiplus::Graphics* graphics, const InstHandle& module, const Gdiplus::RectF& windowRect);
    void DrawCopyText(Gdiplus::Graphics* graphics, const InstHandle& component, const Gdiplus::RectF& windowRect);
    void DrawResizeGrip(Gdiplus::Graphics* graphics, const Gdiplus::RectF& windowRect, const Gdiplus::Pen* pen);
    void DrawModuleGuiSelection(Gdiplus::Graphics* graphics, const InstHandle& component);
    // The window's X key hides the front-panel item selection's handles and frames.
    bool IsPanelOverlayHidden() const;

    SchematicEditingModel& m_model;
    Gdiplus::ARGB m_exeBackground = 0xff000000;
};
