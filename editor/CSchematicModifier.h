#pragma once
// The view model of a schematic window: the engine it shows, the shown module (always the
// engine's current module; zoom and scroll offset live in the module), the window/schematic
// pixel transforms and the renderer of the window's module area. Schematic pixels are grid units
// times the zoom from the module's top-left corner; window pixels are those minus the offset.
#include <vector>

#include "editor/InstHandle.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CInstCustom;
class CSchematicWnd;
class CSynth;
namespace Gdiplus {
class Graphics;
}

class CSchematicModifier {
public:
    // Every module's schematic spans this many grid units each way.
    static constexpr float kSchematicExtent = 1024.0f;

    explicit CSchematicModifier(CSchematicWnd* window) : m_window(window) {}
    virtual ~CSchematicModifier() = default;

    void AttachSynth(CSynth* synth);
    CSynth* GetSynth() const { return m_synth; }
    // The engine's current module; null without an engine.
    CInstCustom* GetShownModule() const;
    // 8.0 and (0, 0) when no enterable module is shown.
    float GetZoom() const;
    Gdiplus::PointF GetScrollOffset() const;
    Gdiplus::PointF WindowToSchematic(Gdiplus::PointF point) const;
    Gdiplus::RectF WindowToSchematic(Gdiplus::RectF rect) const;
    Gdiplus::PointF SchematicToWindow(Gdiplus::PointF point) const;
    Gdiplus::RectF SchematicToWindow(Gdiplus::RectF rect) const;
    // Each coordinate of the new offset kept within the schematic and rounded; nothing without an
    // engine.
    void ScrollBy(Gdiplus::PointF deltaPixels);
    void ScrollToAndBy(Gdiplus::PointF offset, Gdiplus::PointF deltaGrid);

    // The component under a point (schematic pixels): the selection from the last selected, then
    // the shown module's components from the one drawn on top. Bodies count in every run mode
    // only for modules, labels only in the editor. False without an engine.
    bool HitTestComponent(Gdiplus::PointF point, InstHandle& hit) const;
    // Zoom and scroll offset of the shown module set together.
    void ZoomTo(float zoom, Gdiplus::PointF offset);
    // Back to the "Default Zoom" preference (at least 1) and offset (0, 0).
    void ResetZoom();

    const std::vector<InstHandle>& GetSelection() const { return m_selection; }
    void SetSelection(std::vector<InstHandle> selection) { m_selection = std::move(selection); }
    void CollectSelectedComponents(std::vector<CInst*>& components) const;
    // True for an empty selection too.
    bool AllSelectedAreModules() const;

    // The module area A (window pixels): the outer fill, the schematic area with its grid and
    // frame, then the shown module's contents (plain: without selection marks). A stored zoom
    // that is not a positive number draws the outer fill alone.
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
    // Windows made by this library attach no navigator strip, so there is nothing to refresh.
    void RefreshNavStrip(bool currentOnly) { (void)currentOnly; }

private:
    bool HasDrawableZoom() const;
    // Run mode 1: the module whose body holds the view's top-left corner, or null.
    CInst* ModuleAtViewOrigin() const;
    void DrawFrame(Gdiplus::Graphics* graphics, Gdiplus::PointF offset);
    // The part of a window area inside the schematic, in window pixels.
    Gdiplus::RectF SchematicPartOf(const Gdiplus::RectF& area) const;
    void FillSchematicArea(Gdiplus::Graphics* graphics, const Gdiplus::RectF& area);

    CSchematicWnd* m_window;
    std::vector<InstHandle> m_selection;
    CSynth* m_synth = nullptr;
    Gdiplus::ARGB m_exeBackground = 0xff000000;
};
