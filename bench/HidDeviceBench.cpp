// The HID layer's per-report work and its queue. One pass of the I/O thread is timed end to end on
// an instant back end (every write answered at once by a 65-byte report): a command queued by the
// owner, taken by the thread, written, the reply read and turned into text, seen by the owner in
// the write count (the baseline is the same work without the thread: command text to report,
// report to text). RemoveQueuedCommands is timed over 10, 1,000 and 10,000 queued texts, with a
// text that none contains (the whole scan, nothing removed) and with one that every other
// contains (refilled outside the timing).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "devices/hid/CHidDevice.h"

namespace {

class InstantHidBackend : public IHidBackend {
public:
    std::atomic<long> writes{0};

    std::vector<HidDeviceInfo> Enumerate() override { return {{"/dev/hidraw0", "vid_04d8&pid_003f&rev_0002", L"Bench", L"Maker"}}; }
    HidHandle Open(const std::string&) override { return reinterpret_cast<HidHandle>(++m_handles); }
    int Read(HidHandle, unsigned char* data, std::size_t size, int) override {
        if (m_replies.load(std::memory_order_acquire) == 0) return 0;
        m_replies.fetch_sub(1, std::memory_order_acq_rel);
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<unsigned char>(i * 7);
        return static_cast<int>(size);
    }
    int Write(HidHandle, const unsigned char*, std::size_t size) override {
        m_replies.fetch_add(1, std::memory_order_acq_rel);
        writes.fetch_add(1, std::memory_order_release);
        return static_cast<int>(size);
    }
    void Close(HidHandle) override {}
    std::vector<std::uint8_t> ReadReportDescriptor(const std::string&) override { return {0x85, 0x00}; }

private:
    std::uintptr_t m_handles = 0;
    std::atomic<int> m_replies{0};
};

const std::string kCommand = "0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20"
                             "2122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F40";

void BM_HidPassOnTheIoThread(benchmark::State& state) {
    InstantHidBackend backend;
    CHidDevice device(backend);
    std::vector<std::string> products, makers, ids;
    device.Enumerate(products, makers, ids);
    if (!device.Open(0)) {
        state.SkipWithError("the bench device did not open");
        return;
    }
    long sent = 0;
    for (auto _ : state) {
        device.QueueCommand(kCommand);
        ++sent;
        while (backend.writes.load(std::memory_order_acquire) < sent) {
        }
    }
    device.Close();
}
BENCHMARK(BM_HidPassOnTheIoThread)->UseRealTime();

void BM_HidPassWorkWithoutTheThread(benchmark::State& state) {
    unsigned char report[kHidReportSize];
    for (auto _ : state) {
        HidReportFromHexText(kCommand, report);
        benchmark::DoNotOptimize(report);
        std::string text = HidBytesToHexText(report + 1, kHidReportSize - 1);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_HidPassWorkWithoutTheThread);

void FillQueue(CHidDevice& device, int count) {
    for (int i = 0; i < count; ++i) device.QueueCommand(i % 2 ? "A1B2C3D4" + std::to_string(i) : "0102" + std::to_string(i));
}

void BM_HidRemoveQueuedCommandsNoneMatch(benchmark::State& state) {
    InstantHidBackend backend;
    CHidDevice device(backend);
    FillQueue(device, static_cast<int>(state.range(0)));
    for (auto _ : state) device.RemoveQueuedCommands("FFFF");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HidRemoveQueuedCommandsNoneMatch)->Arg(10)->Arg(1000)->Arg(10000);

void BM_HidRemoveQueuedCommandsHalfMatch(benchmark::State& state) {
    InstantHidBackend backend;
    CHidDevice device(backend);
    for (auto _ : state) {
        state.PauseTiming();
        FillQueue(device, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        device.RemoveQueuedCommands("A1B2");
        state.PauseTiming();
        device.RemoveQueuedCommands("0102");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HidRemoveQueuedCommandsHalfMatch)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace
