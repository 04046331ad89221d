#pragma once
// The schematic window's feedback for the point under the pointer, refreshed on every move, press
// and release: the cursor (the running gesture's first, then the idle rules), the help texts
// reported to the editing environment's frame, and the tooltip. GUI thread.
#include <memory>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CSchematicWnd;
class IEditorFrame;
class CToolTip;

class HoverFeedback {
public:
    explicit HoverFeedback(CSchematicWnd& window);
    ~HoverFeedback();

    // point: client pixels.
    void Update(POINT point);
    // The help texts go to the frame; not owned, none by default (the plug-in), then nothing is sent.
    void SetFrame(IEditorFrame* frame) { m_frame = frame; }
    void ReportHelpTexts(const CString& body, const CString& title);
    CToolTip& GetToolTip() { return *m_toolTip; }
    // The pointer left the window or the window went: the tooltip hides and shows again when the
    // pointer comes back over it.
    void HideToolTip();
    // A button was pressed: the tooltip hides, shown or pending, and stays away until the pointer
    // reaches another target (the press's own refresh would bring it straight back).
    void DismissToolTip();
    // On the window's GUI timer: a shown tooltip goes when the window moved since it appeared, is
    // no longer visible, or the pointer is outside it (a host's grab may swallow the leave).
    void CheckToolTip();
    // The old one's window goes.
    void SetToolTip(std::unique_ptr<CToolTip> toolTip);

private:
    CSchematicWnd& m_window;
    IEditorFrame* m_frame = nullptr;
    std::unique_ptr<CToolTip> m_toolTip;
    // The target the tooltip was last given and the window's screen origin then.
    CString m_toolTipText;
    Gdiplus::RectF m_toolTipRect;
    POINT m_toolTipOrigin{};
};
