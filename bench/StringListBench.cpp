// Joining a list of strings with a separator (573) and cutting a text into a list at a separator
// (572), each a pull through the component's links, against plain std::string loops doing the same
// work. Two sizes ten times apart show the cost per element stays flat.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "catalogue/ConnectorTypes.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "platform/mfc/CString.h"
#include "support/ScriptedComponent.h"

namespace {

using namespace connector_types;

// Elements "item0", "item1", ..., some of them padded with blanks that the cut trims.
std::vector<std::string> Items(std::int64_t n) {
    std::vector<std::string> items;
    // Elements 0, 7, 14 and so on get one leading blank: " item0", "item1", ..., " item7".
    for (std::int64_t i = 0; i < n; ++i) items.push_back((i % 7 == 0 ? " item" : "item") + std::to_string(i));
    return items;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        // The test is on the text so far, not on the position, so empty items at the start would
        // leave no leading separator. Three items give " item0, item1, item2".
        if (!text.empty()) text += ", ";
        text += item;
    }
    return text;
}

// Holds one component under test with a scripted feed linked to each of its inputs. The feeds are
// handed over to the root module's contents, so the pointers kept here are for setting values and
// must not be deleted.
struct StringListComponent {
    CSynth synth;
    CInst* component = nullptr;
    std::vector<ScriptedComponent*> feeds;

    StringListComponent(int typeId, std::initializer_list<ConnectorTypeId> inputs) {
        CInstCustom& root = *synth.GetRootModule();
        component = root.GetContents().AddComponent(CreateComponent(typeId, &synth, &root, 0, 0));
        std::int16_t input = 0;
        for (ConnectorTypeId type : inputs) {
            auto* feed = static_cast<ScriptedComponent*>(
                root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &root)));
            feed->AddOutput(type);
            // The input index advances with the type list, so feeds[i] drives input i. AddOutput
            // has to come first, since Out(0) is the output it adds.
            ConnectComponents(root, feed->Out(0), *static_cast<CConnectorIn*>(component->GetInputForLink(input++)));
            feeds.push_back(feed);
        }
    }
};

void BM_StringArrayJoin(benchmark::State& state) {
    StringListComponent join(573, {kStringArray, kString});
    std::vector<CString> list;
    for (const std::string& item : Items(state.range(0))) list.emplace_back(item.c_str());
    // The feed gets the address of the list, not a copy, so the list must stay in place until the
    // last pull.
    join.feeds[0]->stringArray = &list;
    join.feeds[1]->stringValue = ", ";
    for (auto _ : state) benchmark::DoNotOptimize(join.component->R2L_GetString(join.synth.NextTriggerId(), 0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdStringJoin(benchmark::State& state) {
    const std::vector<std::string> items = Items(state.range(0));
    for (auto _ : state) {
        // A new string in each iteration, so its growth from empty is part of the measured time.
        std::string text;
        for (const std::string& item : items) {
            if (item.empty()) continue;
            if (!text.empty()) text += ", ";
            text += item;
        }
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StringToStringArrayCut(benchmark::State& state) {
    StringListComponent cut(572, {kString, kString, kInt});
    cut.feeds[0]->stringValue = Joined(Items(state.range(0))).c_str();
    // The text was joined with ", " but is cut at "," alone, so each piece after the first starts
    // with a blank, and " item7" arrives with two. This gives the trimming work to do. The third
    // feed, the int, keeps its initial value.
    cut.feeds[1]->stringValue = ",";
    for (auto _ : state) {
        const std::vector<CString>* list = cut.component->R2L_GetStringArray(cut.synth.NextTriggerId(), 0);
        benchmark::DoNotOptimize(list->size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Find the separator, take the piece, trim its blanks: what the cut does, on std::string.
void BM_StdStringCut(benchmark::State& state) {
    const std::string text = Joined(Items(state.range(0)));
    const auto trimmed = [](std::string_view piece) {
        // For "  item7" the first non-blank is at 2 and the last at 6, so 6 - 2 + 1 = 5 characters
        // are kept: "item7". A piece of blanks alone has to return early, because substr throws
        // when given npos as its start.
        const std::size_t first = piece.find_first_not_of(" \t\r\n\v\f");
        if (first == std::string_view::npos) return std::string();
        return std::string(piece.substr(first, piece.find_last_not_of(" \t\r\n\v\f") - first + 1));
    };
    for (auto _ : state) {
        std::vector<std::string> pieces;
        const std::string_view all = text;
        for (std::size_t start = 0;;) {
            const std::size_t end = all.find(',', start);
            // The piece is stored before the end test, as the last one has no separator after it
            // and would otherwise be lost. "a,b" gives "a" with end 1, then "b" from start 2 with
            // end npos. If a text ended in a separator, start would equal its length, which substr
            // accepts, adding an empty piece.
            pieces.push_back(trimmed(all.substr(start, end == std::string_view::npos ? end : end - start)));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        benchmark::DoNotOptimize(pieces.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_StringArrayJoin)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdStringJoin)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StringToStringArrayCut)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdStringCut)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
