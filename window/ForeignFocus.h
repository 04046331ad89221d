#pragma once
// The keyboard focus to any window, ours or another program's (a host's window); our focused window
// hears that it lost the focus. The result is the window that had the focus, ours, or null.
#include "window/WinUser.h"

HWND SetFocus(HWND hwnd);
