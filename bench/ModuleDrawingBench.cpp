// Module drawing at zoom 8: one full draw of the root's contents. 200 plain modules, each with four
// labelled input ports and four labelled output ports (four rows of tabs), against a baseline
// that fills the same 200 bodies and draws the same 1,600 label texts straight onto the bitmap;
// and 100 or 1,000 plain modules without ports whose sync ids are shared in pairs (each module's
// marker looks for its partner from the root), against the same modules without ids.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "core/GdiplusHelpers.h"
#include "core/TextDrawing.h"
#include "modules/CInstCustom.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ScopedRunMode.h"

namespace {

constexpr float kZoom = 8.0f;
constexpr int kLabelled = 200;
constexpr int kColumns = 20;
constexpr int kPortsPerSide = 4;

// A plain module per grid cell of 10 x 12 units.
CInstCustom* AddModule(CSynth& synth, int i) {
    CInstCustom* root = synth.GetRootModule();
    const auto x = static_cast<WORD>(2 + (i % kColumns) * 10), y = static_cast<WORD>(1 + (i / kColumns) * 12);
    return static_cast<CInstCustom*>(
        root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, x, y)));
}

struct LabelledModules {
    LabelledModules() {
        for (int i = 0; i < kLabelled; ++i) {
            CInstCustom* module = AddModule(synth, i);
            for (int p = 0; p < kPortsPerSide; ++p) {
                const auto y = static_cast<WORD>(2 + 4 * p);
                module->GetContents().AddComponent(CreateComponent(138, &synth, module, 2, y))->SetLabel(InLabel(p));
                module->GetContents().AddComponent(CreateComponent(139, &synth, module, 10, y))->SetLabel(OutLabel(p));
            }
            module->ArrangeConnectors();
        }
    }
    static CString InLabel(int p) { return CString("Input ") + char('1' + p); }
    static CString OutLabel(int p) { return CString("Out ") + char('1' + p); }

    qm::test::ScopedRunMode editor{0};
    CSynth synth;
};

void DrawRoot(CSynth& synth, Gdiplus::Graphics& graphics) {
    synth.GetRootModule()->DrawContentsAt(&graphics, kZoom, Gdiplus::PointF(0, 0), {}, {}, false, nullptr, false,
                                          false, false);
}

void BM_ModuleDrawTwoHundredLabelledModules(benchmark::State& state) {
    LabelledModules schematic;
    Gdiplus::Bitmap target(kColumns * 10 * 8, 10 * 12 * 8, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&target);
    for (auto _ : state) DrawRoot(schematic.synth, graphics);
    state.counters["modules"] = kLabelled;
}
BENCHMARK(BM_ModuleDrawTwoHundredLabelledModules)->Unit(benchmark::kMicrosecond);

// Baseline: the bodies and the label texts, each text drawn once, with no measuring or tabs.
void BM_ModuleDrawBaselineBodiesAndTexts(benchmark::State& state) {
    Gdiplus::Bitmap target(kColumns * 10 * 8, 10 * 12 * 8, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&target);
    std::u16string inputs[kPortsPerSide], outputs[kPortsPerSide];
    for (int p = 0; p < kPortsPerSide; ++p) {
        const CString in = LabelledModules::InLabel(p), out = LabelledModules::OutLabel(p);
        inputs[p] = qm::Cp1252ToUtf16(std::string_view(in.GetString(), std::size_t(in.GetLength())));
        outputs[p] = qm::Cp1252ToUtf16(std::string_view(out.GetString(), std::size_t(out.GetLength())));
    }
    for (auto _ : state) {
        const auto font = CreateFontFromName("Arial", 1.1f * kZoom, Gdiplus::FontStyleRegular);
        Gdiplus::SolidBrush body{Gdiplus::Color(0x80808080)}, white{Gdiplus::Color(0xffffffff)};
        for (int i = 0; i < kLabelled; ++i) {
            const float x0 = float(1 + (i % kColumns) * 10) * kZoom, y0 = float(1 + (i / kColumns) * 12) * kZoom;
            FillRoundRect(&graphics, &body, Gdiplus::RectF(x0, y0, 6 * kZoom, 10 * kZoom), kZoom);
            for (int p = 0; p < kPortsPerSide; ++p) {
                const float y = y0 + (2.0f * float(p) + 1.2f) * kZoom;
                graphics.DrawString(inputs[p].c_str(), -1, font.get(), Gdiplus::PointF(x0 + kZoom, y), &white);
                graphics.DrawString(outputs[p].c_str(), -1, font.get(), Gdiplus::PointF(x0 + 3 * kZoom, y), &white);
            }
        }
    }
    state.counters["modules"] = kLabelled;
}
BENCHMARK(BM_ModuleDrawBaselineBodiesAndTexts)->Unit(benchmark::kMicrosecond);

// Modules i and i + 1 (i even) share an id when shared is set.
void DrawSyncedModules(benchmark::State& state, bool shared) {
    qm::test::ScopedRunMode editor(0);
    CSynth synth;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        CInstCustom* module = AddModule(synth, i);
        if (shared) module->SetSyncId(static_cast<std::int16_t>(1 + i / 2));
    }
    Gdiplus::Bitmap target(kColumns * 10 * 8, 400, Gdiplus::PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(&target);
    for (auto _ : state) DrawRoot(synth, graphics);
    state.counters["modules"] = count;
}

void BM_ModuleDrawSyncedPairs(benchmark::State& state) { DrawSyncedModules(state, true); }
BENCHMARK(BM_ModuleDrawSyncedPairs)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Baseline: the same modules without ids.
void BM_ModuleDrawUnsynced(benchmark::State& state) { DrawSyncedModules(state, false); }
BENCHMARK(BM_ModuleDrawUnsynced)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
