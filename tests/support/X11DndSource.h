#pragma once
// Another X client dragging something over a window, as a file manager does: it owns
// XdndSelection with the given types and data, sends the XDND messages to a window, answers the
// conversions (large data in INCR pieces) and collects the Status and Finished replies. It runs
// on a thread of its own (X11PeerClient), since the window's side waits for the data inside its
// event handling. Header-only; $DISPLAY names the server.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "support/X11PeerClient.h"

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

class X11DndSource : public X11PeerClient {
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

    X11DndSource() : X11PeerClient(nullptr) { Start(); }
    ~X11DndSource() override { Stop(); }

    // What the drag carries; more than three types are listed in XdndTypeList.
    void SetOffers(std::vector<Offer> offers) {
        Run([this, offers = std::move(offers)] {
            m_offers = offers;
            std::vector<Atom> types;
            for (const Offer& offer : m_offers) types.push_back(Intern(offer.type));
            XChangeProperty(m_display, m_window, Intern("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(types.data()), int(types.size()));
            XSetSelectionOwner(m_display, Intern("XdndSelection"), m_window, CurrentTime);
        });
    }
    // The conversions are never answered, as by a source that hangs.
    void SetSilent(bool silent) { m_silent = silent; }
    // Data up to this size goes in one property, larger data by INCR.
    void SetLargestWhole(std::size_t size) { m_largestWhole = size; }
    // INCR pieces of this size (kIncrPiece by default), going round the data without end when endless.
    void SetIncrPieces(std::size_t size, bool endless) {
        m_incrPiece = size;
        m_endless = endless;
    }

    void Enter(unsigned long target, int version = 5) {
        Run([=, this] {
            long l[5] = {long(m_window), long(version) << 24, 0, 0, 0};
            if (m_offers.size() > 3) l[1] |= 1;
            for (std::size_t i = 0; i < m_offers.size() && i < 3; ++i) l[2 + i] = long(Intern(m_offers[i].type));
            Send(target, "XdndEnter", l);
        });
    }
    void Position(unsigned long target, int rootX, int rootY, unsigned long time = CurrentTime) {
        Run([=, this] {
            const long l[5] = {long(m_window), 0, long((unsigned(rootX) << 16) | unsigned(rootY & 0xFFFF)), long(time),
                               long(Intern("XdndActionCopy"))};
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
            if (XGetWindowProperty(m_display, window, Intern("XdndAware"), 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                                   &value) == Success &&
                value && format == 32 && count == 1)
                version = *reinterpret_cast<const long*>(value);
            if (value) XFree(value);
        });
        return version;
    }

private:
    // Runs on the source's thread and waits for it.
    void Run(std::function<void()> work) {
        if (IsOpen()) Call<void>(std::move(work));
    }

    void Send(unsigned long target, const char* type, const long (&l)[5]) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = Intern(type);
        event.xclient.format = 32;
        for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = l[i];
        XSendEvent(m_display, target, False, NoEventMask, &event);
        XFlush(m_display);
    }

    void Handle(XEvent& event) override {
        if (event.type == ClientMessage && event.xclient.window == m_window) {
            const Atom type = event.xclient.message_type;
            const bool status = type == Intern("XdndStatus"), finished = type == Intern("XdndFinished");
            if (!status && !finished) return;
            const Atom action = Atom(event.xclient.data.l[status ? 4 : 2]);
            Reply reply{(event.xclient.data.l[1] & 1) != 0, NameOf(action)};
            std::lock_guard lock(m_mutex);
            (status ? m_statuses : m_finishes).push_back(reply);
        } else if (event.type == SelectionRequest) {
            Answer(event.xselectionrequest);
        } else if (event.type == PropertyNotify) {
            m_answer.Continue(m_display, event.xproperty);
        }
    }

    void Answer(const XSelectionRequestEvent& request) {
        const std::string target = NameOf(request.target);
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(target);
        }
        if (m_silent) return;
        const Offer* offer = nullptr;
        for (const Offer& o : m_offers)
            if (!offer && o.type == target) offer = &o;
        m_answer.Send(m_display, request, offer ? &offer->data : nullptr, offer && offer->data.size() > m_largestWhole,
                      m_incrPiece, m_endless);
    }

    std::atomic<bool> m_silent{false};
    std::atomic<std::size_t> m_largestWhole{kIncrPiece};
    std::atomic<std::size_t> m_incrPiece{kIncrPiece};
    std::atomic<bool> m_endless{false};
    std::mutex m_mutex;
    std::vector<Reply> m_statuses, m_finishes;
    std::vector<std::string> m_requests;
    // Only the source's thread touches these.
    std::vector<Offer> m_offers;
    SelectionAnswer m_answer;
};

}  // namespace qm::test
