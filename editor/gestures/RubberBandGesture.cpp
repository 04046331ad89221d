/*
 * Selects components with a band anchored at the press. Press stores the selection the band builds
 * on, and SelectWithBand rebuilds from it for each Move and once more for Release. It suspends
 * synchronisation for the components it ends up selecting and lists them in m_suspended. Release
 * resumes that last set, while Cancel resumes those still in the schematic.
 */
#include "editor/gestures/RubberBandGesture.h"

#include "editor/CSchematicModifier.h"
#include "editor/SchematicWindowEngine.h"
#include "editor/gestures/BandOutline.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/Sync.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

void RubberBandGesture::Press(POINT point, UINT flags) {
    CSchematicWnd& window = Window();
    CSchematicModifier& modifier = window.GetModifier();
    if (!(flags & MK_SHIFT) && !modifier.GetSelection().empty()) {
        modifier.ClearSelection(true);
        window.RedrawNow();
    }
    window.RebuildBackBuffer();
    // Copied after the clearing above, so without Shift the band starts from an empty selection.
    m_initialSelection = modifier.GetSelection();
    window.GetPointer().capturedComponent = nullptr;
    const PointF p = modifier.WindowToSchematic(PointF(float(point.x), float(point.y)));
    m_band = RectF(p.X, p.Y, 0, 0);
}

void RubberBandGesture::Move(POINT previous, POINT point, UINT flags) {
    (void)previous;
    SelectWithBand(point, (flags & MK_SHIFT) != 0);
}

void RubberBandGesture::SelectWithBand(POINT point, bool shift) {
    CSchematicWnd& window = Window();
    CSchematicModifier& modifier = window.GetModifier();
    // Held until the method returns, so the selection change and the redraw happen under one lock.
    const auto lock = schematic_engine::LockRedraw(modifier.GetSynth());
    const PointF p = modifier.WindowToSchematic(PointF(float(point.x), float(point.y)));
    m_band.Width = p.X - m_band.X;
    m_band.Height = p.Y - m_band.Y;
    // Must come before the selection is replaced, or components leaving the band would stay
    // suspended.
    for (const InstHandle& component : modifier.GetSelection()) component.ResumeSync();
    modifier.SetSelection(m_initialSelection);
    const RectF area = NormalisedBand(m_band);
    // Zero width counts as dragged to the right.
    if (m_band.Width >= 0) {
        modifier.SelectEnclosed(area, shift);
    } else {
        modifier.SelectTouched(area, shift);
    }
    m_suspended = modifier.GetSelection();
    for (const InstHandle& component : m_suspended) component.SuspendSync();
    window.RedrawNow();
}

void RubberBandGesture::Release(POINT point, UINT flags) {
    SelectWithBand(point, (flags & MK_SHIFT) != 0);
    // SelectWithBand leaves the selected components suspended, so they are resumed here; emptying
    // m_suspended then leaves Cancel nothing to resume.
    for (const InstHandle& component : Window().GetModifier().GetSelection()) component.ResumeSync();
    m_suspended.clear();
    Window().GetGestures().End();
    Window().RedrawNow();
}

void RubberBandGesture::Cancel() {
    const CSchematicModifier& modifier = Window().GetModifier();
    // The selection may have gone with the module; a component no longer in the schematic is not
    // reached again.
    for (const InstHandle& component : m_suspended)
        if (modifier.IsComponentInSchematic(component.Get())) component.ResumeSync();
    m_suspended.clear();
}

void RubberBandGesture::PaintOverlay(Gdiplus::Graphics* graphics, Layer layer) {
    if (!graphics) return;
    if (layer == Layer::kUnderSelection) {
        Window().GetModifier().DrawComponentsOnTop(graphics, m_initialSelection);
    } else {
        DrawBandOutline(graphics, Window().GetModifier(), m_band);
    }
}

LPCSTR RubberBandGesture::Cursor(POINT point, CString& helpBody) const {
    (void)point, (void)helpBody;
    return nullptr;
}
