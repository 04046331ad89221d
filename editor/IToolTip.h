#pragma once
// The schematic window's help bubble: made hidden on first use, fed every message the window
// pre-translates (for its hover timing), shown for a rectangle of the window with a text.
#include <memory>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "window/WinUser.h"

class CWnd;

class IToolTip {
public:
    virtual ~IToolTip() = default;
    // Creates its window, hidden, when it has none yet, then looks at the message.
    virtual void RelayEvent(const MSG& message) = 0;
    // rectangle: client pixels of the owner.
    virtual void ShowAt(const CString& text, const RECT& rectangle) = 0;
    // A float rectangle shown as the whole pixels nearest its edges: left, top, left + width and
    // top + height each rounded.
    void ShowAtRect(const CString& text, const Gdiplus::RectF& rectangle);
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual void DestroyWindow() = 0;
};

// The tooltip of a schematic window, on the window layer's tooltip (editor/SchematicToolTip.cpp).
std::unique_ptr<IToolTip> MakeToolTip(CWnd& owner);
