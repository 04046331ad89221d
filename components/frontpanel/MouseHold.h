#pragma once
// A component's hold on the engine's mouse, the one way the capture switch and the drags take it
// and give it up. Taking makes the component the engine's capture holder, lists it for the release
// at the next left button up and marks the capture route up its input 0, so that captured moves
// and the release reach it; giving up undoes all three. The hold also remembers a cursor it hid.
// Going away (the owner's destruction) leaves the holder and the list and shows that cursor, so
// the engine never calls into a freed component and the pointer is never left hidden.
#include "core/CInst.h"

class MouseHold {
public:
    explicit MouseHold(CInst& owner) : m_owner(owner) {}
    ~MouseHold();
    MouseHold(const MouseHold&) = delete;
    MouseHold& operator=(const MouseHold&) = delete;

    void Take();
    void GiveUp();
    // The component is the holder or on the engine's capture list.
    bool Holds();
    // Hides the cursor once however often it is asked; shows it only when this hold hid it.
    void HideCursor();
    void ShowHiddenCursor();
    bool HidCursor() const { return m_cursorHidden; }

private:
    CConnectorIn* RouteInput() const;

    CInst& m_owner;
    bool m_cursorHidden = false;
};
