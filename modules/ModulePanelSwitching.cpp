// Switching a module between its plain symbol, its front panel and its properties panel, with the
// animated size change and the shift that keeps a growing properties panel inside the window.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/CPreferences.h"
#include "core/ColourGeometry.h"
#include "core/IComponentEngine.h"
#include "core/ISchematicWindow.h"
#include "core/ModuleNesting.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"

using Gdiplus::RectF;

namespace {

// The shift is one byte of the module record: the module never moves further than it can return.
constexpr int kMaxShift = 255;

// The depth is shared by the nested RefreshPropertyPanels calls of one thread, across all modules.
thread_local int t_refreshPanelsDepth = 0;

bool IsFrontPanel(const CInstModuleGui* gui) { return gui && !gui->IsPropertiesPanel(); }
bool IsPropertiesPanel(const CInstModuleGui* gui) { return gui && gui->IsPropertiesPanel(); }

// Integer part of a window coordinate, kept inside the int range.
int PixelPart(float value) {
    // Converting a NaN or an out-of-range float to int is undefined, hence the test and the clamp.
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f));
}

}  // namespace

// A shown front panel gives way to the plain symbol. From the symbol or a properties panel, the
// recorded front panel returns, or the first one found when none is recorded.
void CInstCustom::ToggleMinimized() {
    CInstModuleGui* const shown = m_displayedPanel;
    CInstModuleGui* next = nullptr;
    // The front panel a properties panel covered, or the one minimised, comes back, not merely
    // the first one.
    if (IsPropertiesPanel(shown)) next = m_rememberedFrontPanel;
    if (!shown) next = m_minimizedFrontPanel;
    if (!next && !IsFrontPanel(shown)) next = FindFrontPanelGui();
    m_rememberedFrontPanel = next;
    // Recorded only when a front panel is being hidden, so the next toggle can bring back that
    // same panel.
    m_minimizedFrontPanel = IsFrontPanel(shown) ? shown : nullptr;
    if (IsPropertiesPanel(shown)) {
        DestroyPropertyPanels();
        RematchPropertiesWireless();
    }
    ChangeDisplayedPanel(next, false);
    RefreshLayout();
}

void CInstCustom::ToggleProperties() {
    // Every toggle drops the pin, so a newly opened properties panel starts unpinned.
    m_propertiesPinned = 0;
    CInstModuleGui* const shown = m_displayedPanel;
    CInstModuleGui* const next = IsPropertiesPanel(shown) ? m_rememberedFrontPanel : FindPropertiesGui();
    if (IsPropertiesPanel(next)) {
        // The inner panels must exist before wireless links are matched and their contents
        // refreshed.
        CreatePropertyPanels();
        RematchPropertiesWireless();
        RefreshPropertyPanels();
    }
    if (IsPropertiesPanel(shown)) {
        DestroyPropertyPanels();
        RematchPropertiesWireless();
    }
    ChangeDisplayedPanel(next, true);
    RefreshLayout();
}

void CInstCustom::RefreshPropertyPanels() {
    const ModuleNestingScope level(t_refreshPanelsDepth);
    if (level.TooDeep()) return;
    for (const auto& component : m_contents->GetComponents()) {
        if (!component) continue;
        if (component->HasPropertiesPanel()) {
            // A component with its own properties panel is refreshed and not searched further.
            // Only modules without one are descended into.
            component->RefreshPanel();
        } else if (auto* module = dynamic_cast<CInstCustom*>(component.get())) {
            module->RefreshPropertyPanels();
        }
    }
}

void CInstCustom::ChangeDisplayedPanel(CInstModuleGui* next, bool withShift) {
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    const CPreferences& preferences = GetPreferences();
    // The animation repaints through the window; without one the panel simply changes.
    if (!window || !preferences.m_animateModules) {
        m_displayedPanel = next;
        return;
    }
    const float parentZoom = m_parent ? m_parent->GetZoom() : m_zoom;
    const int margin = std::isfinite(parentZoom) ? std::clamp(static_cast<int>(parentZoom * 0.5f), 0, 1 << 20) : 0;
    const RectF placement = next ? next->m_placement : RectF(0, 0, 0, 0);
    int width = GetWidth(), height = GetHeight();
    // Taken while the old panel is still displayed, so the first repaint also covers the area
    // being left.
    RectF before = window->GetSelectionWindowRect(true);
    m_displayedPanel = next;
    // With the new panel in place, the same getters now give the size to arrive at.
    const int targetWidth = GetWidth(), targetHeight = GetHeight();
    // Larger modules take larger steps: 40 by 40 units is an area of 1600, so a speed of 2 gives
    // steps of 8. The 64-bit products keep large sizes from overflowing.
    const std::int64_t area = std::max(std::int64_t{width} * height, std::int64_t{targetWidth} * targetHeight);
    // A speed of 0 or less from the registry would never arrive: one unit per step at least.
    const std::int64_t rawStep = std::int64_t{preferences.m_moduleAnimationSpeed} * std::max<std::int64_t>(1, area / 400);
    const int step = static_cast<int>(std::clamp<std::int64_t>(rawStep, 1, 1 << 20));
    // This means that a properties panel is opening, whatever the two sizes are.
    const bool growing = IsPropertiesPanel(next);

    const auto repaint = [&] {
        const RectF after = window->GetSelectionWindowRect(true);
        // The union of the old and new rectangles is redrawn, so a shrinking module leaves no
        // remains behind.
        const RectF both = RoundRectF(UnionRectF(before, after));
        window->RedrawRect(Gdiplus::Rect(PixelPart(both.X) - margin, PixelPart(both.Y) - margin,
                                         PixelPart(both.Width) + 2 * margin, PixelPart(both.Height) + 2 * margin));
        before = after;
    };
    // The last step is cut short at the target: from 10 to 25 in steps of 8 goes 18, 25. The loops
    // rely on this to end.
    const auto toward = [step](int from, int to) { return from < to ? std::min(from + step, to) : std::max(from - step, to); };
    // Width is finished before height begins. If neither differs, there is no shift and no
    // repaint.
    while (width != targetWidth) {
        width = toward(width, targetWidth);
        ApplyAnimatedSize(true, width, height, placement);
        if (withShift) ShiftStep(*window, parentZoom, true, growing, step);
        RefreshLayout();
        repaint();
    }
    while (height != targetHeight) {
        height = toward(height, targetHeight);
        ApplyAnimatedSize(false, width, height, placement);
        if (withShift) ShiftStep(*window, parentZoom, false, growing, step);
        RefreshLayout();
        repaint();
    }
}

void CInstCustom::ApplyAnimatedSize(bool setWidth, int width, int height, const RectF& placement) {
    if (m_displayedPanel) {
        // The animation writes into the panel's own size. Both loops end on their targets, which
        // gives the panel its proper size back.
        m_displayedPanel->m_height = static_cast<float>(height);
        if (setWidth) m_displayedPanel->m_width = static_cast<float>(width);
        m_displayedPanel->SetPlacement(placement, false);
    } else {
        if (setWidth) m_width = width;
        m_height = height;
    }
}

void CInstCustom::ShiftStep(ISchematicWindow& window, float parentZoom, bool horizontal, bool growing, int step) {
    // A reference into the module, so the distance moved outlives the animation and can be undone
    // on closing.
    BYTE& shift = horizontal ? m_shiftX : m_shiftY;
    const auto move = [&](int by) {
        MoveBy(static_cast<std::int16_t>(horizontal ? by : 0), static_cast<std::int16_t>(horizontal ? 0 : by));
    };
    if (growing) {
        const RectF selection = RoundRectF(window.GetSelectionWindowRect(false));
        const RECT client = window.GetClientRect();
        const int beyond = horizontal ? PixelPart(selection.X + selection.Width) - client.right
                                      : PixelPart(selection.Y + selection.Height) - client.bottom;
        if (beyond <= 0 || !(parentZoom > 0)) return;
        // With 25 pixels beyond the edge at zoom 10, this gives 2 + 1 = 3 units. The total for
        // each direction stays within kMaxShift.
        const int units = std::min(PixelPart(static_cast<float>(beyond) / parentZoom) + 1, kMaxShift - shift);
        const int position = horizontal ? GetX() : GetY();
        // The position must stay above 0. A move that would break this is left out altogether, not
        // shortened.
        if (units <= 0 || position - units <= 0) return;
        move(-units);
        shift = static_cast<BYTE>(shift + units);
    } else if (shift != 0) {
        // Each step returns at most step units and never more than were recorded, so the module
        // does not pass its old place.
        const int back = std::min<int>(step, shift);
        move(back);
        shift = static_cast<BYTE>(shift - back);
    }
}
