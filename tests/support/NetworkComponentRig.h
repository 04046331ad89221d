#pragma once
// A network component wired in an engine (WiredComponent) whose sync events the test delivers by
// running the GUI heap, as the window's timer does, until a condition holds or the wait limit of
// the loopback peers passes.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/CTimedEventQueue.h"
#include "support/LoopbackSockets.h"
#include "support/WiredComponent.h"

namespace qm::test {

template <typename Component>
class NetworkComponentRig : public WiredComponent<Component> {
public:
    using WiredComponent<Component>::WiredComponent;

    void Dispatch() { this->synth.GetTimedEventQueue().DispatchGuiEvents(); }
    // False when the limit passed first.
    bool DispatchUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + loopback::kWaitLimit;
        for (;;) {
            Dispatch();
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Runs the heap until the peer has something to read.
    bool DispatchUntilReadable(const loopback::Descriptor& peer) {
        return DispatchUntil([&] {
            pollfd wait{peer.Get(), POLLIN, 0};
            return poll(&wait, 1, 0) == 1;
        });
    }
    std::string Output(WORD index) {
        return std::string(this->component->R2L_GetString(this->component->NextTriggerId(), index).View());
    }
    bool Flag(WORD index) { return this->component->R2L_GetBoolean(this->component->NextTriggerId(), index); }
    bool OutputHas(WORD index, const std::string& text) { return Output(index).find(text) != std::string::npos; }
    bool DispatchUntilOutputHas(WORD index, const std::string& text) {
        return DispatchUntil([&] { return OutputHas(index, text); });
    }
};

// A port nothing listens on: bound once, then released.
inline std::uint16_t FreePort() {
    const loopback::Descriptor probe = loopback::Listener();
    return loopback::PortOf(probe.Get());
}

}  // namespace qm::test
