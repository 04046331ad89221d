// A drop list of 1,000, 10,000 and 100,000 items: its items text parsed into the item model and laid out as
// the popup menu (a submenu of nine items after every tenth item, column breaks every 40 rows).
// Baseline: the same text split at its commas into std::string parts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "components/frontpanel/CDropListItems.h"
#include "components/frontpanel/CInstGuiDropList.h"
#include "window/CMenu.h"

namespace {

std::string ItemsText(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += ',';
        if (i % 10 == 1) text += "<<,";
        text += "item " + std::to_string(i);
        if (i % 10 == 9) text += ",>>";
    }
    return text;
}

void BM_DropListBuildAndLayOut(benchmark::State& state) {
    const CString text = ItemsText(int(state.range(0))).c_str();
    for (auto _ : state) {
        CDropListItems items(text);
        CMenu menu;
        CInstGuiDropList::BuildMenu(items, "40", 20, 1080, 5, menu);
        benchmark::DoNotOptimize(menu.GetMenuItemCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DropListBuildAndLayOut)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_StdStringSplitItems(benchmark::State& state) {
    const std::string text = ItemsText(int(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find(',', start);
            parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        benchmark::DoNotOptimize(parts.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdStringSplitItems)->Arg(1000)->Arg(10000);

}  // namespace
