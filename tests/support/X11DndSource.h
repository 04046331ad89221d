#pragma once
// Another X client dragging something over a window, as a file manager does: it owns
// XdndSelection with the given types and data, sends the XDND messages to a window, answers the
// conversions (large data in INCR pieces) and collects the Status and Finished replies. It runs
// on a thread of its own, since the window's side waits for the data inside its event handling.
// Header-only; $DISPLAY names the server.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {

// A text/uri-list of local files, as file managers write it: "file://" URIs with every byte
// outside the unreserved ones and '/' percent-escaped, CR LF after each.
inline std::string FileUriList(const std::vector<std::string>& paths) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string list;
    for (const std::string& path : paths) {
        list += "file://";
        for (const unsigned char c : path) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' ||
                c == '.' || c == '~') {
                list.push_back(char(c));
            } else {
                list += '%';
                list.push_back(kHex[c >> 4]);
                list.push_back(kHex[c & 15]);
            }
        }
        list += "\r\n";
    }
    return list;
}

class X11DndSource {
public:
    struct Offer {
        std::string type;
        std::string data;
    };
    // XdndStatus or XdndFinished: accepted, and the action's atom name ("" for None).
    struct Reply {
        bool accepted = false;
        std::string action;
    };
    // INCR pieces are this large; by default so is the largest data sent in one property.
    static constexpr std::size_t kIncrPiece = 64 * 1024;

    X11DndSource() {
        m_display = XOpenDisplay(nullptr);
        if (!m_display) return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_thread = std::thread([this] { Loop(); });
    }
    ~X11DndSource() {
        if (!m_display) return;
        m_stop = true;
        m_thread.join();
        XCloseDisplay(m_display);
    }
    X11DndSource(const X11DndSource&) = delete;
    X11DndSource& operator=(const X11DndSource&) = delete;

    bool IsOpen() const { return m_display != nullptr; }

    // What the drag carries; more than three types are listed in XdndTypeList.
    void SetOffers(std::vector<Offer> offers) {
        Run([this, offers = std::move(offers)] {
            m_offers = offers;
            std::vector<Atom> types;
            for (const Offer& offer : m_offers) types.push_back(AtomOf(offer.type));
            XChangeProperty(m_display, m_window, AtomOf("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
            XSetSelectionOwner(m_display, AtomOf("XdndSelection"), m_window, CurrentTime);
        });
    }
    // The conversions are never answered, as by a source that hangs.
    void SetSilent(bool silent) { m_silent = silent; }
    // Data up to this size goes in one property, larger data by INCR.
    void SetLargestWhole(std::size_t size) { m_largestWhole = size; }

    void Enter(unsigned long target, int version = 5) {
        Run([=, this] {
            long l[5] = {long(m_window), long(version) << 24, 0, 0, 0};
            if (m_offers.size() > 3) l[1] |= 1;
            for (std::size_t i = 0; i < m_offers.size() && i < 3; ++i) l[2 + i] = long(AtomOf(m_offers[i].type));
            Send(target, "XdndEnter", l);
        });
    }
    void Position(unsigned long target, int rootX, int rootY, unsigned long time = CurrentTime) {
        Run([=, this] {
            const long l[5] = {long(m_window), 0, long((unsigned(rootX) << 16) | unsigned(rootY & 0xFFFF)), long(time),
                               long(AtomOf("XdndActionCopy"))};
            Send(target, "XdndPosition", l);
        });
    }
    void Drop(unsigned long target, unsigned long time = CurrentTime) {
        Run([=, this] {
            const long l[5] = {long(m_window), 0, long(time), 0, 0};
            Send(target, "XdndDrop", l);
        });
    }
    void Leave(unsigned long target) {
        Run([=, this] {
            const long l[5] = {long(m_window), 0, 0, 0, 0};
            Send(target, "XdndLeave", l);
        });
    }
    // The source's window goes, as when its program ends in the middle of a drag.
    void Vanish() {
        Run([this] {
            XDestroyWindow(m_display, m_window);
            XSync(m_display, False);
        });
    }

    std::vector<Reply> Statuses() {
        std::lock_guard lock(m_mutex);
        return m_statuses;
    }
    std::vector<Reply> Finishes() {
        std::lock_guard lock(m_mutex);
        return m_finishes;
    }
    // The conversion requests the source has seen, by target name.
    std::vector<std::string> Requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    // The XdndAware version on a window; 0 without the property.
    long AwareVersionOf(unsigned long window) {
        long version = 0;
        Run([&] {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(m_display, window, AtomOf("XdndAware"), 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                                   &value) == Success &&
                value && format == 32 && count == 1)
                version = *reinterpret_cast<const long*>(value);
            if (value) XFree(value);
        });
        return version;
    }

private:
    struct IncrTransfer {
        Window requestor;
        Atom property;
        Atom type;
        std::string data;
        std::size_t offset = 0;
        bool done = false;
    };

    // Runs on the source's thread and waits for it.
    void Run(std::function<void()> work) {
        if (!m_display) return;
        std::packaged_task<void()> task(std::move(work));
        std::future<void> done = task.get_future();
        {
            std::lock_guard lock(m_mutex);
            m_work.push_back(std::move(task));
        }
        done.get();
    }

    Atom AtomOf(const std::string& name) { return XInternAtom(m_display, name.c_str(), False); }

    void Send(unsigned long target, const char* type, const long (&l)[5]) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = AtomOf(type);
        event.xclient.format = 32;
        for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = l[i];
        XSendEvent(m_display, target, False, NoEventMask, &event);
        XFlush(m_display);
    }

    void Loop() {
        while (!m_stop) {
            std::vector<std::packaged_task<void()>> work;
            {
                std::lock_guard lock(m_mutex);
                work.swap(m_work);
            }
            for (auto& task : work) task();
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                Handle(event);
            }
            pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&descriptor, 1, 2);
        }
    }

    void Handle(XEvent& event) {
        if (event.type == ClientMessage && event.xclient.window == m_window) {
            const Atom type = event.xclient.message_type;
            const bool status = type == AtomOf("XdndStatus"), finished = type == AtomOf("XdndFinished");
            if (!status && !finished) return;
            const Atom action = Atom(event.xclient.data.l[status ? 4 : 2]);
            Reply reply{(event.xclient.data.l[1] & 1) != 0, NameOf(action)};
            std::lock_guard lock(m_mutex);
            (status ? m_statuses : m_finishes).push_back(reply);
        } else if (event.type == SelectionRequest) {
            Answer(event.xselectionrequest);
        } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
            for (IncrTransfer& t : m_incr)
                if (!t.done && t.requestor == event.xproperty.window && t.property == event.xproperty.atom) {
                    const std::size_t size = std::min(kIncrPiece, t.data.size() - t.offset);
                    XChangeProperty(m_display, t.requestor, t.property, t.type, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(t.data.data() + t.offset), int(size));
                    t.offset += size;
                    t.done = size == 0;
                    XFlush(m_display);
                }
        }
    }

    std::string NameOf(Atom atom) {
        if (atom == None) return std::string();
        char* name = XGetAtomName(m_display, atom);
        std::string text = name ? name : "";
        if (name) XFree(name);
        return text;
    }

    void Answer(const XSelectionRequestEvent& request) {
        const std::string target = NameOf(request.target);
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(target);
        }
        if (m_silent) return;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        const Atom property = request.property != None ? request.property : request.target;
        for (const Offer& offer : m_offers) {
            if (offer.type != target) continue;
            if (offer.data.size() > m_largestWhole) {
                XSelectInput(m_display, request.requestor, PropertyChangeMask);
                const long size = long(offer.data.size());
                XChangeProperty(m_display, request.requestor, property, AtomOf("INCR"), 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
                m_incr.push_back(IncrTransfer{request.requestor, property, request.target, offer.data});
            } else {
                XChangeProperty(m_display, request.requestor, property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offer.data.data()), int(offer.data.size()));
            }
            reply.xselection.property = property;
            break;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_silent{false};
    std::atomic<std::size_t> m_largestWhole{kIncrPiece};
    std::mutex m_mutex;
    std::vector<std::packaged_task<void()>> m_work;
    std::vector<Reply> m_statuses, m_finishes;
    std::vector<std::string> m_requests;
    // Only the source's thread touches these.
    std::vector<Offer> m_offers;
    std::vector<IncrTransfer> m_incr;
};

}  // namespace qm::test
