#pragma once
// The window area a view chain answers (R2L_GetWndArea): where a module GUI's view lies in the
// window that shows it.
class CInst;

class CViewWndArea {
public:
    // The module GUI the area belongs to; a pull prefers the area of the engine's mouse target.
    CInst* component = nullptr;
    // PENDING(module GUI component): the rectangle in window pixels, the pixels per grid unit and the
    // hosting window.
};
