#pragma once
// The other X client of the X11 tests: its own connection and 1 x 1 window, pumped on a thread of
// its own, so it answers while our side waits inside its event handling and acts while the test
// pumps our windows. Subclasses handle the events; work for the client's thread goes through Call
// and Post. Also the owner's side of a selection transfer (SelectionAnswer), which the clipboard
// peer and the drag source share. Header-only.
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

class X11PeerClient {
public:
    X11PeerClient(const X11PeerClient&) = delete;
    X11PeerClient& operator=(const X11PeerClient&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    unsigned long Window() const { return m_window; }

protected:
    // A null display name: $DISPLAY. The window reports its property changes.
    explicit X11PeerClient(const char* displayName) {
        m_display = XOpenDisplay(displayName);
        if (!m_display) return;
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask,
                                 &attributes);
        XSync(m_display, False);
    }
    virtual ~X11PeerClient() {
        Stop();
        if (m_display) XCloseDisplay(m_display);
    }
    // The subclass starts the thread once it is built and stops it before its own members go.
    void Start() {
        if (m_display) m_thread = std::thread([this] { Loop(); });
    }
    void Stop() {
        if (!m_thread.joinable()) return;
        m_stop = true;
        m_thread.join();
    }

    // On the client's thread: every event, and a look round before the events of each turn.
    virtual void Handle(XEvent& event) = 0;
    virtual void Tick() {}

    // Runs the work on the client's thread and waits for its answer.
    template <typename T>
    T Call(std::function<T()> work) {
        std::packaged_task<T()> task(std::move(work));
        std::future<T> result = task.get_future();
        Post([&task] { task(); });
        return result.get();
    }
    void Post(std::function<void()> work) {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(work));
    }

    Atom Intern(const std::string& name) { return XInternAtom(m_display, name.c_str(), False); }
    std::string NameOf(Atom atom) {
        if (atom == None) return std::string();
        char* name = XGetAtomName(m_display, atom);
        std::string text = name ? name : "";
        if (name) XFree(name);
        return text;
    }

    Display* m_display = nullptr;
    ::Window m_window = 0;

private:
    void Loop() {
        while (!m_stop) {
            std::vector<std::function<void()>> tasks;
            {
                std::lock_guard lock(m_mutex);
                tasks.swap(m_tasks);
            }
            for (auto& task : tasks) task();
            Tick();
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                Handle(event);
            }
            pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&descriptor, 1, 2);
        }
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

// The owner's side of conversions on the client's thread: data put whole into the requestor's
// property, or announced as INCR and sent a piece per deletion of that property.
class SelectionAnswer {
public:
    // Answers the request with the data (null: refused), in pieces of pieceSize when incremental;
    // endless, the pieces go round the data without end, as a hostile owner sends them.
    void Send(Display* display, const XSelectionRequestEvent& request, const std::string* data, bool incremental,
              std::size_t pieceSize, bool endless = false) {
        const Atom property = PropertyOf(request);
        if (data && incremental) {
            XSelectInput(display, request.requestor, PropertyChangeMask);
            const long size = long(data->size());
            XChangeProperty(display, request.requestor, property, XInternAtom(display, "INCR", False), 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            m_outgoing.push_back(Outgoing{request.requestor, property, request.target, *data, 0, pieceSize, endless});
        } else if (data) {
            // In parts, so that a property may be larger than the server's largest request.
            constexpr std::size_t kPart = std::size_t(4) << 20;
            std::size_t at = 0;
            do {
                const std::size_t length = std::min(kPart, data->size() - at);
                XChangeProperty(display, request.requestor, property, request.target, 8, at ? PropModeAppend : PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data->data() + at), int(length));
                at += length;
            } while (at < data->size());
        }
        Reply(display, request, data ? property : None);
    }
    // Answers with a list of atoms (TARGETS).
    void SendAtoms(Display* display, const XSelectionRequestEvent& request, const std::vector<long>& atoms) {
        const Atom property = PropertyOf(request);
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
        Reply(display, request, property);
    }
    // The next piece when the requestor took the last one; true when the event was a transfer's.
    bool Continue(Display* display, const XPropertyEvent& change) {
        if (change.state != PropertyDelete) return false;
        for (auto it = m_outgoing.begin(); it != m_outgoing.end(); ++it) {
            if (it->requestor != change.window || it->property != change.atom) continue;
            if (it->endless && it->sent == it->data.size()) it->sent = 0;
            const std::size_t length = std::min(it->pieceSize, it->data.size() - it->sent);
            XChangeProperty(display, it->requestor, it->property, it->type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(it->data.data() + it->sent), int(length));
            it->sent += length;
            // The piece of no bytes ends the transfer.
            if (length == 0) m_outgoing.erase(it);
            XFlush(display);
            return true;
        }
        return false;
    }

private:
    // A requestor of the oldest kind names no property: the target is the property then.
    static Atom PropertyOf(const XSelectionRequestEvent& request) {
        return request.property != None ? request.property : request.target;
    }
    static void Reply(Display* display, const XSelectionRequestEvent& request, Atom property) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = property;
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }

    struct Outgoing {
        ::Window requestor;
        Atom property;
        Atom type;
        std::string data;
        std::size_t sent;
        std::size_t pieceSize;
        bool endless;
    };
    std::vector<Outgoing> m_outgoing;
};

}  // namespace qm::test
