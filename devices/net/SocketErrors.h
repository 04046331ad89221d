#pragma once
// The last error of a failing socket call, as the socket numbers callers know (WSAECONNRESET, ...).
#include "platform/win32/Types.h"

// errno of a failing socket call as its socket number; an errno without one keeps its own value.
DWORD SocketErrorFromErrno(int error);
// Sets the thread's last error from errno.
void SetLastSocketError();
