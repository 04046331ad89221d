// The editing application's open of a schematic file to its first painted frame (headless screen,
// 1100 x 720 frame): the example demo synth, and schematics of 1,000 and 10,000 components, whose
// times must grow linearly (at most 12 x for 10 x the components). Baseline: reading the same
// file's bytes into memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/AppFrame.h"
#include "app/SchematicDocument.h"
#include "catalogue/ComponentCreation.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "modules/SchematicContainer.h"
#include "support/CapturingMessageSink.h"
#include "support/MessagePump.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
#include "tools/DemoSchematic.h"
#include "window/HeadlessScreen.h"

namespace {

// A component 4 by 9 grid units with three inputs and an output, placed 6 by 10 units apart.
constexpr int kPlainType = 218;
constexpr int kColumns = 100;

std::string WriteSchematic(const std::string& path, int components) {
    qm::pluginbuild::PluginSchematic schematic;
    if (components < 0) {
        qm::demo::BuildDemoSynth(*schematic.module);
    } else {
        for (int i = 0; i < components; ++i)
            qm::pluginbuild::AddComponent(*schematic.module, kPlainType, 2 + (i % kColumns) * 6, 2 + (i / kColumns) * 10);
    }
    SchematicContainer container(CString(path.c_str()), false);
    SchematicDocument::WriteArchive(*schematic.module, container.GetArchive());
    container.Close();
    return path;
}

struct OpenedFrame {
    OpenedFrame() {
        screen.Reset();
        screen.SetScreenSize(1280, 800);
        frame.Create(0, 0, 1100, 720);
        PumpPendingMessages();
    }
    ~OpenedFrame() {
        frame.DestroyWindow();
        DiscardPendingMessages();
        screen.Reset();
    }
    // Open, then the first frame painted.
    void OpenAndPaint(const std::string& path) {
        frame.OpenFile(path.c_str());
        frame.GetView().RedrawNow();
        PumpPendingMessages();
    }

    qm::test::ScopedRunMode editor{0};
    CapturingMessageSink quiet;
    HeadlessScreen& screen = GetHeadlessScreen();
    AppFrame frame;
};

// range(0): -1 the demo synth, else that many components.
void BM_AppOpenToFirstFrame(benchmark::State& state) {
    qm::test::TempFolder folder;
    const std::string path = WriteSchematic(folder.Path() + "/open.qms", int(state.range(0)));
    OpenedFrame opened;
    for (auto _ : state) opened.OpenAndPaint(path);
    state.counters["components"] = double(opened.frame.GetDocument().GetTopModule().GetContents().GetComponentCount());
}
BENCHMARK(BM_AppOpenToFirstFrame)->Arg(-1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AppOpenBaselineReadFileBytes(benchmark::State& state) {
    qm::test::TempFolder folder;
    const std::string path = WriteSchematic(folder.Path() + "/open.qms", int(state.range(0)));
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_AppOpenBaselineReadFileBytes)->Arg(-1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
