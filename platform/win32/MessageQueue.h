#pragma once
// Per-thread message queues with posted messages and timers, pumped explicitly by whoever owns the
// thread (the host's editor idle call, the X11 event loop, a test). A thread gets its queue with its
// first call of any function here; it is dropped when the thread ends. Posting is thread-safe;
// reading, timers and dispatch belong to the queue's own thread.
#include "platform/win32/Types.h"

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
};

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Posts to the queue of a thread that has one (GetCurrentThreadId numbers); false otherwise, or when
// that queue already holds 10000 messages nobody has read.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Posts to the queue of the thread that owns the window (the resolver's answer, false when it
// answers 0); to the calling thread's queue without a resolver or for a null window.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Reads the calling thread's queue: posted messages first in posting order, then WM_QUIT when it
// was requested, then one WM_TIMER per due timer. filter null: every message; (HWND)-1: only those
// without a window; otherwise that window's. min = max = 0: every number, else min..max inclusive;
// WM_QUIT passes any range.
BOOL PeekMessage(MSG* msg, HWND filter, UINT min, UINT max, UINT removeFlags);
// Waits for a message and removes it; false when it is WM_QUIT.
BOOL GetMessage(MSG* msg, HWND filter, UINT min, UINT max);
// WM_TIMER carrying a timer procedure calls it; other messages for a window go to the window
// dispatcher. Messages without a window and without a procedure do nothing.
LRESULT DispatchMessage(const MSG* msg);

// Timers of the calling thread. Elapse times below 10 ms count as 10 ms. A timer that falls due
// again before its WM_TIMER was read still yields one message.
using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
// With a window: the timer (window, id), replaced when it exists; answers id (1 for id 0). Without
// one: id names an existing windowless timer of the thread to replace; otherwise a fresh id,
// unique in the process, is made and answered.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// For tests: while held, the calling thread's timers run on a clock of their own that only
// AdvanceThreadTimerClock moves, so they fall due exactly; waiting for a message then waits for
// posts only. Released, each timer keeps on the real clock what it had left.
void HoldThreadTimerClock(bool hold);
void AdvanceThreadTimerClock(DWORD ms);

// Hooks of the window layer.
void SetWindowThreadResolver(DWORD (*resolver)(HWND hwnd));
void SetWindowDispatcher(LRESULT (*dispatcher)(const MSG& msg));
