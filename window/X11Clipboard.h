#pragma once
// The clipboard on X11: the CLIPBOARD selection, on the X11 back end's connection, through an
// unmapped window of its own that owns and requests. While we own the selection we answer other
// clients from our own data (UTF-8 text, PNG bytes or the program's private target, which another
// instance of the program reads; data larger than one request goes by INCR) and read it back
// without a round trip. Another owner is asked through ReadSelection
// (window/X11SelectionTransfer.h), whose bounded wait picks only the selection's events off the
// connection, so our windows' events stay queued for PumpEvents. When the connection goes away,
// what we owned goes with it and the next call opens a new one. Used on the windows' thread.
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "window/IClipboard.h"

class X11Display;
struct SelectionData;
struct SelectionTraffic;
typedef struct _XDisplay Display;
union _XEvent;

class X11Clipboard : public IClipboard {
public:
    static constexpr std::chrono::milliseconds kDefaultReplyWait{1000};

    explicit X11Clipboard(X11Display& display);
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    bool SetUtf8Text(const std::string& text) override;
    bool GetUtf8Text(std::string& text) override;
    bool SetPng(const std::vector<std::uint8_t>& png) override;
    bool GetPng(std::vector<std::uint8_t>& png) override;
    bool HasText() override;
    bool HasImage() override;
    bool SetPrivateData(const std::vector<std::uint8_t>& bytes) override;
    bool GetPrivateData(std::vector<std::uint8_t>& bytes) override;
    bool HasPrivateData() override;
    // Leaves the selection without an owner, whoever held it.
    void Empty() override;

    // How long another owner has for each answer, and for each piece of an incremental one.
    void SetReplyWait(std::chrono::milliseconds wait) { m_replyWait = wait; }
    // We own CLIPBOARD, as far as the events read so far tell.
    bool OwnsSelection() const;
    // The window that owns and requests; 0 until a call has needed one on this connection.
    unsigned long GetWindow() const { return IsCurrent() ? m_window : 0; }

    // X11Display hands every event here first: the selection events of our window, and the
    // property events of requestors we are sending data in pieces. True when the event was ours.
    bool TakeEvent(_XEvent& event);

private:
    using Bytes = std::vector<unsigned char>;
    using SharedBytes = std::shared_ptr<const Bytes>;
    struct Atoms {
        unsigned long clipboard = 0, targets = 0, timestamp = 0, multiple = 0, incr = 0, utf8 = 0, textPlain = 0, png = 0,
                      clock = 0, privateData = 0;
    };
    // Data going to a requestor in pieces.
    struct Transfer {
        unsigned long requestor = 0;
        unsigned long property = 0;
        unsigned long type = 0;
        SharedBytes data;
        std::size_t sent = 0;
        std::chrono::steady_clock::time_point lastActive;
    };

    bool IsCurrent() const;
    // Our window on the current connection, made when the connection is new; null without one.
    Display* Attach(bool reportFailure);
    void Forget();
    bool Offer(SharedBytes text, SharedBytes png, SharedBytes privateData);
    // The selection events of our window, and the property events of requestors we send pieces to.
    bool IsTraffic(const _XEvent& event) const;
    // What a wait serves meanwhile: the other side may be waiting on us too.
    SelectionTraffic Traffic();
    // Handles the selection events already queued or readable, without waiting.
    void DrainTraffic();
    bool ServerTime(unsigned long& time);
    // The owner's answer for one target; without an owner, refused.
    SelectionData Request(unsigned long target);
    // The owner's TARGETS name one of these.
    bool OwnerOffers(std::initializer_list<unsigned long> wanted);
    void Answer(const _XEvent& request);
    bool Provide(unsigned long requestor, unsigned long property, unsigned long target);
    void Send(unsigned long requestor, unsigned long property, unsigned long type, const SharedBytes& data);
    bool ContinueTransfer(const _XEvent& event);
    void EndTransfer(std::size_t index);
    bool IsTransferWindow(unsigned long window) const;
    void DropIdleTransfers();
    void Report(const CString& text) const;
    bool GetBytes(const SharedBytes& own, unsigned long target, std::vector<std::uint8_t>& bytes);

    X11Display& m_x11;
    Display* m_display = nullptr;
    unsigned m_serial = 0;
    unsigned long m_window = 0;
    Atoms m_atoms;
    std::size_t m_pieceLimit = 0;
    bool m_owned = false;
    unsigned long m_ownedSince = 0;
    SharedBytes m_text;
    SharedBytes m_png;
    SharedBytes m_private;
    std::vector<Transfer> m_transfers;
    std::chrono::milliseconds m_replyWait = kDefaultReplyWait;
};

// The process's X11 clipboard, on GetX11Display().
X11Clipboard& GetX11Clipboard();
