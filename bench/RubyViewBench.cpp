// A Ruby component's draw of 100 lines at 8 pixels a grid unit: the draw call posted to the
// interpreter thread, whose View scales every point and draws, against the same 100 lines drawn
// on the same graphics directly.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/CSynth.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ruby/CInstRubyEdit.h"
#include "support/TestModule.h"

namespace {

constexpr int kLines = 100;
constexpr float kStep = 8.0f;

// Made once and kept: the interpreter thread lives as long as the process.
struct ViewRig {
    ViewRig() {
        SetRunMode(2);
        component = new CInstRubyEdit(CInstRubyEdit::kTypeId, &synth, &module, 0, 0);
        component->SetCodeText(CString("def init\n @pen = Pen.new(Color.new(0, 0, 255), 0.125)\nend\n"
                                       "def draw(v)\n 100.times { |i| x = i * 0.125; v.drawLine(@pen, [x, 0], [x, 12]) }\n"
                                       "end\n"));
        component->PostRunRuby(true);
    }
    CSynth synth;
    TestModule module{&synth};
    CInstRubyEdit* component = nullptr;
};

ViewRig& Rig() {
    static ViewRig* const rig = new ViewRig();
    return *rig;
}

struct Surface {
    Gdiplus::Bitmap image{128, 128, Gdiplus::PixelFormat32bppARGB};
    Gdiplus::Graphics graphics{&image};
};

void BM_DirectDrawOf100Lines(benchmark::State& state) {
    Surface surface;
    const Gdiplus::Pen pen(Gdiplus::Color(0xFF0000FF), 0.125f * kStep);
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            const float x = float(i) * 0.125f * kStep;
            surface.graphics.DrawLine(&pen, x, 0.0f, x, 12.0f * kStep);
        }
        surface.graphics.Flush();
    }
}
BENCHMARK(BM_DirectDrawOf100Lines)->UseRealTime();

void BM_RubyDrawOf100LinesThroughThePost(benchmark::State& state) {
    CInstRubyEdit& component = *Rig().component;
    if (!component.HasCallback(RubyCallback::Draw)) state.SkipWithError("the code defines no draw method");
    Surface surface;
    for (auto _ : state) {
        component.L2R_Draw(component.NextTriggerId(), &surface.graphics, kStep, 0.0f, 0.0f, 0, nullptr);
        surface.graphics.Flush();
    }
}
// Real time: the lines are drawn on the interpreter thread while this one waits.
BENCHMARK(BM_RubyDrawOf100LinesThroughThePost)->UseRealTime();

}  // namespace
