#include "core/RedrawQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/IModule.h"
#include "core/ISchematicWindow.h"
#include "core/ProcessGlobals.h"
#include "core/SynthWindowLink.h"

namespace {

bool RectsOverlapF(const Gdiplus::RectF& a, const Gdiplus::RectF& b) {
    return b.X < a.X + a.Width && b.Y < a.Y + a.Height && a.X < b.X + b.Width && a.Y < b.Y + b.Height;
}

Gdiplus::RectF CombinedRect(const Gdiplus::RectF& a, const Gdiplus::RectF& b) {
    const float left = std::min(a.X, b.X);
    const float top = std::min(a.Y, b.Y);
    const float right = std::max(a.X + a.Width, b.X + b.Width);
    const float bottom = std::max(a.Y + a.Height, b.Y + b.Height);
    return Gdiplus::RectF(left, top, right - left, bottom - top);
}

// Truncates towards zero; a value beyond the pixel range (a runaway zoom or origin) is held at
// its end instead of being undefined.
LONG TruncateToPixel(double value) {
    if (std::isnan(value)) return 0;
    constexpr double low = std::numeric_limits<LONG>::min();
    constexpr double high = std::numeric_limits<LONG>::max();
    if (value <= low) return std::numeric_limits<LONG>::min();
    if (value >= high) return std::numeric_limits<LONG>::max();
    return static_cast<LONG>(value);
}

bool IsFiniteArea(const Gdiplus::RectF& area) {
    return std::isfinite(area.X) && std::isfinite(area.Y) && std::isfinite(area.Width) && std::isfinite(area.Height);
}

// The union of a component's queued areas; a corrupt one (not finite) is left out, as painting
// would drop it.
std::optional<Gdiplus::RectF> MergedRedrawArea(const std::vector<Gdiplus::RectF>& areas) {
    std::optional<Gdiplus::RectF> merged;
    for (const Gdiplus::RectF& area : areas) {
        if (!IsFiniteArea(area)) continue;
        merged = merged ? CombinedRect(*merged, area) : area;
    }
    return merged;
}

}  // namespace

bool IsEmptyRedrawArea(const Gdiplus::RectF& area) {
    const float epsilon = std::numeric_limits<float>::epsilon();
    return area.Width <= epsilon || area.Height <= epsilon;
}

RECT RedrawAreaToWindowRect(const Gdiplus::RectF& area, std::uint16_t x, std::uint16_t y, float zoom,
                            const Gdiplus::PointF& viewOrigin) {
    const float cx = x;
    const float cy = y;
    RECT rectangle;
    rectangle.left = TruncateToPixel((area.X + cx) * zoom - viewOrigin.X);
    rectangle.top = TruncateToPixel((area.Y + cy) * zoom - viewOrigin.Y);
    rectangle.right = TruncateToPixel((area.X + area.Width + cx) * zoom - viewOrigin.X + 0.9999);
    rectangle.bottom = TruncateToPixel((area.Y + area.Height + cy) * zoom - viewOrigin.Y + 0.9999);
    return rectangle;
}

void SynthWindowLink::QueueRedraw(CInst* component, const Gdiplus::RectF& area, bool merge) {
    CSynthRuntime& runtime = m_synth.GetRuntime();
    if (!m_window || !m_window->IsVisible() || runtime.m_reading) return;
    CSingleLock queue(&runtime.m_redrawMutex, true);
    if (IsEmptyRedrawArea(area)) {
        m_wholeComponentRedraws.insert(component);
        return;
    }
    std::vector<Gdiplus::RectF>& rects = runtime.m_rectangleRedraws[component];
    if (merge) {
        bool merged = false;
        for (Gdiplus::RectF& stored : rects) {
            if (!RectsOverlapF(stored, area)) continue;
            stored = CombinedRect(stored, area);
            merged = true;
        }
        if (merged) return;
    }
    rects.push_back(area);
}

void SynthWindowLink::DropFromRedrawQueues(CInst* component) {
    CSynthRuntime& runtime = m_synth.GetRuntime();
    CSingleLock queue(&runtime.m_redrawMutex, true);
    m_wholeComponentRedraws.erase(component);
    runtime.m_rectangleRedraws.erase(component);
}

void SynthWindowLink::FlushRedrawQueue() {
    // Painting reads the engine (and whether an update bracket is open), which a host's entry
    // changes under the painting lock; the queue's mutex is taken inside it, as everywhere.
    CSingleLock painting(&m_paintingMutex, true);
    CSynthRuntime& runtime = m_synth.GetRuntime();
    std::set<CInst*> wholeComponents;
    std::map<CInst*, std::vector<Gdiplus::RectF>> rectangles;
    {
        CSingleLock queue(&runtime.m_redrawMutex, true);
        wholeComponents.swap(m_wholeComponentRedraws);
        rectangles.swap(runtime.m_rectangleRedraws);
    }
    // Painting happens outside the queue mutex, so other threads can queue meanwhile. Each paint
    // draws the shown module's contents once, so a component's rectangles are painted as one,
    // and nothing is painted that a whole redraw of the component or of the window paints anyway.
    if (wholeComponents.count(nullptr)) {
        RedrawQueuedArea(nullptr, Gdiplus::RectF());
        return;
    }
    for (CInst* component : wholeComponents) RedrawQueuedArea(component, Gdiplus::RectF());
    for (const auto& [component, areas] : rectangles) {
        if (wholeComponents.count(component)) continue;
        if (const std::optional<Gdiplus::RectF> merged = MergedRedrawArea(areas)) RedrawQueuedArea(component, *merged);
    }
}

void SynthWindowLink::RedrawQueuedArea(CInst* component, const Gdiplus::RectF& area) {
    if (!m_window || !m_window->IsVisible() || m_synth.GetUpdateDepth() > 0) return;
    if (!component) {
        m_window->RedrawNow();
    } else {
        if (!component->IsInCurrentModule()) return;
        CInstCustom* parent = component->GetParent();
        // A corrupt request (not finite, or beyond the pixel range) is dropped, not drawn whole.
        if (!IsFiniteArea(area)) return;
        if (IsEmptyRedrawArea(area) || !parent) {
            m_window->RedrawComponent(component);
        } else {
            const RECT window = RedrawAreaToWindowRect(area, component->GetX(), component->GetY(), AsModule(*parent).GetZoom(),
                                                       AsModule(*parent).GetViewOffset());
            for (LONG edge : {window.left, window.top, window.right, window.bottom})
                if (edge == std::numeric_limits<LONG>::min() || edge == std::numeric_limits<LONG>::max()) return;
            m_window->RedrawComponentRect(component, window);
        }
    }
    RefreshNavigatorAfterRepaint();
}

void SynthWindowLink::InvalidateComponent(CInst* component, bool rectangleGiven, const RECT* rectangle, bool refreshNavigator,
                                 bool refreshWholeNavigator) {
    if (!m_window || m_synth.GetUpdateDepth() > 0) return;
    // Only the window's thread paints, and never under the audio mutex: a change made on another
    // thread, or inside a push, is painted at the next tick.
    if (std::this_thread::get_id() != m_windowThread || AudioMutex.IsHeldByCurrentThread()) {
        QueueRedraw(component, Gdiplus::RectF(), false);
        return;
    }
    // Code inside an audio block may get here holding the audio mutex, while a central ticker holds
    // the painting mutex and waits for the audio mutex. So this never waits for the painting
    // mutex: when it is busy, the repaint goes to the queue for the next tick instead.
    CSingleLock painting(&m_paintingMutex);
    if (!painting.Lock(0)) {
        QueueRedraw(component, Gdiplus::RectF(), false);
        return;
    }
    if (m_window->IsVisible()) {
        if (rectangleGiven && rectangle) {
            CInstCustom* current = m_synth.GetCurrentModule();
            const Gdiplus::PointF origin = current ? AsModule(*current).GetViewOffset() : Gdiplus::PointF();
            const double dx = TruncateToPixel(origin.X + 0.5);
            const double dy = TruncateToPixel(origin.Y + 0.5);
            RECT moved;
            moved.left = TruncateToPixel(rectangle->left - dx);
            moved.right = TruncateToPixel(rectangle->right - dx);
            moved.top = TruncateToPixel(rectangle->top - dy);
            moved.bottom = TruncateToPixel(rectangle->bottom - dy);
            m_window->RedrawComponentRect(component, moved);
        } else if (component) {
            m_window->RedrawComponent(component);
        } else {
            m_window->RedrawNow();
        }
    }
    if (refreshWholeNavigator) m_window->RefreshNavStrip(false);
    else if (refreshNavigator) RefreshNavigatorAfterRepaint();
}

void SynthWindowLink::RedrawComponentNow(CInst* component, bool flag, bool refreshNavigator) {
    if (!m_window) return;
    if (AudioMutex.IsHeldByCurrentThread()) {
        if (component) QueueRedraw(component, Gdiplus::RectF(), false);
        return;
    }
    if (component) m_window->PaintComponentDirect(component, flag);
    if (refreshNavigator) RefreshNavigatorAfterRepaint();
}

void SynthWindowLink::RefreshNavigatorAfterRepaint() {
    if (!m_window) return;
    const std::int32_t navigatorUpdates = GetPreferences().m_navigatorUpdates;
    if (navigatorUpdates == 0) m_window->RefreshNavStrip(false);
    else if (navigatorUpdates == 1) m_window->RefreshNavStrip(true);
}
