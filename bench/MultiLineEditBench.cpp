// The float array a multi-line edit's text reads as, for a text of 100,000 comma-separated numbers:
// pulled once after each change of the text (the whole text parsed), and pulled again while the
// text is unchanged (the cached array answered). Baseline for the parse: the same numbers read
// with strtof from a plain std::string into a std::vector.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "components/frontpanel/CInstMultiLineEdit.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"

namespace {

constexpr int kNumbers = 100000;

std::string Numbers(int variant) {
    std::string text;
    for (int i = 0; i < kNumbers; ++i) text += std::to_string(i % 1000 + variant) + ".25, ";
    return text;
}

struct EditRig {
    CSynth synth;
    CInstMultiLineEdit* edit = nullptr;
    EditRig() {
        CInstCustom* root = synth.GetRootModule();
        edit = static_cast<CInstMultiLineEdit*>(
            root->GetContents().AddComponent(std::make_unique<CInstMultiLineEdit>(236, &synth, root, 0, 0)));
    }
};

void BM_MultiLineEditFloatArrayAfterChange(benchmark::State& state) {
    EditRig rig;
    const CString texts[2] = {CString(Numbers(0)), CString(Numbers(1))};
    int next = 0;
    for (auto _ : state) {
        rig.edit->SetText(texts[next], rig.edit->NextTriggerId());
        next ^= 1;
        benchmark::DoNotOptimize(rig.edit->R2L_GetFloatArray(rig.edit->NextTriggerId(), 0)->data());
    }
}
BENCHMARK(BM_MultiLineEditFloatArrayAfterChange)->Unit(benchmark::kMillisecond);

void BM_MultiLineEditFloatArrayUnchanged(benchmark::State& state) {
    EditRig rig;
    rig.edit->SetText(CString(Numbers(0)), rig.edit->NextTriggerId());
    rig.edit->R2L_GetFloatArray(rig.edit->NextTriggerId(), 0);
    for (auto _ : state) benchmark::DoNotOptimize(rig.edit->R2L_GetFloatArray(rig.edit->NextTriggerId(), 0)->data());
}
BENCHMARK(BM_MultiLineEditFloatArrayUnchanged);

void BM_PlainStrtofNumbers(benchmark::State& state) {
    const std::string text = Numbers(0);
    for (auto _ : state) {
        std::vector<float> values;
        const char* at = text.c_str();
        while (*at) {
            char* end = nullptr;
            values.push_back(std::strtof(at, &end));
            at = end;
            while (*at == ',' || *at == ' ') ++at;
        }
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_PlainStrtofNumbers)->Unit(benchmark::kMillisecond);

}  // namespace
