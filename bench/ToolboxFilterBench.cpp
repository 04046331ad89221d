// The toolbox's filtering with a two-word search over 5,000 and 50,000 module items (every item
// lower-cased and searched, the matches scored and sorted, the list handed on), against the
// baseline of lower-casing the same captions into a buffer and finding both words in each.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/toolbox/ToolboxModel.h"
#include "support/TempFolder.h"
#include "support/ToolboxLibrary.h"

namespace {

const char* const kCaptionWords[] = {"Mono Add", "Delay Line", "Filter Bank", "Poly Readout", "Stereo Adder",
                                     "Mono Gain", "Addition", "Trigger Counter"};

std::string CaptionOf(int i) { return std::string(kCaptionWords[i % 8]) + " " + std::to_string(i); }

// The files stay for the whole run; each benchmark reads them into a model of its own, which goes
// before the program's static tables do.
struct LibraryFiles {
    explicit LibraryFiles(int count) {
        const std::vector<std::uint8_t> record = qm::test::EmptyModuleRecord();
        for (int i = 0; i < count; ++i)
            qm::test::WriteBytesTo(folder.Path() + "/" + std::to_string(i) + ".hom",
                                   qm::test::ModuleFileBytes({CaptionOf(i), "help"}, record));
    }
    qm::test::TempFolder folder;
};

const LibraryFiles& FilesOf(int count) {
    static std::map<int, std::unique_ptr<LibraryFiles>> libraries;
    auto& library = libraries[count];
    if (!library) library = std::make_unique<LibraryFiles>(count);
    return *library;
}

void BM_ToolboxApplyFilter(benchmark::State& state) {
    ToolboxModel model;
    model.LoadCatalogue({CString(FilesOf(int(state.range(0))).folder.Path().c_str())});
    model.GetFilter().kindMask = kToolboxModule;
    model.GetFilter().text = "mono add";
    for (auto _ : state) {
        model.ApplyFilter(false);
        benchmark::DoNotOptimize(model.GetList().GetItems().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ToolboxApplyFilter)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_ToolboxFilterBaseline(benchmark::State& state) {
    std::vector<std::string> captions;
    for (int i = 0; i < state.range(0); ++i) captions.push_back(CaptionOf(i));
    std::string lowered;
    for (auto _ : state) {
        int found = 0;
        for (const std::string& caption : captions) {
            LowerCp1252(caption, lowered);
            found += lowered.find("mono") != std::string::npos && lowered.find("add") != std::string::npos;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ToolboxFilterBaseline)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
