#pragma once
// The thread's last error, as the system's loader code reports why a call failed, and the error
// numbers it uses (the Windows values).
#include "platform/win32/Types.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;

DWORD GetLastError() noexcept;
void SetLastError(DWORD error) noexcept;
