#pragma once
// The red tab that an I/O board and its board modules draw over the lower left of their body while
// something needs the user's attention (a board that stopped answering, a module refused its
// claw), and where it can be clicked.
namespace Gdiplus {
class Graphics;
}
class CInst;

// Draws the tab on the component drawn at (x, y) in grid units at the zoom (pixels per unit).
void DrawBoardWarningTab(const CInst& component, Gdiplus::Graphics* graphics, float x, float y, float zoom);
// A point in the component's own grid units lies on the tab: 0 <= x < 4.5, within 2 units of the
// body's bottom.
bool HitsBoardWarningTab(const CInst& component, float x, float y);
