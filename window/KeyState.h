#pragma once
// The virtual-key state table: which keys and mouse buttons are down, as our windows' key and
// button messages report them when they are dispatched. Shift, Ctrl and Alt also have their
// left-hand codes (VK_LSHIFT, VK_LCONTROL, VK_LMENU).
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Types.h"

using SHORT = std::int16_t;

// High bit set while the key is down; low bit the toggle of toggling keys (Caps Lock and the like),
// flipped at every press. A code outside 0 to 255 is no key: 0.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);

// Feeds one message to the table (key and button messages; others change nothing).
void RecordKeyStateMessage(const MSG& msg);
// The modifier state a pointer event reports (X11 gives it with every event). Shift and Ctrl as
// held or not: one reported up clears its generic and both side codes; one reported down that
// was not recorded down sets the generic and the left-hand code. Alt by hand, as the window layer
// tells them apart: each hand's code as reported, the generic VK_MENU while either is held.
void SetModifierKeys(bool shift, bool control, bool leftAlt, bool rightAlt = false);
// Every key up and every toggle off (a window layer that lost its display, tests).
void ResetKeyState();
