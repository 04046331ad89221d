// A device event's way to its component: a descriptor becomes readable, the process's descriptor
// watcher reads it and posts a SyncEvent, and the main thread, running the engine's GUI heap,
// hands it to the component. The main thread runs the heap in a loop here, so the figure is the
// hand-over itself without the 10 ms tick. Beside it, the bare hop: a thread waiting in poll reads
// the byte and writes one to a pipe the main thread reads.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/threads/CDescriptorWatcher.h"
#include "core/threads/CSyncInst.h"
#include "modules/CInstCustom.h"

namespace {

class SocketDevice : public CSyncInst {
public:
    SocketDevice(CSynth* synth, CInstCustom* parent, long* handled)
        : CSyncInst(14, synth, parent, 0, 0), m_handled(handled) {
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_pair);
        m_registration = GetDescriptorWatcher().Register(
            m_pair[0], EPOLLIN,
            [this](std::uint32_t) {
                char byte;
                while (::read(m_pair[0], &byte, 1) == 1) PostSyncEvent(std::make_unique<SyncEventInt>(byte, 0));
            },
            "SocketDevice");
    }
    ~SocketDevice() override {
        m_registration.Reset();
        ::close(m_pair[0]);
        ::close(m_pair[1]);
    }
    void HandleSyncEvent(SyncEvent*) override { ++*m_handled; }
    int DeviceEnd() const { return m_pair[1]; }

private:
    long* m_handled;
    int m_pair[2] = {-1, -1};
    CDescriptorRegistration m_registration;
};

void BM_DescriptorToComponentEvent(benchmark::State& state) {
    CSynth synth;
    long handled = 0;
    std::vector<SocketDevice*> devices;
    for (int i = 0; i < state.range(0); ++i)
        devices.push_back(static_cast<SocketDevice*>(synth.GetRootModule()->GetContents().AddComponent(
            std::make_unique<SocketDevice>(&synth, synth.GetRootModule(), &handled))));
    CTimedEventQueue& queue = synth.GetTimedEventQueue();
    std::size_t next = 0;
    for (auto _ : state) {
        const long before = handled;
        const char byte = 1;
        benchmark::DoNotOptimize(::write(devices[next]->DeviceEnd(), &byte, 1));
        next = (next + 1) % devices.size();
        while (handled == before) queue.DispatchGuiEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DescriptorToComponentEvent)->Arg(1)->Arg(100)->UseRealTime();

void BM_BarePollWriteHop(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<int> deviceEnds, readEnds;
    for (int i = 0; i < count; ++i) {
        int pair[2];
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair);
        readEnds.push_back(pair[0]);
        deviceEnds.push_back(pair[1]);
    }
    int back[2], stop[2];
    ::pipe2(back, O_NONBLOCK | O_CLOEXEC);
    ::pipe2(stop, O_CLOEXEC);
    std::thread hop([&] {
        std::vector<pollfd> waits;
        for (int fd : readEnds) waits.push_back({fd, POLLIN, 0});
        waits.push_back({stop[0], POLLIN, 0});
        for (;;) {
            if (::poll(waits.data(), waits.size(), -1) <= 0) continue;
            if (waits.back().revents) return;
            for (std::size_t i = 0; i + 1 < waits.size(); ++i) {
                if (!(waits[i].revents & POLLIN)) continue;
                char byte;
                while (::read(waits[i].fd, &byte, 1) == 1) benchmark::DoNotOptimize(::write(back[1], &byte, 1));
            }
        }
    });
    std::size_t next = 0;
    for (auto _ : state) {
        const char byte = 1;
        benchmark::DoNotOptimize(::write(deviceEnds[next], &byte, 1));
        next = (next + 1) % deviceEnds.size();
        char got;
        while (::read(back[0], &got, 1) != 1) {
        }
    }
    benchmark::DoNotOptimize(::write(stop[1], "x", 1));
    hop.join();
    for (int fd : deviceEnds) ::close(fd);
    for (int fd : readEnds) ::close(fd);
    for (int fd : {back[0], back[1], stop[0], stop[1]}) ::close(fd);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarePollWriteHop)->Arg(1)->Arg(100)->UseRealTime();

}  // namespace
