#include "window/X11SelectionTransfer.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <cerrno>
#include <chrono>

namespace {

struct Transfer {
    Window requestor;
    Atom selection;
    Atom target;
    Atom property;
};

Bool IsTransferEvent(Display*, XEvent* event, XPointer argument) {
    const Transfer& t = *reinterpret_cast<const Transfer*>(argument);
    if (event->type == SelectionNotify)
        return event->xselection.requestor == t.requestor && event->xselection.selection == t.selection &&
               event->xselection.target == t.target;
    if (event->type == PropertyNotify) return event->xproperty.window == t.requestor && event->xproperty.atom == t.property;
    return False;
}

// The next event of the transfer; false when none comes in time or the connection breaks.
bool NextTransferEvent(Display* display, Transfer& transfer, std::chrono::steady_clock::time_point deadline, XEvent& event) {
    for (;;) {
        if (XCheckIfEvent(display, &event, &IsTransferEvent, reinterpret_cast<XPointer>(&transfer))) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        if (::poll(&descriptor, 1, int(left.count()) + 1) < 0 && errno != EINTR) return false;
        if (descriptor.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    }
}

// Takes the property's value (and deletes it); false when it is not 8-bit data.
bool TakeProperty(Display* display, Window window, Atom property, Atom& type, std::vector<unsigned char>& value) {
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* bytes = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &bytes) != Success)
        return false;
    if (bytes) XFree(bytes);
    bytes = nullptr;
    if (XGetWindowProperty(display, window, property, 0, long((after + 3) / 4), True, AnyPropertyType, &type, &format, &count, &after,
                           &bytes) != Success)
        return false;
    const bool ok = type != None && (format == 8 || count == 0);
    if (ok && bytes) value.assign(bytes, bytes + count);
    if (bytes) XFree(bytes);
    return ok;
}

}  // namespace

bool ReadSelection(Display* display, Window requestor, Atom selection, Atom target, Time time, int waitMs,
                   std::vector<unsigned char>& data) {
    using std::chrono::milliseconds;
    data.clear();
    Transfer transfer{requestor, selection, target, XInternAtom(display, "QUILLMERE_TRANSFER", False)};
    const Atom incr = XInternAtom(display, "INCR", False);
    XDeleteProperty(display, requestor, transfer.property);
    XConvertSelection(display, selection, target, transfer.property, requestor, time);
    XFlush(display);
    auto deadline = std::chrono::steady_clock::now() + milliseconds(waitMs);
    XEvent event;
    do {
        if (!NextTransferEvent(display, transfer, deadline, event)) return false;
    } while (event.type != SelectionNotify);
    if (event.xselection.property == None) return false;
    Atom type = None;
    std::vector<unsigned char> piece;
    // Taking an INCR announcement (32-bit) deletes it, which asks for the first piece; a second
    // delete could take that piece before it is read.
    if (!TakeProperty(display, requestor, transfer.property, type, piece)) {
        if (type != incr) return false;
    } else if (type != incr) {
        data = std::move(piece);
        return true;
    }
    XFlush(display);
    for (;;) {
        deadline = std::chrono::steady_clock::now() + milliseconds(waitMs);
        do {
            if (!NextTransferEvent(display, transfer, deadline, event)) {
                data.clear();
                return false;
            }
        } while (event.type != PropertyNotify || event.xproperty.state != PropertyNewValue);
        if (!TakeProperty(display, requestor, transfer.property, type, piece)) {
            data.clear();
            return false;
        }
        XFlush(display);
        // A piece of no bytes ends the transfer.
        if (piece.empty()) return true;
        data.insert(data.end(), piece.begin(), piece.end());
    }
}
