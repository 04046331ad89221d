// The demo's editor beside its audio, through the exported plug-in under an Xvfb of the
// benchmark's own: a held note rendered in 64-frame blocks at the real-time pace, first with the
// editor closed, then while a host GUI thread drags the Cutoff slider every frame (a motion event,
// then effEditIdle, which handles it and repaints), one run for both; and the cost of effEditIdle
// at 30 Hz with the editor open and nothing changing, against a plain dispatcher call. Both skip
// where Xvfb is missing.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchPaths.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "tools/DemoPanel.h"
#include "tools/DemoPhrase.h"
#include "tools/DemoSchematic.h"
#include "tools/VstTestHost.h"
#include "tools/XvfbServer.h"
// Xlib last: its macros clash with the engine's names.
#include "tools/X11Editor.h"

namespace {

namespace demo = qm::demo;
namespace panel = qm::demo::panel;
using qm::vsthost::VstTestHost;
using qm::vsthost::X11Editor;

constexpr VstInt32 kFrames = 64;
constexpr int kBlocks = 1500;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    const std::size_t at = std::min(values.size() - 1, std::size_t(share * double(values.size())));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(at), values.end());
    return values[at];
}

double Median(const std::vector<double>& values) { return Percentile(values, 0.5); }

// The plug-in written, an X server of its own, the library opened and one instance started.
struct DemoUnderX {
    DemoUnderX() : server(1024, 600) {
        if (!server.IsRunning()) return;
        display.emplace("DISPLAY", server.DisplayName().c_str());
        const std::string path = folder.Path() + "/" + demo::kPluginName + ".so";
        const std::string failure = demo::WritePlugin(QM_PLUGIN_TEMPLATE, folder.Path(), path, demo::DemoPluginArchive());
        if (!failure.empty()) throw std::runtime_error(failure);
        host.timeInfo.sampleRate = demo::kSampleRate;
        if (!host.Open(path)) throw std::runtime_error(host.error);
        effect = host.Create();
        if (!effect) throw std::runtime_error("the demo plug-in made no instance");
        VstTestHost::Start(effect, static_cast<float>(demo::kSampleRate), kFrames);
        for (auto& channel : outputs) channel.assign(kFrames, 0.0f);
        out[0] = outputs[0].data();
        out[1] = outputs[1].data();
    }
    ~DemoUnderX() { host.CloseAll(); }

    void Block() { effect->processReplacing(effect, nullptr, out, kFrames); }
    // Blocks at the real-time pace, each one's time kept.
    std::vector<double> PacedBlocks(int count) {
        std::vector<double> times;
        times.reserve(std::size_t(count));
        const auto period = std::chrono::nanoseconds(std::int64_t(1e9 * kFrames / demo::kSampleRate));
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_until(next);
            next += period;
            const auto start = std::chrono::steady_clock::now();
            Block();
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return times;
    }

    qm::vsthost::XvfbServer server;
    std::optional<qm::test::ScopedEnvironmentVariable> display;
    qm::test::TempFolder folder;
    VstTestHost host;
    AEffect* effect = nullptr;
    std::vector<float> outputs[2];
    float* out[2] = {};
};

// The pointer dragged over the editor's window as the X server would report it, sent straight to
// the window from the host's own connection.
void SendPointer(Display* display, Window window, int type, int x, int y) {
    XEvent event{};
    if (type == MotionNotify) {
        event.xmotion = XMotionEvent{MotionNotify, 0, True, display, window, DefaultRootWindow(display), None,
                                     CurrentTime, x, y, x, y, Button1Mask, NotifyNormal, True};
    } else {
        event.xbutton = XButtonEvent{type, 0, True, display, window, DefaultRootWindow(display), None, CurrentTime,
                                     x, y, x, y, type == ButtonPress ? 0u : unsigned(Button1Mask), Button1, True};
    }
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

Window EditorChild(Display* display, Window parent) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    const Window child = count ? children[0] : 0;
    if (children) XFree(children);
    return child;
}

// The median block with the editor closed, then while the GUI thread drags every frame; their ratio
// is the bar (at most 1.2). The 99th percentile and the longest of the blocks in both phases
// against the median frame (a move handled and painted) show whether blocks wait for paints.
void BM_DemoBlockWhileTheEditorDrags(benchmark::State& state) {
    DemoUnderX demo;
    if (!demo.server.IsRunning()) {
        state.SkipWithError(demo.server.Reason().c_str());
        return;
    }
    VstTestHost::SendMidi(demo.effect, {VstTestHost::MidiEvent(0, 0x90, 57, 100)});
    for (int i = 0; i < 200; ++i) demo.Block();
    std::vector<double> closed, dragging, frames;
    for (auto _ : state) {
        closed = demo.PacedBlocks(kBlocks);
        std::atomic<bool> stop{false}, ready{false};
        std::thread gui([&] {
            X11Editor editor(demo.effect, demo.server.DisplayName());
            Display* display = XOpenDisplay(demo.server.DisplayName().c_str());
            if (!editor.opened || !display) {
                ready = true;
                return;
            }
            editor.IdleUntilShown();
            const Window window = EditorChild(display, Window(reinterpret_cast<std::uintptr_t>(editor.Window()->Id())));
            const int y = int((panel::kCutoffY + 1) * 8);
            const int left = int(panel::kTrackX * 8) + 20, right = int((panel::kTrackX + panel::kTrackWidth) * 8) - 20;
            SendPointer(display, window, ButtonPress, left, y);
            editor.Idle();
            ready = true;
            // 60 frames a second, as a host's GUI runs; each one's idle handles the move and paints.
            auto next = std::chrono::steady_clock::now();
            for (int frame = 0; !stop; ++frame) {
                std::this_thread::sleep_until(next);
                next += std::chrono::microseconds(16667);
                const int x = left + (frame * 7) % (right - left);
                SendPointer(display, window, MotionNotify, x, y);
                const auto start = std::chrono::steady_clock::now();
                editor.Idle();
                frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
            SendPointer(display, window, ButtonRelease, left, y);
            editor.Idle();
            XCloseDisplay(display);
        });
        while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        dragging = demo.PacedBlocks(kBlocks);
        stop = true;
        gui.join();
    }
    if (frames.empty()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    const double closedMedian = Median(closed), draggingMedian = Median(dragging);
    state.counters["closed_median_us"] = closedMedian * 1e6;
    state.counters["dragging_median_us"] = draggingMedian * 1e6;
    state.counters["ratio"] = draggingMedian / closedMedian;
    state.counters["closed_p99_us"] = Percentile(closed, 0.99) * 1e6;
    state.counters["dragging_p99_us"] = Percentile(dragging, 0.99) * 1e6;
    state.counters["closed_longest_us"] = *std::max_element(closed.begin(), closed.end()) * 1e6;
    state.counters["dragging_longest_us"] = *std::max_element(dragging.begin(), dragging.end()) * 1e6;
    state.counters["frame_median_us"] = Median(frames) * 1e6;
    state.counters["frames"] = double(frames.size());
    state.counters["automations"] = double(demo.host.automation.size());
}
BENCHMARK(BM_DemoBlockWhileTheEditorDrags)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// effEditIdle every 33 ms with the editor open and nothing changing: the thread's CPU time of the
// idle calls alone; core_percent is that at 30 calls a second. The baseline is a dispatcher call
// that only answers (effGetVendorVersion), timed the same way.
void RunIdle(benchmark::State& state, bool idle) {
    DemoUnderX demo;
    if (!demo.server.IsRunning()) {
        state.SkipWithError(demo.server.Reason().c_str());
        return;
    }
    X11Editor editor(demo.effect, demo.server.DisplayName());
    if (!editor.opened || !editor.IdleUntilShown()) {
        state.SkipWithError("the editor did not open");
        return;
    }
    // Settled: the exposures painted, the timers running.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
        editor.Idle();
    }
    double cpu = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
        const double start = ThreadCpuSeconds();
        if (idle) {
            editor.Idle();
        } else {
            benchmark::DoNotOptimize(VstTestHost::Dispatch(demo.effect, effGetVendorVersion));
        }
        const double spent = ThreadCpuSeconds() - start;
        cpu += spent;
        state.SetIterationTime(spent);
    }
    state.counters["core_percent"] = cpu / double(state.iterations()) * 30.0 * 100.0;
}

void BM_EditorIdleAt30Hz(benchmark::State& state) { RunIdle(state, true); }
BENCHMARK(BM_EditorIdleAt30Hz)->Iterations(90)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EditorIdleAt30HzBaselineDispatch(benchmark::State& state) { RunIdle(state, false); }
BENCHMARK(BM_EditorIdleAt30HzBaselineDispatch)->Iterations(90)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
