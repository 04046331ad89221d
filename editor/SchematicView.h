#pragma once
// What the schematic window's renderer and editing model share: the engine shown, the shown module
// (always the engine's current module; zoom and scroll offset live in the module), the
// window/schematic pixel transforms, the geometry of a component's label and connector tags, and
// the window's front-panel item selection. Schematic pixels are grid units times the zoom from the
// module's top-left corner; window pixels are those minus the offset. GUI thread.
#include <memory>
#include <vector>

#include "editor/InstHandle.h"
#include "editor/LinkHandle.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class CInstCustom;
class CSchematicWnd;
class CSynth;
class IComponentEngine;
class GuiSelection;
struct NavigationCycles;
namespace Gdiplus {
class Bitmap;
class Graphics;
}

class SchematicView {
public:
    // Every module's schematic spans this many grid units each way.
    static constexpr float kSchematicExtent = 1024.0f;
    // A width or height at or below this counts as empty.
    static constexpr float kEmptyRectThreshold = 1.1920929e-7f;

    CSynth* GetSynth() const { return m_synth; }
    // The same engine, as the editor asks it; null without one.
    IComponentEngine* GetEngine() const { return m_engine; }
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
    // Rounded half away from zero and kept within 1 and 200 (1 for NaN).
    static float LimitZoom(float zoom);

    // Every link of the shown module in its stored order; empty without an engine.
    std::vector<LinkHandle> GetShownModuleLinks() const;
    // The box of a connector's name tag: the text after a "\n" marker, an empty name measured as
    // "New Name"; inputs left of their point, outputs right.
    Gdiplus::RectF GetConnectorLabelRect(const InstHandle& component, int connector) const;
    // The label's box (InstHandle::GetLabelRect at the shown zoom).
    Gdiplus::RectF GetLabelRect(const InstHandle& component) const;
    // A graphics to measure texts on when none is at hand.
    Gdiplus::Graphics* MeasuringGraphics() const;
    // The part of a connector name that its tag shows: after the "\n" marker when it has one.
    static CString GetTagText(const CString& name);
    // Whether the module is the root or lies in its tree, found by pointer alone.
    bool IsModuleInSchematic(const CInstCustom* module) const;
    bool IsComponentInSchematic(const CInst* component) const;

    // The window's front-panel item selection, drawn over modules in panel edit mode; null
    // without a window.
    GuiSelection* GetGuiSelection() const;

protected:
    SchematicView();
    explicit SchematicView(CSchematicWnd* window);
    ~SchematicView();
    // The engine's navigation cycles; null without an engine.
    NavigationCycles* Cycles() const;
    // The member itself when it lies in the shown module, else the module of the shown module
    // that holds it when it is an outward wireless output; null otherwise. Found by pointer, so a
    // member that is gone is never read.
    CInst* ShownCycleMember(CInst* member) const;

    CSchematicWnd* m_window = nullptr;
    CSynth* m_synth = nullptr;
    IComponentEngine* m_engine = nullptr;

private:
    mutable std::unique_ptr<Gdiplus::Bitmap> m_measureBitmap;
    mutable std::unique_ptr<Gdiplus::Graphics> m_measureGraphics;
};
