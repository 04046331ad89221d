#pragma once
// The schematic window's painting: the module buffer holds the rendered module area, the back
// buffer that plus every overlay, and WM_PAINT only shows the back buffer's cached copy, so
// nothing is rendered while nothing changed. Direct redraws of one component go to the screen
// at once. Paint rounds are bounded: a picture that cannot be made skips the frame. GUI thread.
#include <functional>

#include "core/COffscreenBuffer.h"
#include "editor/PointerState.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/WindowTypes.h"

class CInst;
class CSchematicWnd;

class WindowPainting {
public:
    // Rounds of the paint loop before a frame that cannot be made is skipped.
    static constexpr int kPaintRounds = 4;

    explicit WindowPainting(CSchematicWnd& window) : m_window(window) {}

    COffscreenBuffer& GetBackBuffer() { return m_back; }
    COffscreenBuffer& GetModuleBuffer() { return m_module; }
    PaintFlags& Flags() { return m_flags; }
    // A gesture or a captured component holds painting back (editor only).
    bool HeldBack() const;
    // WM_PAINT.
    void Paint();
    // The picture composed onto a target: the pan picture alone when there is one, else the module
    // buffer, the gesture's components, the selection overlay and the window's overlays. area:
    // client pixels, the whole client area when null.
    void PaintTo(Gdiplus::Graphics* target, const Gdiplus::Rect* area = nullptr);
    void DrawOverlays(Gdiplus::Graphics* target);
    void DrawPanPicture(Gdiplus::Graphics* target, const Gdiplus::RectF& area);
    void RedrawNow();
    // Part of the window at once, through the back buffer; an empty rectangle does nothing.
    void RedrawRect(const Gdiplus::Rect& rectangle);
    void RebuildBackBuffer();
    void RedrawComponent(CInst* component);
    void RedrawComponentRect(CInst* component, const RECT& rectangle);
    // The left and right edge strips of a component (its connector names), directly on the
    // screen; limit keeps each strip within 25 grid units of the body.
    void RedrawComponentEdges(CInst* component, bool limit);
    void RedrawSelection();
    // The whole window now when the redraw mutex is free, else on the next tick: safe while the
    // audio mutex is held.
    void RedrawWithoutWaiting();

private:
    bool RendersModuleBufferAgain() const;
    void ReportSkippedFrame();
    // A bitmap of the window rectangle drawn by render (its graphics translated to window
    // pixels), put on the screen at once.
    void DrawDirect(const RECT& windowRect, bool clipToRect, const std::function<void(Gdiplus::Graphics*, const Gdiplus::RectF&)>& render);
    void DirectRedraw(CInst* component, const RECT& windowRect, bool clipToRect);

    CSchematicWnd& m_window;
    COffscreenBuffer m_back;
    COffscreenBuffer m_module;
    PaintFlags m_flags;
};
