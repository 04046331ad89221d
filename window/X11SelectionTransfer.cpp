#include "window/X11SelectionTransfer.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "window/X11Display.h"

namespace {

using Clock = std::chrono::steady_clock;

// XGetWindowProperty reads in pieces of this many 32-bit units.
constexpr long kReadPieceUnits = 1L << 20;

struct WaitFilter {
    const std::function<bool(const XEvent&)>* wanted;
    const SelectionTraffic* traffic;
};

// Xlib holds the connection locked while it runs this: it may only look at the event.
Bool IsAwaitedOrTraffic(Display*, XEvent* event, XPointer argument) {
    const auto* filter = reinterpret_cast<const WaitFilter*>(argument);
    return (*filter->wanted)(*event) || (filter->traffic && filter->traffic->isTraffic(*event));
}

enum class Taken { Whole, Missing, TooLarge };

// Reads and deletes a property of the requestor; Missing when it does not exist or the connection
// broke, TooLarge (left unread) when it holds more than maxBytes.
Taken TakeProperty(X11Display& x11, Window window, Atom property, std::size_t maxBytes, SelectionData& data) {
    data.bytes.clear();
    {
        Display* display = x11.GetConnection();
        if (!display) return Taken::Missing;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* items = nullptr;
        // Its size first, so that no more than the cap is ever fetched.
        const int status =
            XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &items);
        if (items) XFree(items);
        if (status != Success || !x11.GetConnection() || type == None) return Taken::Missing;
        // Left in place: deleting a piece of an INCR transfer would ask its owner for the next.
        if (after > maxBytes) return Taken::TooLarge;
    }
    long offset = 0;
    for (;;) {
        Display* display = x11.GetConnection();
        if (!display) return Taken::Missing;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* items = nullptr;
        // Deleted with the read that reaches its end.
        const int status = XGetWindowProperty(display, window, property, offset, kReadPieceUnits, True, AnyPropertyType, &type,
                                              &format, &count, &after, &items);
        if (status != Success || !x11.GetConnection() || type == None) {
            if (items) XFree(items);
            return Taken::Missing;
        }
        const std::size_t itemSize = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
        if (items) data.bytes.insert(data.bytes.end(), items, items + count * itemSize);
        if (items) XFree(items);
        data.type = type;
        data.format = format;
        if (after == 0) return Taken::Whole;
        offset += long(count * std::size_t(format) / 32);
    }
}

SelectionData::Outcome OutcomeOf(SelectionWaitResult result) {
    switch (result) {
        case SelectionWaitResult::TimedOut: return SelectionData::Outcome::TimedOut;
        case SelectionWaitResult::Abandoned: return SelectionData::Outcome::Abandoned;
        default: return SelectionData::Outcome::Failed;
    }
}

}  // namespace

SelectionWaitResult WaitForSelectionEvent(X11Display& x11, Clock::time_point deadline,
                                          const std::function<bool(const XEvent&)>& wanted, const SelectionTraffic* traffic,
                                          XEvent& event) {
    WaitFilter filter{&wanted, traffic};
    for (;;) {
        Display* display = x11.GetConnection();
        if (!display) return SelectionWaitResult::Failed;
        const bool taken = XCheckIfEvent(display, &event, &IsAwaitedOrTraffic, reinterpret_cast<XPointer>(&filter));
        if (!x11.GetConnection()) return SelectionWaitResult::Failed;
        if (taken) {
            if (wanted(event)) return SelectionWaitResult::Got;
            traffic->serve(event);
            if (!x11.GetConnection()) return SelectionWaitResult::Failed;
            if (traffic->abandoned && traffic->abandoned()) return SelectionWaitResult::Abandoned;
        }
        if (traffic && traffic->tick) {
            traffic->tick();
            if (!x11.GetConnection()) return SelectionWaitResult::Failed;
        }
        // Checked after every event served too, so a stream of traffic cannot stretch the wait.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return SelectionWaitResult::TimedOut;
        if (taken) continue;
        if (traffic && traffic->tick) left = std::min(left, kSelectionTick);
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        if (::poll(&descriptor, 1, int(left.count())) < 0 && errno != EINTR) return SelectionWaitResult::Failed;
        if (descriptor.revents & (POLLERR | POLLHUP | POLLNVAL)) return SelectionWaitResult::Failed;
    }
}

SelectionData ReadSelection(X11Display& x11, const SelectionRead& read) {
    using Outcome = SelectionData::Outcome;
    SelectionData result;
    Display* display = x11.GetConnection();
    if (!display) return result;
    // Interned once per connection; Xlib answers later calls from its cache.
    const Atom property = XInternAtom(display, "_QUILLMERE_SELECTION", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    // The read's own events: the answer, and every change of its property (the owner's writes, our
    // deletes), so none is left queued to be taken for a later piece.
    const std::function<bool(const XEvent&)> isOfTheRead = [&](const XEvent& e) {
        if (e.type == SelectionNotify)
            return e.xselection.requestor == read.requestor && e.xselection.selection == read.selection &&
                   e.xselection.target == read.target;
        return e.type == PropertyNotify && e.xproperty.window == read.requestor && e.xproperty.atom == property;
    };
    XDeleteProperty(display, read.requestor, property);
    XConvertSelection(display, read.selection, read.target, property, read.requestor, read.time);
    XFlush(display);

    XEvent event;
    const auto pieceDeadline = [&read] {
        const Clock::time_point now = Clock::now();
        return read.deadline - now < read.wait ? read.deadline : now + read.wait;
    };
    Clock::time_point deadline = pieceDeadline();
    do {
        const SelectionWaitResult waited = WaitForSelectionEvent(x11, deadline, isOfTheRead, read.traffic, event);
        if (waited != SelectionWaitResult::Got) {
            result.outcome = OutcomeOf(waited);
            return result;
        }
    } while (event.type != SelectionNotify);
    if (event.xselection.property == None) {
        result.outcome = Outcome::Refused;
        return result;
    }
    switch (TakeProperty(x11, read.requestor, property, read.maxBytes, result)) {
        case Taken::Whole: break;
        case Taken::TooLarge: result.outcome = Outcome::TooLarge; return result;
        case Taken::Missing: result.outcome = x11.GetConnection() ? Outcome::Refused : Outcome::Failed; return result;
    }
    if (result.type != incr) {
        result.outcome = Outcome::Got;
        return result;
    }

    // Taking the announcement deleted it, which asks the owner for the first piece; a second
    // delete could take that piece unread.
    result.incremental = true;
    result.bytes.clear();
    for (;;) {
        deadline = pieceDeadline();
        do {
            const SelectionWaitResult waited = WaitForSelectionEvent(x11, deadline, isOfTheRead, read.traffic, event);
            if (waited != SelectionWaitResult::Got) {
                result.outcome = OutcomeOf(waited);
                result.bytes.clear();
                return result;
            }
        } while (event.type != PropertyNotify || event.xproperty.state != PropertyNewValue);
        SelectionData piece;
        const Taken taken = TakeProperty(x11, read.requestor, property, read.maxBytes - result.bytes.size(), piece);
        if (taken == Taken::TooLarge) {
            // Nothing more is asked for: the owner waits for a delete that does not come.
            result.outcome = Outcome::TooLarge;
            result.bytes.clear();
            return result;
        }
        if (taken == Taken::Missing) {
            if (x11.GetConnection()) continue;
            result.outcome = Outcome::Failed;
            result.bytes.clear();
            return result;
        }
        // A piece of nothing ends the transfer.
        if (piece.bytes.empty()) {
            result.type = piece.type;
            result.format = piece.format;
            result.outcome = Outcome::Got;
            return result;
        }
        result.bytes.insert(result.bytes.end(), piece.bytes.begin(), piece.bytes.end());
    }
}
