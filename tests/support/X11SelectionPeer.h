#pragma once
// The other side of the CLIPBOARD selection in the X11 tests: a second Xlib client with a window
// of its own, pumping its connection on a thread of its own so it answers while the test waits in
// our clipboard, and reads while the test pumps our windows. It can own CLIPBOARD with given
// targets (answering in INCR pieces of a given size, or never answering at all), read CLIPBOARD
// as a target, and send a request straight to a window that may own nothing.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {

class X11SelectionPeer {
public:
    struct Reply {
        bool answered = false;   // a SelectionNotify came in time
        bool converted = false;  // and named a property: the owner had the target
        bool incremental = false;
        std::string type;
        std::string data;          // format 8 bytes
        std::vector<std::string> atoms;  // format 32 ATOM lists, by name
    };
    enum class Answering { Whole, InPieces, Never };

    explicit X11SelectionPeer(const std::string& displayName) {
        m_display = XOpenDisplay(displayName.c_str());
        if (!m_display) return;
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask,
                                 &attributes);
        m_clipboard = Intern("CLIPBOARD");
        m_targets = Intern("TARGETS");
        m_incr = Intern("INCR");
        m_property = Intern("PEER_SELECTION");
        XSync(m_display, False);
        m_thread = std::thread([this] { Run(); });
    }
    ~X11SelectionPeer() {
        if (!m_display) return;
        m_stop = true;
        m_thread.join();
        XCloseDisplay(m_display);
    }
    X11SelectionPeer(const X11SelectionPeer&) = delete;
    X11SelectionPeer& operator=(const X11SelectionPeer&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    unsigned long Window() const { return m_window; }
    // Requests for CLIPBOARD that reached the peer.
    int RequestsSeen() const { return m_requestsSeen; }

    // Takes CLIPBOARD offering these targets with their data (TARGETS is added); pieces of
    // pieceSize bytes when answering in pieces.
    bool Own(std::map<std::string, std::string> offers, Answering answering = Answering::Whole, std::size_t pieceSize = 1000) {
        return Call<bool>([&, offers = std::move(offers)]() mutable {
            m_offers.clear();
            for (auto& [target, data] : offers) m_offers[Intern(target.c_str())] = data;
            m_answering = answering;
            m_pieceSize = pieceSize;
            XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
            return XGetSelectionOwner(m_display, m_clipboard) == m_window;
        });
    }
    bool Owns() const { return m_owns; }

    // Reads CLIPBOARD as the target; the future is ready when the answer (INCR pieces included)
    // came or the time ran out.
    std::future<Reply> Read(const std::string& target, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
        return Ask(target, timeout, 0);
    }
    // Sends a request for CLIPBOARD as the target straight to the window, as a requestor that
    // thinks it the owner would.
    std::future<Reply> RequestFrom(unsigned long owner, const std::string& target,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(1)) {
        return Ask(target, timeout, owner);
    }

private:
    struct Outgoing {
        ::Window requestor;
        Atom property;
        Atom type;
        std::string data;
        std::size_t sent;
    };
    struct Reading {
        Atom target = None;
        std::chrono::steady_clock::time_point deadline;
        std::promise<Reply> promise;
        Reply reply;
        bool incremental = false;
    };

    Atom Intern(const char* name) { return XInternAtom(m_display, name, False); }
    std::string NameOf(Atom atom) {
        char* name = XGetAtomName(m_display, atom);
        std::string text = name ? name : "";
        if (name) XFree(name);
        return text;
    }

    template <typename T>
    T Call(std::function<T()> work) {
        std::packaged_task<T()> task(std::move(work));
        std::future<T> result = task.get_future();
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back([&task] { task(); });
        }
        return result.get();
    }

    std::future<Reply> Ask(const std::string& target, std::chrono::milliseconds timeout, unsigned long owner) {
        auto reading = std::make_shared<Reading>();
        std::future<Reply> result = reading->promise.get_future();
        std::lock_guard lock(m_mutex);
        m_tasks.push_back([this, reading, target, timeout, owner] {
            reading->target = Intern(target.c_str());
            reading->deadline = std::chrono::steady_clock::now() + timeout;
            XDeleteProperty(m_display, m_window, m_property);
            if (owner) {
                XEvent request{};
                request.xselectionrequest.type = SelectionRequest;
                request.xselectionrequest.owner = owner;
                request.xselectionrequest.requestor = m_window;
                request.xselectionrequest.selection = m_clipboard;
                request.xselectionrequest.target = reading->target;
                request.xselectionrequest.property = m_property;
                request.xselectionrequest.time = CurrentTime;
                XSendEvent(m_display, owner, False, NoEventMask, &request);
            } else {
                XConvertSelection(m_display, m_clipboard, reading->target, m_property, m_window, CurrentTime);
            }
            XFlush(m_display);
            m_reading = reading;
        });
        return result;
    }

    void Finish() {
        m_reading->promise.set_value(m_reading->reply);
        m_reading.reset();
    }

    // Reads and deletes the peer's property; false when it is not there.
    bool TakeProperty(Atom& type, std::string& bytes, std::vector<std::string>& atoms) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* items = nullptr;
        if (XGetWindowProperty(m_display, m_window, m_property, 0, 1L << 26, True, AnyPropertyType, &actualType, &format, &count,
                               &after, &items) != Success ||
            actualType == None) {
            if (items) XFree(items);
            return false;
        }
        type = actualType;
        bytes.clear();
        atoms.clear();
        if (format == 8) bytes.assign(reinterpret_cast<char*>(items), count);
        if (format == 32 && actualType == XA_ATOM)
            for (unsigned long i = 0; i < count; ++i) atoms.push_back(NameOf(Atom(reinterpret_cast<long*>(items)[i])));
        if (items) XFree(items);
        return true;
    }

    void Handle(XEvent& event) {
        switch (event.type) {
            case SelectionClear:
                if (event.xselectionclear.selection == m_clipboard) m_owns = false;
                break;
            case SelectionRequest: Serve(event.xselectionrequest); break;
            case SelectionNotify: {
                if (!m_reading || event.xselection.target != m_reading->target) break;
                Reply& reply = m_reading->reply;
                reply.answered = true;
                if (event.xselection.property == None) {
                    Finish();
                    break;
                }
                Atom type = None;
                if (!TakeProperty(type, reply.data, reply.atoms)) {
                    Finish();
                    break;
                }
                reply.converted = true;
                if (type == m_incr) {
                    // The deletion just made asks for the first piece.
                    reply.incremental = true;
                    reply.data.clear();
                    m_reading->incremental = true;
                    break;
                }
                reply.type = NameOf(type);
                Finish();
                break;
            }
            case PropertyNotify: {
                const XPropertyEvent& change = event.xproperty;
                if (change.window == m_window) {
                    if (!m_reading || !m_reading->incremental || change.atom != m_property || change.state != PropertyNewValue) break;
                    Atom type = None;
                    std::string piece;
                    std::vector<std::string> atoms;
                    if (!TakeProperty(type, piece, atoms)) break;
                    if (piece.empty()) {
                        m_reading->reply.type = NameOf(type);
                        Finish();
                    } else {
                        m_reading->reply.data += piece;
                    }
                    break;
                }
                for (auto it = m_outgoing.begin(); it != m_outgoing.end(); ++it) {
                    if (it->requestor != change.window || it->property != change.atom || change.state != PropertyDelete) continue;
                    const std::size_t length = std::min(m_pieceSize, it->data.size() - it->sent);
                    XChangeProperty(m_display, it->requestor, it->property, it->type, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(it->data.data() + it->sent), int(length));
                    it->sent += length;
                    if (length == 0) m_outgoing.erase(it);
                    XFlush(m_display);
                    break;
                }
                break;
            }
            default: break;
        }
    }

    void Serve(const XSelectionRequestEvent& request) {
        if (request.selection != m_clipboard) return;
        ++m_requestsSeen;
        if (m_answering == Answering::Never) return;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        if (request.target == m_targets) {
            std::vector<long> list{long(m_targets)};
            for (auto& [atom, data] : m_offers) list.push_back(long(atom));
            XChangeProperty(m_display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
            reply.xselection.property = request.property;
        } else if (auto found = m_offers.find(request.target); found != m_offers.end()) {
            if (m_answering == Answering::InPieces) {
                XSelectInput(m_display, request.requestor, PropertyChangeMask);
                const long size = long(found->second.size());
                XChangeProperty(m_display, request.requestor, request.property, m_incr, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&size), 1);
                m_outgoing.push_back(Outgoing{request.requestor, request.property, request.target, found->second, 0});
            } else {
                XChangeProperty(m_display, request.requestor, request.property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(found->second.data()), int(found->second.size()));
            }
            reply.xselection.property = request.property;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    void Run() {
        while (!m_stop) {
            std::vector<std::function<void()>> tasks;
            {
                std::lock_guard lock(m_mutex);
                tasks.swap(m_tasks);
            }
            for (auto& task : tasks) task();
            if (m_reading && std::chrono::steady_clock::now() > m_reading->deadline) Finish();
            m_owns = XGetSelectionOwner(m_display, m_clipboard) == m_window;
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                Handle(event);
            }
            pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&descriptor, 1, 5);
        }
        if (m_reading) Finish();
    }

    Display* m_display = nullptr;
    ::Window m_window = 0;
    Atom m_clipboard = None, m_targets = None, m_incr = None, m_property = None;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_owns{false};
    std::atomic<int> m_requestsSeen{0};
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
    // Used on the peer's thread only.
    std::map<Atom, std::string> m_offers;
    Answering m_answering = Answering::Whole;
    std::size_t m_pieceSize = 1000;
    std::vector<Outgoing> m_outgoing;
    std::shared_ptr<Reading> m_reading;
};

}  // namespace qm::test
