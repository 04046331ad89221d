#pragma once
// The PC keyboard as a MIDI keyboard: two piano octaves on the letter and digit keys.
#include "platform/win32/Types.h"

// The keyboard scan code of a virtual-key code on a US layout; 0 for a key outside it.
UINT VirtualKeyToScanCode(UINT virtualKey);

// The note a key plays, or -1: the lower letter row from Z is the octave from note 48, the row
// from Q the octave from 60, the rows above each the black keys.
int PcKeyboardNote(UINT virtualKey);
