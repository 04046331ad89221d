#pragma once
// The editing application's program: `quillmere [FILE]`. It sets the editing run mode, opens the
// X11 display, shows the frame with FILE (or a new schematic), says in the status bar when there
// is no sound device, and runs until the frame is closed (or the X server goes, when unsaved
// changes go to the recovery copy). The preferences come from the registry store and go back there
// at the end.
#include "platform/mfc/CString.h"

class AppFrame;

// The log of the sound libraries' own messages: "quillmere.log" in the user data folder.
CString SoundLibraryLogPath();

// The status bar's word for a machine without sound output, naming the log when the libraries
// said something; empty when a device exists.
CString DescribeMissingSoundDevice();

// After the X server went: a schematic with unsaved changes is written to its recovery copy.
// The line that says so (or why not), for stderr.
CString SaveWithoutDisplay(AppFrame& frame);

// The frame's pumping until it is closed or the X server goes; false for the server's loss.
bool RunFrameUntilClosed(AppFrame& frame);

// 0 after a normal end, 1 when the display cannot be opened or went away, 2 for a bad argument.
int RunEditingApplication(int argc, char** argv);
