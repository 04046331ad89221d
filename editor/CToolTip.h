#pragma once
// The hover help of a window: shown beside the pointer once it has rested on a target rectangle
// of its owner for a second, hidden when the pointer moves, a button or the wheel is pressed, or
// after a minute. Its window carries the timers and the placement; the back end shows the picture.
// The owner relays its pre-translated messages (RelayEventCreating) and calls ShowAt when its
// hover target changes, Hide when it loses it. GUI thread.
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "window/CWnd.h"

class CToolTip : public CWnd {
public:
    static constexpr UINT_PTR kShowTimer = 1;
    static constexpr UINT_PTR kDisplayTimer = 2;
    static constexpr UINT kShowDelayMs = 1000;
    static constexpr UINT kDisplayTimeMs = 60000;
    // Sent to the owner, with an NMHDR, just before the tip shows.
    static constexpr WPARAM kShowingNotification = 99003;

    CToolTip();
    // The owner whose window the tip is made for later (CreateForOwner, or on first use).
    explicit CToolTip(CWnd* owner);
    ~CToolTip() override;

    // From the owner's WM_CREATE; nothing without an owner.
    bool CreateForOwner();
    // The hidden popup for that owner; false when its window could not be made.
    bool Create(CWnd* owner);
    // rectangle: the owner's client pixels. Needs an owner given at construction.
    virtual void ShowAt(const CString& text, const RECT& rectangle);
    // A float rectangle as the whole pixels nearest its edges: left, top, left + width and
    // top + height each rounded.
    void ShowAtRect(const CString& text, const Gdiplus::RectF& rectangle);
    // Lines cut at every line break, empty ones dropped.
    void SetText(const CString& text);
    void Arm();
    virtual void Hide();
    // Mouse moves, presses and the wheel of the owner.
    void RelayEvent(const MSG& message);
    // As RelayEvent, making the window first when it is not there yet.
    void RelayEventCreating(const MSG& message);
    // The pointer moved (it is read from the screen).
    void OnMouseMove();
    using CWnd::OnMouseMove;
    // The tip's size for its lines; zero while it has no window.
    SIZE MeasureLines();

    bool IsArmed() const { return m_armed; }
    bool IsShown() const { return m_currentTimer == kDisplayTimer; }
    UINT_PTR GetCurrentTimer() const { return m_currentTimer; }
    const RECT& GetTargetRect() const { return m_target; }
    POINT GetRestPosition() const { return m_rest; }
    const std::vector<CString>& GetLines() const { return m_lines; }
    CWnd* GetOwnerWindow() const { return m_owner; }

protected:
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void KillCurrentTimer();
    // The picture on the screen at the window's placement, or gone.
    void ShowPicture();
    void HidePicture();

    bool m_armed = false;
    UINT_PTR m_currentTimer = 0;
    RECT m_target{};
    POINT m_rest{};
    CWnd* m_owner = nullptr;
    CWnd* m_deferredOwner = nullptr;
    std::vector<CString> m_lines;
    bool m_pictureShown = false;
};
