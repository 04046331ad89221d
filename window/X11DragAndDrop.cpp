// Drops from other X clients on our windows: the receiving side of the XDND protocol (version 5,
// sources of version 3 to 5). The file list is read at the drag's first position, since the
// target shows what it would do with the files while the drag goes on; text and pictures only
// at the drop. A target that takes no dragged data is refused before anything is read. Each read
// ends within kTransferDeadline and holds at most kMaxTransferBytes; while it runs, positions are
// answered within kPositionAnswer (no action yet), and a leave, a drop, a new drag or the source's
// end abandons it and is then handled as usual.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <vector>

#include "platform/Codepage.h"
#include "window/CWnd.h"
#include "window/DropTarget.h"
#include "window/UriList.h"
#include "window/X11Display.h"
#include "window/X11SelectionTransfer.h"

namespace {

constexpr long kXdndVersion = 5;
constexpr int kOldestSourceVersion = 3;
using Clock = std::chrono::steady_clock;
// How long a source may take to hand over one kind of data, all its pieces together.
constexpr std::chrono::milliseconds kTransferDeadline{2000};
constexpr std::size_t kMaxTransferBytes = std::size_t(16) << 20;
// The longest a position waits for its Status while a read is under way.
constexpr std::chrono::milliseconds kPositionAnswer{50};

const char* const kAtomNames[] = {
    "XdndAware",      "XdndEnter",      "XdndPosition",    "XdndStatus",
    "XdndLeave",      "XdndDrop",       "XdndFinished",    "XdndTypeList",
    "XdndSelection",  "XdndActionCopy", "text/uri-list",   "image/png",
    "text/plain;charset=utf-8", "UTF8_STRING", "text/plain",
};
constexpr int kAtomCount = int(sizeof kAtomNames / sizeof kAtomNames[0]);
enum AtomIndex {
    kAware, kEnter, kPosition, kStatus, kLeave, kDrop, kFinished, kTypeList, kSelection, kActionCopy,
    kUriList, kPng, kTextUtf8, kUtf8String, kTextPlain,
};
// The text types in the order they are asked for.
constexpr AtomIndex kTextTypes[] = {kTextUtf8, kUtf8String, kTextPlain};

}  // namespace

struct X11Display::DragAndDrop {
    Display* display = nullptr;  // the connection the atoms and the transfer window belong to
    Atom atoms[kAtomCount] = {};
    Window transfer = 0;  // the requestor of the conversions

    // The drag in progress.
    bool active = false;
    unsigned generation = 0;  // counts ended drags, so a call that outlived its drag sees it
    HWND hwnd = nullptr;
    Window window = 0;
    Window source = 0;
    bool sourceGone = false;
    int version = 0;
    std::vector<Atom> types;
    bool filesRead = false;
    bool entered = false;
    DWORD effect = DROPEFFECT_NONE;
    POINT point{};
    DropDataObject data;
    // A read under way: the position that started it is still unanswered since then; a message
    // that ends the drag was put back on the queue and ends the read.
    bool reading = false;
    bool positionUnanswered = false;
    Clock::time_point unansweredSince{};
    bool readAbandoned = false;

    static DragAndDrop& Of(X11Display& owner);
    bool Offers(AtomIndex type) const { return std::find(types.begin(), types.end(), atoms[type]) != types.end(); }

    void OnEnter(X11Display& owner, const XClientMessageEvent& message);
    void OnPosition(X11Display& owner, const XClientMessageEvent& message);
    void OnLeave(X11Display& owner, const XClientMessageEvent& message);
    void OnDrop(X11Display& owner, const XClientMessageEvent& message);

    void ReadTypeList(Window from);
    bool IsDragMessage(const XEvent& event) const;
    // The XDND traffic of a read under way.
    void ServeDuringRead(X11Display& owner, XEvent& event);
    void AnswerLatePosition();
    // The source's data of one type, 8-bit; false when it is refused or does not come in time.
    bool Read(X11Display& owner, AtomIndex type, Time time, std::vector<unsigned char>& bytes);
    void ReadFiles(X11Display& owner, Time time);
    DropDataObject ReadDropped(X11Display& owner, Time time);
    DWORD KeysNow() const;
    POINT ClientPoint(X11Display& owner, int rootX, int rootY) const;
    void SendStatus(Window to, Window from, bool accept);
    void SendFinished(Window to, Window from, int sourceVersion, bool accepted);
    void Send(Window to, AtomIndex type, const std::array<long, 5>& data);
    // Ends the drag, telling the target when it was told of it.
    void End(X11Display& owner, bool tellTarget);
    void Forget();
};

void X11Display::DragAndDropDeleter::operator()(DragAndDrop* state) const { delete state; }

X11Display::DragAndDrop& X11Display::DragAndDrop::Of(X11Display& owner) {
    if (!owner.m_dnd) owner.m_dnd.reset(new DragAndDrop);
    DragAndDrop& dnd = *owner.m_dnd;
    if (dnd.display != owner.m_display) {
        dnd.display = owner.m_display;
        dnd.transfer = 0;
        XInternAtoms(dnd.display, const_cast<char**>(kAtomNames), kAtomCount, False, dnd.atoms);
    }
    return dnd;
}

void X11Display::MarkDropAware(unsigned long xWindow, bool aware) {
    if (!m_display) return;
    DragAndDrop& dnd = DragAndDrop::Of(*this);
    if (aware) {
        const long version = kXdndVersion;
        XChangeProperty(m_display, xWindow, dnd.atoms[kAware], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&version), 1);
    } else {
        XDeleteProperty(m_display, xWindow, dnd.atoms[kAware]);
        // A drag over the window ends without a word to the revoked target.
        if (dnd.active && dnd.window == xWindow) dnd.Forget();
    }
    XFlush(m_display);
}

void X11Display::EndDragAndDrop(bool connectionAlive) {
    if (!m_dnd) return;
    if (connectionAlive && m_display && m_dnd->display == m_display) {
        m_dnd->Forget();
        if (m_dnd->transfer) XDestroyWindow(m_display, m_dnd->transfer);
    } else {
        m_dnd->sourceGone = true;
        m_dnd->Forget();
    }
    m_dnd->display = nullptr;
    m_dnd->transfer = 0;
}

bool X11Display::HandleDragAndDropEvent(XEvent& event) {
    if (!m_display) return false;
    if (event.type == DestroyNotify) {
        if (!m_dnd) return false;
        DragAndDrop& dnd = *m_dnd;
        if (!dnd.active || event.xdestroywindow.window != dnd.source || event.xdestroywindow.event != dnd.source) return false;
        dnd.sourceGone = true;
        dnd.End(*this, true);
        return true;
    }
    if (event.type != ClientMessage || event.xclient.format != 32 || !m_byWindow.count(event.xclient.window)) return false;
    DragAndDrop& dnd = DragAndDrop::Of(*this);
    const Atom type = event.xclient.message_type;
    if (type == dnd.atoms[kEnter]) {
        dnd.OnEnter(*this, event.xclient);
    } else if (type == dnd.atoms[kPosition]) {
        dnd.OnPosition(*this, event.xclient);
    } else if (type == dnd.atoms[kLeave]) {
        dnd.OnLeave(*this, event.xclient);
    } else if (type == dnd.atoms[kDrop]) {
        dnd.OnDrop(*this, event.xclient);
    } else {
        return false;
    }
    return true;
}

void X11Display::DragAndDrop::OnEnter(X11Display& owner, const XClientMessageEvent& message) {
    // A new drag over one still under way: the first one ends as if it had left.
    End(owner, true);
    const Window from = Window(message.data.l[0]);
    const int sourceVersion = int(static_cast<unsigned long>(message.data.l[1]) >> 24);
    if (!from || sourceVersion < kOldestSourceVersion || sourceVersion > kXdndVersion) return;
    active = true;
    hwnd = owner.m_byWindow[message.window];
    window = message.window;
    source = from;
    sourceGone = false;
    version = std::min<int>(sourceVersion, kXdndVersion);
    types.clear();
    if (message.data.l[1] & 1) {
        ReadTypeList(from);
    } else {
        for (int i = 2; i <= 4; ++i)
            if (message.data.l[i]) types.push_back(Atom(message.data.l[i]));
    }
    // Until the drop, text and pictures are known only by the types offered.
    if (std::any_of(std::begin(kTextTypes), std::end(kTextTypes), [&](AtomIndex t) { return Offers(t); })) data.SetText(CString());
    if (Offers(kPng)) data.SetBitmap({});
    // A source that goes away in the middle of the drag ends it.
    XSelectInput(display, source, StructureNotifyMask);
}

void X11Display::DragAndDrop::ReadTypeList(Window from) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, from, atoms[kTypeList], 0, 0x10000, False, XA_ATOM, &type, &format, &count, &after, &value) ==
            Success &&
        value && format == 32) {
        const auto* listed = reinterpret_cast<const unsigned long*>(value);
        types.assign(listed, listed + count);
    }
    if (value) XFree(value);
}

void X11Display::DragAndDrop::OnPosition(X11Display& owner, const XClientMessageEvent& message) {
    const Window from = Window(message.data.l[0]);
    IDropTarget* target = active ? owner.DropTargetOf(hwnd) : nullptr;
    CWnd* ours = CWnd::FromHandle(hwnd);
    if (!active || from != source || message.window != window || !target || !ours) {
        SendStatus(from, message.window, false);
        return;
    }
    const auto packed = static_cast<unsigned long>(message.data.l[2]);
    point = ClientPoint(owner, int((packed >> 16) & 0xFFFF), int(packed & 0xFFFF));
    const unsigned drag = generation;
    if (!filesRead && !target->TakesDraggedData(point)) {
        SendStatus(from, message.window, false);
        return;
    }
    if (!filesRead) {
        positionUnanswered = true;
        unansweredSince = Clock::now();
        readAbandoned = false;
        ReadFiles(owner, Time(message.data.l[3]));
        if (!owner.m_display) return;
        // Abandoned for a message now queued again: that one decides what happens to the drag.
        if (drag != generation || readAbandoned) return;
        if (!positionUnanswered) {
            // Answered already; the target hears of the drag now and the next position shows its answer.
            entered = true;
            const DWORD answer = target->OnDragEnter(data, KeysNow(), point);
            if (owner.m_display && drag == generation) effect = answer == DROPEFFECT_COPY ? DROPEFFECT_COPY : DROPEFFECT_NONE;
            return;
        }
        positionUnanswered = false;
    }
    const DWORD keys = KeysNow();
    DWORD answer;
    if (entered) {
        answer = target->OnDragOver(data, keys, point);
    } else {
        entered = true;
        answer = target->OnDragEnter(data, keys, point);
    }
    if (!owner.m_display) return;
    if (drag != generation) {
        // The target ended the drag (a revoke): the source still waits for its answer.
        SendStatus(from, message.window, false);
        return;
    }
    effect = answer == DROPEFFECT_COPY ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    SendStatus(source, window, effect == DROPEFFECT_COPY);
}

void X11Display::DragAndDrop::OnLeave(X11Display& owner, const XClientMessageEvent& message) {
    if (active && Window(message.data.l[0]) == source && message.window == window) End(owner, true);
}

void X11Display::DragAndDrop::OnDrop(X11Display& owner, const XClientMessageEvent& message) {
    const Window from = Window(message.data.l[0]);
    const Time time = Time(message.data.l[2]);
    if (!active || from != source || message.window != window) {
        SendFinished(from, message.window, kXdndVersion, false);
        return;
    }
    IDropTarget* target = owner.DropTargetOf(hwnd);
    CWnd* ours = CWnd::FromHandle(hwnd);
    const Window to = source, over = window;
    const int sourceVersion = version;
    if (!target || !ours) {
        Forget();
        SendFinished(to, over, sourceVersion, false);
        return;
    }
    const unsigned drag = generation;
    if (!entered) {
        // Dropped without a position: where the pointer is now.
        POINT pointer{};
        if (owner.GetPointer(pointer)) point = ClientPoint(owner, int(pointer.x), int(pointer.y));
        if (!filesRead && !target->TakesDraggedData(point)) {
            Forget();
            SendFinished(to, over, sourceVersion, false);
            return;
        }
        if (!filesRead) {
            ReadFiles(owner, time);
            if (!owner.m_display) return;
            if (drag != generation) {
                SendFinished(to, over, sourceVersion, false);
                return;
            }
        }
        entered = true;
        const DWORD answer = target->OnDragEnter(data, KeysNow(), point);
        if (!owner.m_display) return;
        if (drag != generation) {
            SendFinished(to, over, sourceVersion, false);
            return;
        }
        effect = answer == DROPEFFECT_COPY ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    const DWORD shown = effect;
    const POINT at = point;
    // The target's answer to the last position decides, as it showed the user.
    DropDataObject dropped;
    if (shown == DROPEFFECT_COPY) dropped = ReadDropped(owner, time);
    Forget();
    bool accepted = false;
    if (shown == DROPEFFECT_COPY) {
        accepted = target->OnDrop(dropped, DROPEFFECT_COPY, at);
    } else {
        target->OnDragLeave();
    }
    if (owner.m_display && display == owner.m_display) SendFinished(to, over, sourceVersion, accepted);
}

bool X11Display::DragAndDrop::Read(X11Display& owner, AtomIndex type, Time time, std::vector<unsigned char>& bytes) {
    if (!transfer) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        transfer = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask,
                                 &attributes);
    }
    SelectionRead read;
    read.requestor = transfer;
    read.selection = atoms[kSelection];
    read.target = atoms[type];
    read.time = time;
    read.wait = kTransferDeadline;
    read.deadline = Clock::now() + kTransferDeadline;
    read.maxBytes = kMaxTransferBytes;
    const SelectionTraffic traffic{[this](const XEvent& e) { return IsDragMessage(e); },
                                   [this, &owner](XEvent& e) { ServeDuringRead(owner, e); },
                                   [this] { return readAbandoned; }, [this] { AnswerLatePosition(); }};
    read.traffic = &traffic;
    reading = true;
    readAbandoned = false;
    SelectionData answer = ReadSelection(owner, read);
    reading = false;
    AnswerLatePosition();
    if (answer.outcome != SelectionData::Outcome::Got || (answer.format != 8 && !answer.bytes.empty())) return false;
    bytes = std::move(answer.bytes);
    return true;
}

bool X11Display::DragAndDrop::IsDragMessage(const XEvent& e) const {
    if (e.type == DestroyNotify) return active && e.xdestroywindow.window == source && e.xdestroywindow.event == source;
    if (e.type != ClientMessage || e.xclient.format != 32 || e.xclient.display != display) return false;
    const Atom type = e.xclient.message_type;
    return type == atoms[kEnter] || type == atoms[kPosition] || type == atoms[kLeave] || type == atoms[kDrop];
}

void X11Display::DragAndDrop::ServeDuringRead(X11Display& owner, XEvent& event) {
    if (event.type == ClientMessage && event.xclient.message_type == atoms[kPosition]) {
        const Window from = Window(event.xclient.data.l[0]);
        if (from == source && event.xclient.window == window) {
            const auto packed = static_cast<unsigned long>(event.xclient.data.l[2]);
            point = ClientPoint(owner, int((packed >> 16) & 0xFFFF), int(packed & 0xFFFF));
        }
        // Nothing can be shown before the data is in.
        SendStatus(from, event.xclient.window, false);
        return;
    }
    // It ends this drag: handled once the read has given up.
    XPutBackEvent(display, &event);
    readAbandoned = true;
}

void X11Display::DragAndDrop::AnswerLatePosition() {
    if (!positionUnanswered || (reading && Clock::now() - unansweredSince < kPositionAnswer)) return;
    if (!reading && !readAbandoned) return;
    positionUnanswered = false;
    SendStatus(source, window, false);
}

void X11Display::DragAndDrop::ReadFiles(X11Display& owner, Time time) {
    filesRead = true;
    std::vector<unsigned char> bytes;
    if (Offers(kUriList) && Read(owner, kUriList, time, bytes))
        data.SetFileList(FileNamesOfUriList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

DropDataObject X11Display::DragAndDrop::ReadDropped(X11Display& owner, Time time) {
    DropDataObject dropped;
    if (data.HasFileList()) {
        std::vector<std::optional<CString>> names;
        for (std::size_t i = 0; i < data.GetFileCount(); ++i) names.push_back(data.GetFileName(i));
        dropped.SetFileList(std::move(names));
    }
    std::vector<unsigned char> bytes;
    for (AtomIndex type : kTextTypes) {
        if (!Offers(type)) continue;
        if (Read(owner, type, time, bytes)) {
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            if (const std::string_view kept = text.substr(0, text.find('\0')); !kept.empty()) dropped.SetText(qm::Utf8ToCp1252(kept));
        }
        break;
    }
    if (Offers(kPng) && Read(owner, kPng, time, bytes) && !bytes.empty()) dropped.SetBitmap(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return dropped;
}

DWORD X11Display::DragAndDrop::KeysNow() const {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    // The source holds the button of the drag, whatever the pointer reports.
    DWORD keys = MK_LBUTTON;
    if (mask & ShiftMask) keys |= MK_SHIFT;
    if (mask & ControlMask) keys |= MK_CONTROL;
    return keys;
}

POINT X11Display::DragAndDrop::ClientPoint(X11Display& owner, int rootX, int rootY) const {
    const CWnd* ours = CWnd::FromHandle(hwnd);
    const POINT origin = ours ? owner.ClientOrigin(*ours) : POINT{0, 0};
    return POINT{rootX - origin.x, rootY - origin.y};
}

void X11Display::DragAndDrop::SendStatus(Window to, Window from, bool accept) {
    // Bit 1 with an empty rectangle: every move is sent.
    Send(to, kStatus, {long(from), (accept ? 1 : 0) | 2, 0, 0, accept ? long(atoms[kActionCopy]) : long(None)});
}

void X11Display::DragAndDrop::SendFinished(Window to, Window from, int sourceVersion, bool accepted) {
    if (sourceVersion >= 5)
        Send(to, kFinished, {long(from), accepted ? 1 : 0, accepted ? long(atoms[kActionCopy]) : long(None), 0, 0});
    else
        Send(to, kFinished, {long(from), 0, 0, 0, 0});
}

void X11Display::DragAndDrop::Send(Window to, AtomIndex type, const std::array<long, 5>& data) {
    if (!to) return;
    XEvent event{};
    XClientMessageEvent& m = event.xclient;
    m.type = ClientMessage;
    m.window = to;
    m.message_type = atoms[type];
    m.format = 32;
    std::copy(data.begin(), data.end(), m.data.l);
    XSendEvent(display, to, False, NoEventMask, &event);
    XFlush(display);
}

void X11Display::DragAndDrop::End(X11Display& owner, bool tellTarget) {
    if (!active) return;
    const HWND over = hwnd;
    const bool told = entered;
    Forget();
    if (tellTarget && told)
        if (IDropTarget* target = owner.DropTargetOf(over)) target->OnDragLeave();
}

void X11Display::DragAndDrop::Forget() {
    if (active && source && !sourceGone && display) XSelectInput(display, source, NoEventMask);
    active = false;
    ++generation;
    hwnd = nullptr;
    window = 0;
    source = 0;
    sourceGone = false;
    version = 0;
    types.clear();
    filesRead = false;
    entered = false;
    effect = DROPEFFECT_NONE;
    point = POINT{};
    data = DropDataObject();
    positionUnanswered = false;
    readAbandoned = false;
}
