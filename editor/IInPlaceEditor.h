#pragma once
// The edit box the schematic window opens over a label or a connector name to rename it in place.
// The window owns one and opens it again for every rename; the box's own keys (Enter, Tab, Escape
// with the starting text put back, the focus lost, a click outside) end the edit.
#include <functional>

#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CWnd;

class IInPlaceEditor {
public:
    // The text at the end, whether Tab ended the edit, and whether a click outside the box did.
    // Called once per opening, after the box's window is gone, so the handler may open it again.
    using CloseHandler = std::function<void(const CString& text, bool tab, bool clickedOutside)>;

    virtual ~IInPlaceEditor() = default;
    // Opens the box as a child of the parent with that style, control id, rectangle (the parent's
    // client pixels) and text; false when it could not be made.
    virtual bool Create(DWORD style, const RECT& box, CWnd* parent, UINT id, const CString& text,
                        CloseHandler onClose) = 0;
    // Takes the keyboard focus and selects the whole text.
    virtual void FocusAndSelectAll() = 0;
    virtual bool IsOpen() const = 0;
    // Closes the box without calling its handler: the rename is dropped.
    virtual void Close() = 0;
};
