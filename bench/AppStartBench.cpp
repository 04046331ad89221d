// The editing application's start on a headless screen: the frame made (its toolbox catalogue
// built, a new schematic) to its first painted frame, and the catalogue's build on its own (one
// prototype per component type the toolbox may create, no module folders). The cold forms run each
// time in a fresh child process, so what is done once per process (sound libraries, caches) counts;
// their baseline is a child that only ends. The warm catalogue's baseline: as many free-standing
// components of one plain type.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/AppFrame.h"
#include "catalogue/ComponentCreation.h"
#include "core/CInst.h"
#include "editor/CSchematicWnd.h"
#include "editor/toolbox/ToolboxModel.h"
#include "support/CapturingMessageSink.h"
#include "support/MessagePump.h"
#include "support/ScopedRunMode.h"
#include "window/HeadlessScreen.h"

namespace {

// A component 4 by 9 grid units with three inputs and an output.
constexpr int kPlainType = 218;

// The child's work and end; false when the child failed. The cold benchmarks come first, while the
// process has started nothing a child would inherit half-made (threads of the warm ones).
bool RunInChild(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartFrameAndPaint() {
    HeadlessScreen& screen = GetHeadlessScreen();
    screen.Reset();
    screen.SetScreenSize(1280, 800);
    AppFrame frame;
    frame.Create(0, 0, 1100, 720);
    frame.GetView().RedrawNow();
    PumpPendingMessages();
    frame.DestroyWindow();
    DiscardPendingMessages();
}

std::size_t CatalogueSize() {
    ToolboxModel model;
    model.LoadCatalogue({});
    return model.GetItems().size();
}

void BM_AppColdStartToFirstFrame(benchmark::State& state) {
    const qm::test::ScopedRunMode editor{0};
    CapturingMessageSink quiet;
    for (auto _ : state)
        if (!RunInChild(StartFrameAndPaint)) state.SkipWithError("the child failed");
}
BENCHMARK(BM_AppColdStartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ToolboxColdCatalogueBuild(benchmark::State& state) {
    const qm::test::ScopedRunMode editor{0};
    CapturingMessageSink quiet;
    for (auto _ : state)
        if (!RunInChild([] { ToolboxModel().LoadCatalogue({}); })) state.SkipWithError("the child failed");
}
BENCHMARK(BM_ToolboxColdCatalogueBuild)->Unit(benchmark::kMillisecond);

void BM_ColdStartBaselineChildOnly(benchmark::State& state) {
    for (auto _ : state)
        if (!RunInChild([] {})) state.SkipWithError("the child failed");
}
BENCHMARK(BM_ColdStartBaselineChildOnly)->Unit(benchmark::kMillisecond);

void BM_AppStartToFirstFrame(benchmark::State& state) {
    const qm::test::ScopedRunMode editor{0};
    CapturingMessageSink quiet;
    for (auto _ : state) StartFrameAndPaint();
    GetHeadlessScreen().Reset();
}
BENCHMARK(BM_AppStartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ToolboxCatalogueBuild(benchmark::State& state) {
    const qm::test::ScopedRunMode editor{0};
    std::size_t items = 0;
    for (auto _ : state) {
        ToolboxModel model;
        model.LoadCatalogue({});
        items = model.GetItems().size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_ToolboxCatalogueBuild)->Unit(benchmark::kMillisecond);

void BM_ToolboxCatalogueBaselinePlainComponents(benchmark::State& state) {
    const qm::test::ScopedRunMode editor{0};
    const std::size_t count = CatalogueSize();
    for (auto _ : state) {
        std::vector<std::unique_ptr<CInst>> components;
        components.reserve(count);
        for (std::size_t i = 0; i < count; ++i) components.push_back(CreateComponent(kPlainType, nullptr, nullptr, 0, 0));
        benchmark::DoNotOptimize(components.data());
    }
    state.counters["items"] = double(count);
}
BENCHMARK(BM_ToolboxCatalogueBaselinePlainComponents)->Unit(benchmark::kMillisecond);

}  // namespace
