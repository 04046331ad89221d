/*
 * Serves the Windows clock, sleep and thread id calls from the steady clock, the POSIX wall clock
 * and a process-wide counter. The tick counts and the performance counter all read
 * SinceClockStart, so they share one origin and differ in unit and width. The calendar calls read
 * the wall clock once and split it through FillSystemTime.
 */
#include "platform/win32/Time.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/win32/Sync.h"

namespace {

std::chrono::steady_clock::duration SinceClockStart() { return std::chrono::steady_clock::now().time_since_epoch(); }

}  // namespace

ULONGLONG GetTickCount64() {
    return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::milliseconds>(SinceClockStart()).count());
}

// Keeps the low 32 bits: from 4294967290 to 10 across the wrap, the unsigned difference is still
// 16 ms.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

DWORD timeGetTime() { return static_cast<DWORD>(GetTickCount64()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = std::chrono::duration_cast<std::chrono::nanoseconds>(SinceClockStart()).count();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

void Sleep(DWORD ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    // INFINITE as a plain count would end after about 49.7 days, hence the endless loop.
    if (ms == INFINITE) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DWORD GetCurrentThreadId() {
    static std::atomic<DWORD> lastId{0};
    // Set on the thread's first call; fetch_add returns the old count, so the first caller gets 1.
    thread_local const DWORD id = lastId.fetch_add(1) + 1;
    return id;
}

namespace {

// std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
void FillSystemTime(const timespec& now, const std::tm& fields, SYSTEMTIME* time) {
    time->wYear = static_cast<WORD>(fields.tm_year + 1900);
    time->wMonth = static_cast<WORD>(fields.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    time->wDay = static_cast<WORD>(fields.tm_mday);
    time->wHour = static_cast<WORD>(fields.tm_hour);
    time->wMinute = static_cast<WORD>(fields.tm_min);
    time->wSecond = static_cast<WORD>(fields.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    ::localtime_r(&now.tv_sec, &local);
    FillSystemTime(now, local, time);
}

void GetSystemTime(SYSTEMTIME* time) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    FillSystemTime(now, utc, time);
}
