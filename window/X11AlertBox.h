#pragma once
// A message box with one OK button on an X connection of its own, for a thread that has no window
// of ours and may not wait for the GUI thread (the Ruby interpreter's: the GUI thread may itself be
// waiting for it). Its modal loop needs nothing of our other windows.
#include <memory>

#include "platform/mfc/CString.h"

class X11AlertBox {
public:
    X11AlertBox();
    ~X11AlertBox();
    X11AlertBox(const X11AlertBox&) = delete;
    X11AlertBox& operator=(const X11AlertBox&) = delete;

    // Shows the box on the display; false when no connection or window could be made.
    bool Open(const char* displayName, const CString& text, const CString& title);
    // Returns when the box is closed: OK, Return, Escape, Space, the window manager's close, the
    // server going away, or Wake.
    void RunUntilClosed();
    // Any thread, also a signal handler: RunUntilClosed returns at once.
    void Wake();
    bool IsOpen() const;

private:
    struct Native;
    std::unique_ptr<Native> m_native;
};
