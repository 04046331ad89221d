#pragma once
// The test shape every device family copies: a component on CSyncInst whose device is one end of
// a socket pair (a message per packet) the test drives from the other end. The device end is
// registered with the process's descriptor watcher; the callback reads each packet and posts it;
// the handler, on the thread that runs the engine's GUI heap, records it and sends its output.
// A test hook runs in the callback before each post, so a test can delete the component mid-event.
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/CConnectorOut.h"
#include "core/threads/CDescriptorWatcher.h"
#include "core/threads/CSyncInst.h"
#include "platform/win32/ThreadRoles.h"

namespace qm::test {

class FakeSocketDevice : public CSyncInst {
public:
    struct Handled {
        std::thread::id thread;
        std::string text;
        std::int32_t tag;
    };

    // Type 14 names no type: the one String output is added here.
    FakeSocketDevice(CSynth* synth, CInstCustom* parent) : CSyncInst(14, synth, parent, 0, 0) {
        ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_pair);
        m_outputs.push_back(std::make_unique<CConnectorOut>(this, 0, 0, 0));
        m_outputs.back()->SetType(1);
        m_registration = GetDescriptorWatcher().Register(m_pair[0], EPOLLIN, [this](std::uint32_t) { OnReadable(); },
                                                         "FakeSocketDevice");
    }
    // The registration goes first: no callback runs on a half-destroyed device.
    ~FakeSocketDevice() override {
        m_registration.Reset();
        ::close(m_pair[0]);
        ::close(m_pair[1]);
    }

    // The test's end of the pair.
    int TestEnd() const { return m_pair[1]; }
    bool IsRegistered() const { return m_registration.IsActive(); }

    void HandleSyncEvent(SyncEvent* event) override {
        AssertOnGuiThread();
        const CString* text = event->GetString();
        handled.push_back({std::this_thread::get_id(), text ? std::string(text->View()) : std::string(), event->tag});
        m_text = text ? *text : CString();
        if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
    }
    CString R2L_GetString(TriggerId, WORD) override { return m_text; }

    // Runs on the watcher thread, before each packet is posted.
    std::function<void()> onRead;
    std::vector<Handled> handled;  // GUI thread only

private:
    void OnReadable() {
        char packet[512];
        for (;;) {
            const ssize_t length = ::recv(m_pair[0], packet, sizeof packet, 0);
            if (length <= 0) return;
            if (onRead) onRead();
            PostSyncEvent(std::make_unique<SyncEventString>(CString(packet, static_cast<int>(length)), 1));
        }
    }

    int m_pair[2] = {-1, -1};
    CString m_text;
    CDescriptorRegistration m_registration;
};

}  // namespace qm::test
