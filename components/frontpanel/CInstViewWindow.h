#pragma once
// A top-level window of its own whose content a View chain draws, like a small front panel: the
// components on its View output draw into it and get its mouse messages, and it is the root of
// that chain. Inputs: 0 show, 1 width, 2 height (client pixels), 3 resizable, 4 title; outputs: 0
// View, 1 visible. The window works at 8 pixels a grid unit with no offset.
#include <memory>

#include "core/CInst.h"
#include "modules/CSchematicControlArea.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "window/WinUser.h"

class CInstViewWindow : public CInst {
public:
    class CViewWindow;
    static constexpr float kStep = 8.0f;

    CInstViewWindow(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstViewWindow() override;

    bool TriggersOnLinkChange(WORD) override { return false; }
    void L2R_TriggerId(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    void R2L_Redraw(TriggerId id, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;
    void R2L_SetMouseCapture(TriggerId id, CLink* link, WORD index) override;
    void R2L_ReleaseMouseCapture(TriggerId id, WORD index) override;

    CViewWindow& GetWindow() { return *m_window; }
    bool IsShown() const { return m_visible; }
    CLink* GetCaptureLink() const { return m_captureLink; }
    CSchematicControlArea& GetControlArea() { return m_controlArea; }

    // From the window.
    void OnWindowShown(bool shown);
    void OnWindowSized();
    void Paint(Gdiplus::Graphics& target, const RECT& invalid);
    // A mouse message at a client pixel, unless the window is hidden or there is no engine.
    void SendMouse(int code, POINT client, float wheel = 0);
    // The cursor the chain asks for at a client pixel; null for the system arrow.
    HCURSOR CursorAt(POINT client);

private:
    // Show input false hides; otherwise the window is sized, titled, centred and shown.
    void Apply(TriggerId id);
    bool CanRedraw();
    void SendViewAreaChanged();

    bool m_visible = false;
    Gdiplus::RectF m_viewArea;
    CSchematicControlArea m_controlArea;
    CLink* m_captureLink = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> m_backBitmap;
    std::unique_ptr<CViewWindow> m_window;
};
