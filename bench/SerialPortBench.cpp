// Serial input through the port component: 1 MB written into a pseudo-terminal's master in lines
// of 10 and of 1,000 bytes (terminator 13), read by the component's worker a byte per loop, handed
// over as one sync event per line and pushed on output 1 while the main thread runs the GUI
// dispatch in a loop (no 10 ms tick). Beside it, a plain read loop on the same kind of pty: a
// thread reading the slave 4 KB at a time and cutting the lines into strings.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "catalogue/ConnectorTypes.h"
#include "components/io/devices/CInstComPortString.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "devices/serial/CSerialPort.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

namespace {

constexpr std::size_t kTotal = 1 << 20;
constexpr int kTerminatorIn = 8;
constexpr int kReceivedOut = 1;

// Owns both ends of the pair and closes each once, so it must not be copied. Holding the slave
// open here keeps the terminal from hanging up when the port closes its own descriptor.
struct Pty {
    int master = -1;
    int slave = -1;
    std::string path;
    Pty() {
        // openpty writes the slave's device path into this buffer, and the port later opens the
        // slave by that path.
        char name[256] = {};
        ::openpty(&master, &slave, name, nullptr, nullptr);
        path = name;
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
};

// Opens the one pty's slave whatever number is asked, so the bench needs no registry pin.
class PtySystem : public ISerialPortSystem {
public:
    explicit PtySystem(std::string path) : m_path(std::move(path)) {}
    std::unique_ptr<ISerialPort> Open(std::int32_t) override { return CSerialPort::Open(m_path); }
    std::vector<std::int32_t> ListPorts() override { return {1}; }

private:
    std::string m_path;
};

// Builds whole lines only, each of lineLength - 1 letters and a carriage return, so the text may
// end just short of kTotal. Length 10 gives 104,857 lines in 1,048,570 bytes, and length 1,000
// gives 1,048 lines in 1,048,000 bytes.
std::string Lines(std::size_t lineLength) {
    std::string text;
    while (text.size() + lineLength <= kTotal) text += std::string(lineLength - 1, 'x') + '\r';
    return text;
}

void WriteAll(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
        // A write may take only part of the text, so the next one goes on from done. A result of 0
        // or -1 leaves done as it is and the same rest is tried again.
        if (count > 0) done += static_cast<std::size_t>(count);
    }
}

void BM_SerialPortLines(benchmark::State& state) {
    const std::size_t lineLength = static_cast<std::size_t>(state.range(0));
    const std::string text = Lines(lineLength);
    // Exact, since the text holds nothing but whole lines. The timed loop relies on this count to
    // know when it is finished.
    const long lines = static_cast<long>(text.size() / lineLength);
    Pty pty;
    // Declared before the synth, so it outlives the port component that is given a pointer to it.
    PtySystem system(pty.path);
    CSynth synth;
    CInstCustom& root = *synth.GetRootModule();
    auto* port = static_cast<CInstComPortString*>(root.GetContents().AddComponent(
        std::make_unique<CInstComPortString>(CInstComPortString::kTypeId, &synth, &root, 0, 0)));
    // Has to come before Connect, so that the port is opened through the pseudo-terminal.
    port->SetPortSystem(&system);
    auto* terminator = static_cast<ScriptedComponent*>(
        root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
    terminator->AddOutput(connector_types::kInt);
    // 13 is the carriage return that Lines puts at the end of every line.
    terminator->onGetInt = [](TriggerId, WORD) { return 13; };
    ConnectComponents(root, terminator->Out(0), *static_cast<CConnectorIn*>(port->GetInputForLink(kTerminatorIn)));
    auto* sink = static_cast<ScriptedComponent*>(
        root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
    sink->AddInput(connector_types::kString);
    ConnectComponents(root, *static_cast<CConnectorOut*>(port->GetOutputForLink(kReceivedOut)), sink->In(0));
    long received = 0;
    // One trigger of the sink stands for one received line. The text itself is not read.
    sink->onTrigger = [&](TriggerId, WORD) { ++received; };

    port->Connect(1);
    CTimedEventQueue& queue = synth.GetTimedEventQueue();
    while (!port->IsOpen()) queue.DispatchGuiEvents();
    for (auto _ : state) {
        // Each round waits for exactly the lines it wrote, so the next one can count from zero.
        received = 0;
        // The text is far larger than a terminal's buffer, so the write blocks until the port has
        // read. A thread of its own leaves this one free to dispatch.
        std::thread writer([&] { WriteAll(pty.master, text); });
        while (received < lines) queue.DispatchGuiEvents();
        writer.join();
    }
    port->Close();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    // The inverted rate is seconds per byte: 1,048,570 bytes in 0.0104857 s give 0.00000001, which
    // the console prints with an n suffix as about 10n.
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(text.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainPtyReadLoop(benchmark::State& state) {
    const std::size_t lineLength = static_cast<std::size_t>(state.range(0));
    const std::string text = Lines(lineLength);
    const long lines = static_cast<long>(text.size() / lineLength);
    Pty pty;
    termios raw{};
    tcgetattr(pty.slave, &raw);
    // A new terminal normally turns a carriage return into a line feed on input, and the reader
    // would then never find its '\r'. Raw mode switches that off, along with echo and line
    // buffering.
    cfmakeraw(&raw);
    tcsetattr(pty.slave, TCSANOW, &raw);
    for (auto _ : state) {
        std::atomic<long> cut{0};
        std::thread reader([&] {
            // Lives across reads, because a line of 1,000 bytes can be split between two of them.
            std::string line;
            char buffer[4096];
            long count = 0;
            while (count < lines) {
                const ssize_t got = ::read(pty.slave, buffer, sizeof buffer);
                // A failed read returns -1, so this loop is skipped and the read is tried again.
                for (ssize_t i = 0; i < got; ++i) {
                    if (buffer[i] == '\r') {
                        benchmark::DoNotOptimize(line.data());
                        line.clear();
                        ++count;
                    } else {
                        line += buffer[i];
                    }
                }
            }
            cut = count;
        });
        // The reader must already be running, or this write would block for good once the
        // terminal's buffer is full.
        WriteAll(pty.master, text);
        reader.join();
        benchmark::DoNotOptimize(cut.load());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(text.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// Much of the work runs on other threads, so wall time is measured and not the CPU time of the
// main thread.
BENCHMARK(BM_SerialPortLines)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainPtyReadLoop)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
