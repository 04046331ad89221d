#pragma once
// What the embedding editor frame's status window offers the status logic: its client area, its
// child elements (a first one, the load meter, a third one, and the rest for the text), and the
// notification to its parent.
#include "window/WinUser.h"

struct HelpTextsRecord;

class IStatusWindowFrame {
public:
    static constexpr int kLoadMeter = 1;
    // The element that takes what the others leave.
    static constexpr int kRest = 3;

    virtual ~IStatusWindowFrame() = default;
    virtual RECT GetClientRect() const = 0;
    virtual void Repaint() = 0;
    // The zoom slider and the load meter in their attached (true) or detached look.
    virtual void SetControlsAttached(bool attached) = 0;
    virtual void ShowLoadMeter(bool shown) = 0;
    // Element 0 to 2: its preferred size; false when the frame has no such element.
    virtual bool GetElementSize(int element, SIZE* size) const = 0;
    virtual void PlaceElement(int element, const RECT& rect) = 0;
    virtual HWND GetHandle() const = 0;
    virtual UINT_PTR GetControlId() const = 0;
    // WM_NOTIFY with the code to the parent window; nothing without one.
    virtual void NotifyParent(WPARAM code, const HelpTextsRecord& record) = 0;
};
