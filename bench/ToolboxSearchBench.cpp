// A person's search in the toolbox, key by key: the catalogue's primitives and 700 module files
// (about 1,200 items), "midi" typed and taken back a key at a time (eight filterings, each scored,
// sorted, laid out in the 240 × 600 list window and painted, as the search box's change does).
// Baseline in the same run: the list's paint alone, eight times (the least a keystroke shows).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "editor/toolbox/ToolboxModel.h"
#include "editor/toolbox/ToolboxWnd.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/ToolboxLibrary.h"
#include "window/HeadlessScreen.h"

namespace {

constexpr int kModuleFiles = 700;
const char* const kKeys[] = {"m", "mi", "mid", "midi", "mid", "mi", "m", ""};
constexpr int kKeyCount = int(sizeof kKeys / sizeof kKeys[0]);

const char* const kModuleWords[] = {"Midi Splitter", "Stereo Delay", "Poly Filter", "Mono Readout", "Knob", "Midi Learn",
                                    "Envelope", "Chorus", "Step Sequencer", "Mixer"};

struct SearchedToolbox {
    SearchedToolbox() {
        const std::vector<std::uint8_t> record = qm::test::EmptyModuleRecord();
        for (int i = 0; i < kModuleFiles; ++i)
            qm::test::WriteBytesTo(
                library.Path() + "/" + std::to_string(i) + ".hom",
                qm::test::ModuleFileBytes({std::string(kModuleWords[i % 10]) + " " + std::to_string(i), "help"}, record));
        screen.Reset();
        screen.SetScreenSize(1024, 768);
        const HWND host = screen.AddHostWindow(RECT{0, 0, 1024, 768});
        model = std::make_unique<ToolboxModel>();
        model->LoadCatalogue({CString(library.Path().c_str())});
        model->GetList().Create(host, RECT{0, 0, 240, 600});
        model->ApplyFilter(true);
    }
    ~SearchedToolbox() {
        model->GetList().DestroyWindow();
        model.reset();
        DiscardPendingMessages();
        screen.Reset();
    }

    qm::test::TempFolder library;
    HeadlessScreen& screen = GetHeadlessScreen();
    std::unique_ptr<ToolboxModel> model;
};

void BM_ToolboxSearchKeyByKey(benchmark::State& state) {
    SearchedToolbox toolbox;
    state.counters["items"] = double(toolbox.model->GetItems().size());
    for (auto _ : state) {
        for (const char* text : kKeys) {
            toolbox.model->GetFilter().text = text;
            toolbox.model->ApplyFilter(true);
        }
        benchmark::DoNotOptimize(toolbox.model->GetList().GetItems().data());
    }
    state.SetItemsProcessed(state.iterations() * kKeyCount);
}
BENCHMARK(BM_ToolboxSearchKeyByKey)->Unit(benchmark::kMillisecond);

void BM_ToolboxSearchPaintOnlyBaseline(benchmark::State& state) {
    SearchedToolbox toolbox;
    for (auto _ : state)
        for (int k = 0; k < kKeyCount; ++k) toolbox.model->GetList().RedrawNow();
    state.SetItemsProcessed(state.iterations() * kKeyCount);
}
BENCHMARK(BM_ToolboxSearchPaintOnlyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
