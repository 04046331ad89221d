// The I/O board's reply parse and tick. The parse reads a text of board messages (bits, values and
// claw data in turn) of 64 KB and 640 KB, per byte; the baseline turns the same text into bytes
// with a plain table loop. The tick is every board's 10 ms poll with 1 and 8 boards listed, on a
// scripted HID device that has a new report before each stretch of 20 ticks (a board without one
// for 51 polls would be taken for stalled).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "components/io/devices/BoardList.h"
#include "components/io/devices/CInstBrixel.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/FakeHidBackend.h"

namespace {

constexpr int kTicksPerStretch = 20;

std::string Messages(std::size_t size) {
    static const char* const kMessages[] = {
        "234205", "234411", "23410001000203E8FFFF0005", "2343010201FF", "2343020A0102030405AA", "234300",
        "23430407010203",
    };
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) text += kMessages[i % 7];
    text.resize(size - size % 2);
    return text;
}

void BM_BoardReplyParse(benchmark::State& state) {
    const std::string text = Messages(static_cast<std::size_t>(state.range(0)));
    const CString reply(text.c_str());
    CSynth synth;
    qm::test::FakeHidBackend backend;
    CInstBrixel board(CInstBrixel::kTypeId, &synth, synth.GetRootModule(), 0, 0, backend);
    for (auto _ : state) {
        board.OnDataChanged(reply);
        benchmark::DoNotOptimize(board.GetClawData(2).GetLength());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_HexTextToBytesBaseline(benchmark::State& state) {
    const std::string text = Messages(static_cast<std::size_t>(state.range(0)));
    unsigned char value[256] = {};
    for (int c = 0; c < 10; ++c) value['0' + c] = static_cast<unsigned char>(c);
    for (int c = 0; c < 6; ++c) value['A' + c] = value['a' + c] = static_cast<unsigned char>(10 + c);
    std::vector<unsigned char> bytes(text.size() / 2);
    for (auto _ : state) {
        for (std::size_t i = 0; i + 1 < text.size(); i += 2)
            bytes[i / 2] = static_cast<unsigned char>(value[static_cast<unsigned char>(text[i])] << 4 |
                                                      value[static_cast<unsigned char>(text[i + 1])]);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

std::size_t Reads(const std::vector<std::string>& log) {
    std::size_t count = 0;
    for (const std::string& entry : log) count += entry == "R";
    return count;
}

void BM_BoardTick(benchmark::State& state) {
    const int boards = static_cast<int>(state.range(0));
    CSynth synth;
    CInstCustom& root = *synth.GetRootModule();
    // A device of its own for each board, so each one's new report reaches that board.
    std::vector<std::unique_ptr<qm::test::FakeHidBackend>> devices;
    std::vector<std::unique_ptr<CInstBrixel>> list;
    for (int i = 0; i < boards; ++i) {
        devices.push_back(std::make_unique<qm::test::FakeHidBackend>());
        devices.back()->AddDevice({{"/dev/hid-board", "vid_1234&pid_0001", L"Brixel B", L"Tallowbrook"}, {}, -1});
        devices.back()->ReplyToEveryWrite(std::vector<std::uint8_t>(64, 0));
        list.push_back(std::make_unique<CInstBrixel>(CInstBrixel::kTypeId, &synth, &root, 0, 0, *devices.back()));
        list.back()->L2R_TriggerId(list.back()->NextTriggerId(), 0);
    }
    std::uint8_t fill = 1;
    const auto feed = [&] {
        ++fill;
        for (auto& device : devices) {
            const std::size_t before = Reads(device->Log());
            device->ScriptRead(std::vector<std::uint8_t>(64, fill));
            device->WaitForLog([&](const std::vector<std::string>& log) { return Reads(log) > before; });
        }
    };
    feed();
    for (auto _ : state) {
        state.PauseTiming();
        feed();
        state.ResumeTiming();
        for (int tick = 0; tick < kTicksPerStretch; ++tick)
            for (auto& board : list) board->Tick();
    }
    int open = 0;
    for (auto& board : list) open += board->IsOpen();
    state.counters["open_boards"] = open;
    state.counters["listed"] = static_cast<double>(BoardList::Size());
    state.counters["ns_per_board_tick"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kTicksPerStretch * boards,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (auto& board : list) board->Stop();
}

}  // namespace

BENCHMARK(BM_BoardReplyParse)->Arg(64 << 10)->Arg(640 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HexTextToBytesBaseline)->Arg(64 << 10)->Arg(640 << 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardTick)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond)->Iterations(200);
