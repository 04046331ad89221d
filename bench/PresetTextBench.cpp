// Reading one row of the preset text table into a float preset of 1,000 and 10,000 programs, and
// the same row read by a plain strtod loop as the baseline. Items are cells.
//
// Writing and reading a whole table of 50 and 500 float presets of 128 programs through a to-text
// component, against formatting and parsing the same cells with snprintf and strtod.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "platform/StringUtils.h"
#include "plugin/presets/CInstPresetFloat.h"
#include "plugin/presets/CInstPresetToPlainText.h"
#include "support/ScriptedComponent.h"

namespace {

// Times the text path of float presets at two scales, one row and a whole table, each next to a
// loop over bare floats. The row benchmarks share one generated line, so the component reader and
// strtod parse identical characters. The table benchmark wires a to-text component to many presets
// in a synth, then writes the table and reads that same text back in every pass. Its baseline
// formats and parses an equal number of cells held in one flat vector. Setup stays outside the
// timed loops throughout.
std::string FloatRow(int programs) {
    std::string row;
    for (int i = 0; i < programs; ++i) {
        if (i > 0) row += '\t';
        row += FormatString("%.6f", i * 0.001).GetString();
    }
    return row + "\r\n";
}

void BM_PresetFloatReadText(benchmark::State& state) {
    const int programs = static_cast<int>(state.range(0));
    CInstPresetFloat preset(189, nullptr, nullptr, 0, 0);
    // The preset gets as many programs as the row has cells before any text is read; the count
    // travels in the first parameter, hence the cast.
    preset.L2R_SetNProgs(static_cast<TriggerId>(programs), 0, 0);
    const CString row(FloatRow(programs).c_str());
    for (auto _ : state) {
        // ReadText takes a modifiable string, so each pass hands it a new copy and begins with the
        // complete row. Making that copy is part of the measured time.
        CString text = row;
        preset.ReadText(text, false, true);
        benchmark::DoNotOptimize(text.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * programs);
}
BENCHMARK(BM_PresetFloatReadText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StrtodRowBaseline(benchmark::State& state) {
    const int programs = static_cast<int>(state.range(0));
    const std::string row = FloatRow(programs);
    std::vector<float> values(static_cast<std::size_t>(programs));
    for (auto _ : state) {
        const char* p = row.c_str();
        for (float& value : values) {
            char* end = nullptr;
            // strtod skips leading white space, so the tab where the previous number ended needs
            // no step of its own. With "0.000000\t0.001000" the second call starts at the tab and
            // yields 0.001.
            value = static_cast<float>(std::strtod(p, &end));
            p = end;
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * programs);
}
BENCHMARK(BM_StrtodRowBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

constexpr int kTablePrograms = 128;

void BM_PresetTableWriteRead(benchmark::State& state) {
    const int presets = static_cast<int>(state.range(0));
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    // The contents take over the component through the unique_ptr and hand back a base pointer;
    // the cast holds because the object was made with that type right here.
    auto* storage = static_cast<CInstPresetToPlainText*>(root->GetContents().AddComponent(
        std::make_unique<CInstPresetToPlainText>(CInstPresetToPlainText::kTypeId, &synth, root, 0, 0)));
    auto* names = static_cast<ScriptedComponent*>(
        root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
    names->AddOutput(connector_types::kString);
    for (int p = 0; p < presets; ++p) {
        auto* preset = static_cast<CInstPresetFloat*>(root->GetContents().AddComponent(
            std::make_unique<CInstPresetFloat>(CInstPresetFloat::kTypeId, &synth, root, 0, 0)));
        preset->L2R_SetNProgs(kTablePrograms, 0, 0);
        // One storage output fans out to input 0 of every preset, and the single name source below
        // feeds input 2 of each.
        ConnectComponents(*root, *dynamic_cast<CConnectorOut*>(storage->GetOutputForLink(0)),
                          *dynamic_cast<CConnectorIn*>(preset->GetInputForLink(0)));
        ConnectComponents(*root, names->Out(0), *dynamic_cast<CConnectorIn*>(preset->GetInputForLink(2)));
    }
    // Every preset answers one name; rows go to presets of a name in turn.
    names->stringValue = "Parameter";
    for (auto _ : state) {
        CString text;
        std::vector<CString> programNames;
        storage->WritePresetTable(text, programNames, false);
        // The names collected while writing are dropped, so reading starts with an empty list,
        // while text deliberately carries over.
        programNames.clear();
        if (!storage->ReadPresetTable(text, programNames, false)) state.SkipWithError("table refused");
        benchmark::DoNotOptimize(text.GetLength());
    }
    // A cell counts once although it is both written and read: 50 presets give 50 * 128 = 6,400
    // items per pass, the same as the baseline counts.
    state.SetItemsProcessed(state.iterations() * presets * kTablePrograms);
}
BENCHMARK(BM_PresetTableWriteRead)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_TableCellsBaseline(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0)) * kTablePrograms;
    std::vector<float> values(static_cast<std::size_t>(cells), 0.25f);
    for (auto _ : state) {
        std::string text;
        char cell[32];
        for (float value : values) {
            // 0.25 becomes "0.250000" and a tab, nine characters. It parses back to exactly 0.25,
            // so later passes format unchanged values.
            const int length = std::snprintf(cell, sizeof(cell), "%.6f\t", static_cast<double>(value));
            text.append(cell, static_cast<std::size_t>(length));
        }
        const char* p = text.c_str();
        for (float& value : values) {
            char* end = nullptr;
            value = static_cast<float>(std::strtod(p, &end));
            p = end;
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_TableCellsBaseline)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
