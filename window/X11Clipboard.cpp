/*
 * Owns the CLIPBOARD selection with data kept in memory, or asks whichever client owns it. Reads
 * and writes start with Attach, which renews the window and atoms after a reconnect, and most then
 * call DrainTraffic so that m_owned reflects the events already received. Events come in through
 * TakeEvent, whether from X11Display, from draining or during a wait; it answers requests, notes
 * the loss of the selection and moves the transfers in m_transfers forward. m_ownedSince, the
 * server time at which we took the selection, decides which requests and loss notices apply to the
 * present offer.
 */
#include "window/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/mfc/CString.h"
#include "platform/win32/MessageSink.h"
#include "window/X11Display.h"
#include "window/X11SelectionTransfer.h"

namespace {

using Clock = std::chrono::steady_clock;

// A requestor that takes no piece for this long has gone away.
constexpr std::chrono::seconds kTransferIdle{10};
// Room in a request for its header, the property's name and type.
constexpr std::size_t kRequestMargin = 1024;
// The program's own data: only another instance of it asks for this target.
constexpr const char* kPrivateTarget = "application/x-quillmere-components";

// Signed, so a server clock that wrapped still orders.
bool IsEarlier(unsigned long time, unsigned long than) { return std::int32_t(std::uint32_t(time) - std::uint32_t(than)) < 0; }

}  // namespace

X11Clipboard& GetX11Clipboard() {
    static X11Clipboard clipboard(GetX11Display());
    return clipboard;
}

X11Clipboard::X11Clipboard(X11Display& display) : m_x11(display) {}

// Touches the window only on the connection it was made on. The event hook is cleared only if it
// still points here, so a clipboard registered later keeps it. The destructor uses m_x11, which
// therefore has to outlive this object.
X11Clipboard::~X11Clipboard() {
    if (IsCurrent()) {
        XDestroyWindow(m_display, m_window);
        XFlush(m_display);
    }
    if (m_x11.GetClipboardEvents() == this) m_x11.SetClipboardEvents(nullptr);
}

// The serial tells a new connection from the old one even if the Display pointer were the same; a
// window id from the old one would mean nothing there.
bool X11Clipboard::IsCurrent() const {
    return m_window && m_display && m_serial == m_x11.GetConnectionSerial() && m_x11.IsConnected() && !m_x11.IsConnectionLost();
}

// m_owned stays true until the SelectionClear has been read, so callers drain the queue before
// they rely on this.
bool X11Clipboard::OwnsSelection() const { return m_owned && IsCurrent(); }

void X11Clipboard::Report(const CString& text) const { OutputDebugString(CString("X11Clipboard> ") + text + "\n"); }

// Makes no X calls, because the old Display may already be gone. With m_window at 0, IsCurrent is
// false until Attach succeeds again.
void X11Clipboard::Forget() {
    m_display = nullptr;
    m_window = 0;
    m_owned = false;
    m_text.reset();
    m_png.reset();
    m_private.reset();
    m_transfers.clear();
}

Display* X11Clipboard::Attach(bool reportFailure) {
    if (IsCurrent()) {
        // Registers again on each call, in case another object has taken the hook since.
        m_x11.SetClipboardEvents(this);
        return m_display;
    }
    // What we had lived on a connection that is gone.
    Forget();
    CString error;
    Display* display = m_x11.ServiceConnection(error);
    if (!display) {
        if (reportFailure) Report(CString("no X display for the clipboard: ") + error);
        return nullptr;
    }
    XSetWindowAttributes attributes{};
    // ServerTime waits for a PropertyNotify on this window, which the server sends only with this
    // mask.
    attributes.event_mask = PropertyChangeMask;
    const Window window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                        CWEventMask, &attributes);
    // The order here must match the members of Atoms, which are filled by position below.
    // Interning them together costs one round trip instead of ten.
    const char* names[] = {"CLIPBOARD", "TARGETS", "TIMESTAMP", "MULTIPLE", "INCR", "UTF8_STRING",
                           "text/plain;charset=utf-8", "image/png", "_QUILLMERE_CLOCK", kPrivateTarget};
    Atom atoms[std::size(names)] = {};
    if (!window || !XInternAtoms(display, const_cast<char**>(names), int(std::size(names)), False, atoms) ||
        m_x11.IsConnectionLost()) {
        if (reportFailure) Report("the X server refused the clipboard's window");
        return nullptr;
    }
    m_atoms = Atoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7], atoms[8], atoms[9]};
    // The largest request every server takes without BIG-REQUESTS, which not every requestor reads
    // in one piece.
    const long units = XMaxRequestSize(display);
    // Xlib counts request sizes in units of four bytes: 65535 units make 262140 bytes, less 1024
    // leaves pieces of 261116.
    m_pieceLimit = std::size_t(std::max(units, 16384L)) * 4 - kRequestMargin;
    // Members are set only after everything has succeeded, so a failed attempt leaves IsCurrent
    // false and the next call starts afresh.
    m_display = display;
    m_window = window;
    m_serial = m_x11.GetConnectionSerial();
    m_x11.SetClipboardEvents(this);
    return display;
}

// ---- Waiting: only the selection's events are taken off the queue.

bool X11Clipboard::IsTraffic(const XEvent& event) const {
    switch (event.type) {
        case SelectionRequest: return event.xselectionrequest.owner == m_window;
        case SelectionClear:
        case SelectionNotify: return event.xany.window == m_window;
        // Property notices on a requestor's window drive a transfer in pieces. Left in the queue
        // during a wait, they would hold up a client that is waiting for its next piece.
        case PropertyNotify: return event.xproperty.window == m_window || IsTransferWindow(event.xproperty.window);
        default: return false;
    }
}

SelectionTraffic X11Clipboard::Traffic() {
    return SelectionTraffic{[this](const XEvent& e) { return IsTraffic(e); }, [this](XEvent& e) { TakeEvent(e); }, {}, {}};
}

// Takes matching events off the queue one at a time and handles each after XCheckIfEvent has
// returned. The connection is checked on each round, since answering a request may reveal that it
// is lost.
void X11Clipboard::DrainTraffic() {
    if (!IsCurrent()) return;
    // Xlib holds the connection locked while it runs this: it may only look at the event.
    const auto isTraffic = [](Display*, XEvent* e, XPointer clipboard) -> Bool {
        return reinterpret_cast<const X11Clipboard*>(clipboard)->IsTraffic(*e);
    };
    XEvent event;
    while (IsCurrent() && XCheckIfEvent(m_display, &event, isTraffic, reinterpret_cast<XPointer>(this))) TakeEvent(event);
}

bool X11Clipboard::ServerTime(unsigned long& time) {
    // Appending nothing to a property of ours makes the server tell the time in its notice.
    XChangeProperty(m_display, m_window, m_atoms.clock, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    // Other clients' requests are served during this wait, and time is written only on success.
    const SelectionTraffic traffic = Traffic();
    XEvent answer;
    const auto isClock = [&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == m_window && e.xproperty.atom == m_atoms.clock;
    };
    if (WaitForSelectionEvent(m_x11, Clock::now() + m_replyWait, isClock, &traffic, answer) != SelectionWaitResult::Got)
        return false;
    time = answer.xproperty.time;
    return true;
}

// ---- The owner's side.

bool X11Clipboard::Offer(SharedBytes text, SharedBytes png, SharedBytes privateData) {
    // Each caller passes one kind of data and null for the others, so a new offer replaces all
    // kinds of the old one.
    Display* display = Attach(true);
    if (!display) return false;
    // Requests that are already queued are still answered from the old data.
    DrainTraffic();
    // Cleared before ServerTime, whose wait may handle requests: these are refused rather than
    // given data that is being replaced. A failure below leaves nothing on offer.
    m_owned = false;
    m_text.reset();
    m_png.reset();
    m_private.reset();
    unsigned long time = 0;
    if (!ServerTime(time)) {
        Report("the X server did not answer the clipboard");
        return false;
    }
    XSetSelectionOwner(display, m_atoms.clipboard, m_window, time);
    // XSetSelectionOwner returns no result, and the server ignores it if the time is older than
    // the selection's last change, so the owner is read back.
    if (XGetSelectionOwner(display, m_atoms.clipboard) != m_window) {
        Report("the X server did not give the clipboard to us");
        return false;
    }
    // No event is handled between here and the return, so no request can find m_owned set without
    // its data.
    m_owned = true;
    m_ownedSince = time;
    m_text = std::move(text);
    m_png = std::move(png);
    m_private = std::move(privateData);
    return true;
}

// An empty text is a valid offer: the shared pointer is not null, so HasText reports it. Empty PNG
// or private data instead clears the clipboard and returns false.
bool X11Clipboard::SetUtf8Text(const std::string& text) {
    return Offer(std::make_shared<const Bytes>(text.begin(), text.end()), nullptr, nullptr);
}

bool X11Clipboard::SetPng(const std::vector<std::uint8_t>& png) {
    if (png.empty()) {
        Empty();
        return false;
    }
    return Offer(nullptr, std::make_shared<const Bytes>(png.begin(), png.end()), nullptr);
}

bool X11Clipboard::SetPrivateData(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        Empty();
        return false;
    }
    return Offer(nullptr, nullptr, std::make_shared<const Bytes>(bytes.begin(), bytes.end()));
}

void X11Clipboard::Empty() {
    // Failure is not reported, as without a connection there is no selection to clear.
    Display* display = Attach(false);
    if (!display) return;
    DrainTraffic();
    m_owned = false;
    m_text.reset();
    m_png.reset();
    m_private.reset();
    unsigned long time = 0;
    // Without a server time the selection is not released, but our data is gone and requests for
    // it are refused.
    if (ServerTime(time)) XSetSelectionOwner(display, m_atoms.clipboard, None, time);
    XFlush(display);
}

void X11Clipboard::Answer(const XEvent& event) {
    const XSelectionRequestEvent& request = event.xselectionrequest;
    // Requestors from before ICCCM name no property: the target is the property then.
    const Atom property = request.property != None ? request.property : request.target;
    // A request from before we took the selection was meant for the previous owner and is refused;
    // CurrentTime carries no order and is accepted. Across a wrap, a request at 5 against an owner
    // since 0xFFFFFFF0 differs by +21 and so counts as later.
    const bool owned = m_owned && request.selection == m_atoms.clipboard &&
                       (request.time == CurrentTime || !IsEarlier(request.time, m_ownedSince));
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = m_display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // Provide writes the property before the notice is sent, so the data is there when the
    // requestor looks. A refusal is sent too, with None as property, or the requestor would wait
    // for nothing.
    reply.xselection.property = owned && Provide(request.requestor, property, request.target) ? property : None;
    XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
    XFlush(m_display);
}

bool X11Clipboard::Provide(unsigned long requestor, unsigned long property, unsigned long target) {
    if (target == m_atoms.targets) {
        // Xlib takes 32-bit property items as an array of long, also where long has 64 bits.
        std::vector<long> offered{long(m_atoms.targets), long(m_atoms.timestamp)};
        if (m_text) offered.insert(offered.end(), {long(m_atoms.utf8), long(m_atoms.textPlain)});
        if (m_png) offered.push_back(long(m_atoms.png));
        if (m_private) offered.push_back(long(m_atoms.privateData));
        XChangeProperty(m_display, requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()), int(offered.size()));
        return true;
    }
    if (target == m_atoms.timestamp) {
        const long time = long(m_ownedSince);
        XChangeProperty(m_display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    // Both names get the same UTF-8 bytes; only the property's type follows the target asked for.
    if (m_text && (target == m_atoms.utf8 || target == m_atoms.textPlain)) {
        Send(requestor, property, target, m_text);
        return true;
    }
    if (m_png && target == m_atoms.png) {
        Send(requestor, property, target, m_png);
        return true;
    }
    if (m_private && target == m_atoms.privateData) {
        Send(requestor, property, target, m_private);
        return true;
    }
    // MULTIPLE among them: refused, which ICCCM allows.
    return false;
}

void X11Clipboard::Send(unsigned long requestor, unsigned long property, unsigned long type, const SharedBytes& data) {
    if (data->size() <= m_pieceLimit) {
        XChangeProperty(m_display, requestor, property, type, 8, PropModeReplace, data->data(), int(data->size()));
        return;
    }
    // Has to come before XSelectInput: ending an old transfer to this same requestor may clear the
    // event mask that the new one needs. No timer drops idle transfers, so they keep their data
    // until a send this large comes along.
    DropIdleTransfers();
    // Each deletion of the property by the requestor asks for the next piece.
    XSelectInput(m_display, requestor, PropertyChangeMask);
    // The INCR property announces the total size. The data itself starts only when the requestor
    // deletes this property.
    const long size = long(data->size());
    XChangeProperty(m_display, requestor, property, m_atoms.incr, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&size),
                    1);
    // The transfer shares ownership of the bytes, so it can finish even after a new offer or the
    // loss of the selection.
    m_transfers.push_back(Transfer{requestor, property, type, data, 0, Clock::now()});
}

// Sends one piece for each deletion of the property. With a limit of 261116, 600000 bytes go as
// 261116, 261116, 77768 and a final 0. The transfer stays in the list until the empty piece has
// been written.
bool X11Clipboard::ContinueTransfer(const XEvent& event) {
    const XPropertyEvent& change = event.xproperty;
    for (std::size_t i = 0; i < m_transfers.size(); ++i) {
        Transfer& transfer = m_transfers[i];
        if (transfer.requestor != change.window || transfer.property != change.atom) continue;
        // Writing a piece raises a notice as well; it is ours, but asks for nothing.
        if (change.state != PropertyDelete) return true;
        // After the last piece a piece of nothing ends the transfer.
        const std::size_t length = std::min(m_pieceLimit, transfer.data->size() - transfer.sent);
        XChangeProperty(m_display, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                        transfer.data->data() + transfer.sent, int(length));
        transfer.sent += length;
        transfer.lastActive = Clock::now();
        // Erases the entry, so transfer must not be used after this.
        if (length == 0) EndTransfer(i);
        XFlush(m_display);
        return true;
    }
    // We asked for this window's property events only because of the transfer, so changes to its
    // other properties are swallowed here.
    return IsTransferWindow(change.window);
}

bool X11Clipboard::IsTransferWindow(unsigned long window) const {
    return std::any_of(m_transfers.begin(), m_transfers.end(), [&](const Transfer& t) { return t.requestor == window; });
}

void X11Clipboard::EndTransfer(std::size_t index) {
    const unsigned long requestor = m_transfers[index].requestor;
    m_transfers.erase(m_transfers.begin() + std::ptrdiff_t(index));
    // One window may be receiving several transfers under different properties; its events are
    // needed until the last one ends.
    if (!IsTransferWindow(requestor)) XSelectInput(m_display, requestor, NoEventMask);
}

void X11Clipboard::DropIdleTransfers() {
    const Clock::time_point now = Clock::now();
    // Runs backwards because EndTransfer erases an entry, which shifts only those already looked
    // at.
    for (std::size_t i = m_transfers.size(); i-- > 0;)
        if (now - m_transfers[i].lastActive > kTransferIdle) EndTransfer(i);
}

bool X11Clipboard::TakeEvent(XEvent& event) {
    if (!IsCurrent() || event.xany.display != m_display) return false;
    switch (event.type) {
        case SelectionRequest:
            if (event.xselectionrequest.owner != m_window) return false;
            Answer(event);
            return true;
        case SelectionClear:
            if (event.xselectionclear.window != m_window) return false;
            // A notice older than our latest taking of the selection is about an earlier one.
            if (event.xselectionclear.selection == m_atoms.clipboard && !IsEarlier(event.xselectionclear.time, m_ownedSince)) {
                // Only the offer is dropped. Transfers under way hold their own reference to the
                // data and continue.
                m_owned = false;
                m_text.reset();
                m_png.reset();
                m_private.reset();
            }
            return true;
        case SelectionNotify:
            // An answer that came after its wait ended.
            return event.xselection.requestor == m_window;
        case PropertyNotify:
            // Changes on our own window, such as late clock notices, need no action outside a
            // wait.
            if (event.xproperty.window == m_window) return true;
            return ContinueTransfer(event);
        default: return false;
    }
}

// ---- The requestor's side.

SelectionData X11Clipboard::Request(unsigned long target) {
    SelectionData answer;
    Display* display = Attach(true);
    if (!display) return answer;
    // Without an owner the server would refuse; no need to ask.
    if (XGetSelectionOwner(display, m_atoms.clipboard) == None) {
        answer.outcome = SelectionData::Outcome::Refused;
        return answer;
    }
    const SelectionTraffic traffic = Traffic();
    SelectionRead read;
    read.requestor = m_window;
    read.selection = m_atoms.clipboard;
    read.target = target;
    read.wait = m_replyWait;
    read.traffic = &traffic;
    answer = ReadSelection(m_x11, read);
    // Only silence is reported; a refusal is an ordinary answer, meaning that the owner lacks this
    // target.
    if (answer.outcome == SelectionData::Outcome::TimedOut) {
        CString text;
        if (answer.incremental)
            text.Format("the owner of the clipboard stopped sending for %lld ms; the transfer is dropped",
                        static_cast<long long>(m_replyWait.count()));
        else
            text.Format("the owner of the clipboard did not answer within %lld ms", static_cast<long long>(m_replyWait.count()));
        Report(text);
    }
    return answer;
}

bool X11Clipboard::OwnerOffers(std::initializer_list<unsigned long> wanted) {
    const SelectionData answer = Request(m_atoms.targets);
    if (answer.outcome != SelectionData::Outcome::Got || answer.type != XA_ATOM || answer.format != 32) return false;
    const Bytes& list = answer.bytes;
    // Steps by whole longs and ignores an incomplete tail: with 8-byte longs, 20 bytes yield two
    // atoms. The copy avoids reading a long through a byte pointer.
    for (std::size_t at = 0; at + sizeof(long) <= list.size(); at += sizeof(long)) {
        long atom = 0;
        std::memcpy(&atom, list.data() + at, sizeof atom);
        if (std::find(wanted.begin(), wanted.end(), static_cast<unsigned long>(atom)) != wanted.end()) return true;
    }
    return false;
}

bool X11Clipboard::GetUtf8Text(std::string& text) {
    if (!Attach(true)) return false;
    DrainTraffic();
    if (OwnsSelection()) {
        if (!m_text) return false;
        text.assign(m_text->begin(), m_text->end());
        return true;
    }
    SelectionData answer = Request(m_atoms.utf8);
    // The second name is tried only after a refusal. After a timeout it is not, so a silent owner
    // costs one wait instead of two.
    if (answer.outcome == SelectionData::Outcome::Refused) answer = Request(m_atoms.textPlain);
    if (answer.outcome != SelectionData::Outcome::Got) return false;
    text.assign(answer.bytes.begin(), answer.bytes.end());
    return true;
}

bool X11Clipboard::GetPng(std::vector<std::uint8_t>& png) { return GetBytes(m_png, m_atoms.png, png); }

bool X11Clipboard::HasText() {
    if (!Attach(true)) return false;
    DrainTraffic();
    if (OwnsSelection()) return m_text != nullptr;
    // Asks for the list of targets instead of the text, so nothing large is transferred just to
    // learn whether it exists.
    return OwnerOffers({m_atoms.utf8, m_atoms.textPlain});
}

bool X11Clipboard::HasImage() {
    if (!Attach(true)) return false;
    DrainTraffic();
    if (OwnsSelection()) return m_png != nullptr;
    return OwnerOffers({m_atoms.png});
}

bool X11Clipboard::GetPrivateData(std::vector<std::uint8_t>& bytes) {
    return GetBytes(m_private, m_atoms.privateData, bytes);
}

// Our own offer is read from memory: asking the server would wait on ourselves.
bool X11Clipboard::GetBytes(const SharedBytes& own, unsigned long target, std::vector<std::uint8_t>& bytes) {
    if (!Attach(true)) return false;
    DrainTraffic();
    if (OwnsSelection()) {
        if (!own) return false;
        bytes.assign(own->begin(), own->end());
        return true;
    }
    const SelectionData answer = Request(target);
    // An empty answer counts as no data here, whereas GetUtf8Text accepts an empty text. The
    // caller's vector is left unchanged on failure.
    if (answer.outcome != SelectionData::Outcome::Got || answer.bytes.empty()) return false;
    bytes.assign(answer.bytes.begin(), answer.bytes.end());
    return true;
}

bool X11Clipboard::HasPrivateData() {
    if (!Attach(true)) return false;
    DrainTraffic();
    if (OwnsSelection()) return m_private != nullptr;
    return OwnerOffers({m_atoms.privateData});
}
