#pragma once
// The other side of the CLIPBOARD selection in the X11 tests, a second client (X11PeerClient) that
// answers while the test waits in our clipboard and reads while the test pumps our windows. It can
// own CLIPBOARD with given
// targets (answering in INCR pieces of a given size, or never answering at all), read CLIPBOARD
// as a target, and send a request straight to a window that may own nothing.
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/X11PeerClient.h"

namespace qm::test {

class X11SelectionPeer : public X11PeerClient {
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

    explicit X11SelectionPeer(const std::string& displayName) : X11PeerClient(displayName.c_str()) {
        if (!IsOpen()) return;
        m_clipboard = Intern("CLIPBOARD");
        m_targets = Intern("TARGETS");
        m_incr = Intern("INCR");
        m_property = Intern("PEER_SELECTION");
        Start();
    }
    ~X11SelectionPeer() override {
        Stop();
        if (m_reading) Finish();
    }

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
    struct Reading {
        Atom target = None;
        std::chrono::steady_clock::time_point deadline;
        std::promise<Reply> promise;
        Reply reply;
        bool incremental = false;
    };

    std::future<Reply> Ask(const std::string& target, std::chrono::milliseconds timeout, unsigned long owner) {
        auto reading = std::make_shared<Reading>();
        std::future<Reply> result = reading->promise.get_future();
        Post([this, reading, target, timeout, owner] {
            reading->target = Intern(target);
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

    void Handle(XEvent& event) override {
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
                m_answer.Continue(m_display, change);
                break;
            }
            default: break;
        }
    }

    void Serve(const XSelectionRequestEvent& request) {
        if (request.selection != m_clipboard) return;
        ++m_requestsSeen;
        if (m_answering == Answering::Never) return;
        if (request.target == m_targets) {
            std::vector<long> list{long(m_targets)};
            for (auto& [atom, data] : m_offers) list.push_back(long(atom));
            m_answer.SendAtoms(m_display, request, list);
            return;
        }
        const auto found = m_offers.find(request.target);
        m_answer.Send(m_display, request, found != m_offers.end() ? &found->second : nullptr, m_answering == Answering::InPieces,
                      m_pieceSize);
    }

    void Tick() override {
        if (m_reading && std::chrono::steady_clock::now() > m_reading->deadline) Finish();
        m_owns = XGetSelectionOwner(m_display, m_clipboard) == m_window;
    }

    Atom m_clipboard = None, m_targets = None, m_incr = None, m_property = None;
    std::atomic<bool> m_owns{false};
    std::atomic<int> m_requestsSeen{0};
    // Used on the peer's thread only.
    std::map<Atom, std::string> m_offers;
    Answering m_answering = Answering::Whole;
    std::size_t m_pieceSize = 1000;
    SelectionAnswer m_answer;
    std::shared_ptr<Reading> m_reading;
};

}  // namespace qm::test
