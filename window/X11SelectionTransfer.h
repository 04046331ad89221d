#pragma once
// Reading a selection from its owner on the X11 back end's connection, for the clipboard and the
// drag and drop: the conversion into a property of a window of ours, read in pieces so a large
// property comes whole, INCR transfers included. A wait takes only the read's events (and the
// caller's own selection traffic) off the queue; every other event stays queued for PumpEvents.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class X11Display;

// Selection events of the caller's own that a wait serves as they come, since the other side may
// be waiting on us meanwhile (another client asking for a selection we own).
struct SelectionTraffic {
    // Runs while Xlib holds the connection locked: it may only look at the event.
    std::function<bool(const XEvent&)> isTraffic;
    std::function<void(XEvent&)> serve;
    // Asked after each event served; true ends the wait at once (may be empty).
    std::function<bool()> abandoned;
    // Runs at least every kSelectionTick while the wait goes on (may be empty).
    std::function<void()> tick;
};

constexpr std::chrono::milliseconds kSelectionTick{10};

enum class SelectionWaitResult { Got, TimedOut, Abandoned, Failed };

// Takes the first event `wanted` picks (it only looks, as isTraffic) off the connection, waiting
// until the deadline and serving the traffic (may be null) meanwhile. Failed when the connection
// breaks; Abandoned when the traffic says so.
SelectionWaitResult WaitForSelectionEvent(X11Display& x11, std::chrono::steady_clock::time_point deadline,
                                          const std::function<bool(const XEvent&)>& wanted, const SelectionTraffic* traffic,
                                          XEvent& event);

struct SelectionRead {
    Window requestor = 0;  // a window of ours that selects PropertyChangeMask
    Atom selection = None;
    Atom target = None;
    Time time = CurrentTime;
    // For the owner's answer, and for each piece of an INCR transfer.
    std::chrono::milliseconds wait{};
    // The whole transfer ends by then, and holds at most maxBytes.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    std::size_t maxBytes = SIZE_MAX;
    const SelectionTraffic* traffic = nullptr;
};

struct SelectionData {
    // Refused: the owner answered None, or left no property; TooLarge: over maxBytes (nothing
    // more is read); Failed: the connection broke.
    enum class Outcome { Got, Refused, TimedOut, TooLarge, Abandoned, Failed };
    Outcome outcome = Outcome::Failed;
    // The owner announced INCR: a time-out was between two pieces.
    bool incremental = false;
    Atom type = None;
    int format = 0;
    // Items of format 32 come as longs, as Xlib hands them.
    std::vector<unsigned char> bytes;
};

SelectionData ReadSelection(X11Display& x11, const SelectionRead& read);
