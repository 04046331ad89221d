/*
 * Stores one error number per thread, so threads never overwrite each other's.
 */
#include "platform/win32/LastError.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() noexcept { return t_lastError; }

void SetLastError(DWORD error) noexcept { t_lastError = error; }
