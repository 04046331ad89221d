// One mouse-move dispatch of the plug-in's window over a module of 1,000 and of 10,000 panels at
// zoom 8, the pointer on the panel added first, the last one the hit test reaches: the hover
// message, the linear hit test and the inner-area message, one move at a time.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "support/MessagePump.h"
#include "support/MouseRecorder.h"
#include "support/ScopedRunMode.h"
#include "window/HeadlessScreen.h"

namespace {

void BM_MouseMoveDispatch(benchmark::State& state) {
    const qm::test::ScopedRunMode plugin{2};
    HeadlessScreen& screen = GetHeadlessScreen();
    screen.Reset();
    screen.SetScreenSize(400, 300);
    const HWND host = screen.AddHostWindow(RECT{0, 0, 400, 300});
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    const int count = static_cast<int>(state.range(0));
    std::vector<MouseRecorder*> recorders;
    for (int i = 0; i < count; ++i)
        recorders.push_back(MouseRecorder::AddTo(*root, static_cast<WORD>(1 + (i % 200) * 5), static_cast<WORD>(1 + (i / 200) * 5)));
    CSchematicWnd window;
    window.AttachSynth(&synth);
    window.CreateChild(host, 200, 150);
    int x = 10;
    for (auto _ : state) {
        x = x == 10 ? 11 : 10;
        window.SendMessage(WM_MOUSEMOVE, 0, MakePointParam(x, 12));
        // The record would grow without end.
        if (recorders.front()->received.size() > 4096) recorders.front()->received.clear();
    }
    benchmark::DoNotOptimize(recorders.front()->received.data());
    window.DestroyWindow();
    DestroyAllWindowsOfBackend();
    DiscardPendingMessages();
    screen.Reset();
}

BENCHMARK(BM_MouseMoveDispatch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
