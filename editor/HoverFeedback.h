#pragma once
// The schematic window's feedback for the point under the pointer, refreshed on every move, press
// and release: the cursor (the running gesture's first, then the idle rules), the help texts
// reported to the editing environment's frame, and the tooltip. GUI thread.
#include <memory>

#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CSchematicWnd;
class IEditorFrame;
class IToolTip;

class HoverFeedback {
public:
    explicit HoverFeedback(CSchematicWnd& window);
    ~HoverFeedback();

    // point: client pixels.
    void Update(POINT point);
    // The help texts go to the frame; not owned, none by default (the plug-in), then nothing is sent.
    void SetFrame(IEditorFrame* frame) { m_frame = frame; }
    void ReportHelpTexts(const CString& body, const CString& title);
    IToolTip& GetToolTip() { return *m_toolTip; }
    // The old one's window goes.
    void SetToolTip(std::unique_ptr<IToolTip> toolTip);

private:
    CSchematicWnd& m_window;
    IEditorFrame* m_frame = nullptr;
    std::unique_ptr<IToolTip> m_toolTip;
};
