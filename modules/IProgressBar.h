#pragma once
// The progress control of the export's progress dialog, as the load and save counter drives it.
#include "platform/win32/Types.h"

class IProgressBar {
public:
    virtual ~IProgressBar() = default;
    virtual void SetRange32(int low, int high) = 0;
    virtual void SetPos(int position) = 0;
    // The dialog that holds the control: only its messages are pumped while a schematic is written.
    virtual HWND GetDialogWindow() = 0;
};
