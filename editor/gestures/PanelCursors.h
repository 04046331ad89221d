#pragma once
// The cursors of the front-panel handles, shown while hovering them and while dragging them.
#include <cstdint>

#include "window/WinUser.h"

namespace panel_cursors {

// Corner codes 1 and 8 are the top-left and bottom-right corners.
inline LPCSTR ForCorner(int corner) { return corner == 1 || corner == 8 ? IDC_SIZENWSE : IDC_SIZENESW; }

// Edge codes 0 and 2 are the left and right edges.
inline LPCSTR ForEdge(int edge) { return reinterpret_cast<LPCSTR>(std::uintptr_t((edge & ~2) != 0 ? 5023 : 5022)); }

}  // namespace panel_cursors
