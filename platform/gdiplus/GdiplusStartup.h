#pragma once
// Starting and stopping the drawing layer. Nothing needs it here; it is kept so the system's
// start-up code reads as it does, and checks the version asked for.
#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/win32/Types.h"

using ULONG_PTR = std::uintptr_t;

namespace Gdiplus {

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus
