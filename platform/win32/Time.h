#pragma once
// Tick counts, multimedia time and the performance counter, all from the monotonic clock, so they
// never jump when the wall clock is set.
#include "platform/win32/Types.h"

// Milliseconds since an arbitrary start; the 32-bit forms wrap after 49.7 days, so compare them
// with unsigned differences.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();

// Counts nanoseconds: the frequency is 1e9.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Sleep(0) gives up the rest of the time slice; Sleep(INFINITE) never returns.
void Sleep(DWORD ms);

// A small number naming the calling thread for its whole life, never 0 and never reused.
DWORD GetCurrentThreadId();

// The local wall-clock time, as the system's calendar record.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;  // 1 to 12
    WORD wDayOfWeek;  // 0 Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
void GetLocalTime(SYSTEMTIME* time);
// The same in UTC.
void GetSystemTime(SYSTEMTIME* time);
