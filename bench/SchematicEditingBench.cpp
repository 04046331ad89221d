// The editing model over 1,000 and 10,000 components chained by links: a rubber band over the
// whole schematic (SelectEnclosed) against a plain loop testing the bodies, and a point tested
// against every link of the module (what hovering over empty space costs) against the distance
// from the point to each link's straight chord.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/LinkHandle.h"
#include "modules/CInstCustom.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"

namespace {

// Type 288: two inputs and two outputs.
constexpr std::int16_t kTwoByTwoType = 288;
// The 1,000-component grid fills 10 rows and the 10,000-component grid fills 100.
constexpr int kColumns = 100;

// Component i's output 0 feeds component i + 1's input 0, so count components give count - 1
// links. The link that leaves the last column runs back across the grid to the first column of the
// next row.
struct LinkedGrid {
    explicit LinkedGrid(int count) {
        CInstCustom* root = synth.GetRootModule();
        root->SetZoom(1.0f);
        CInst* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            // For i = 250 the column is 50 and the row 2, so the origin is x = 502, y = 21. The
            // last of 10,000 components lands at x = 992, y = 991.
            const auto x = static_cast<WORD>(2 + (i % kColumns) * 10), y = static_cast<WORD>(1 + (i / kColumns) * 10);
            CInst* component = root->GetContents().AddComponent(CreateComponent(kTwoByTwoType, &synth, root, x, y));
            if (previous)
                ConnectComponents(*root, *static_cast<CConnectorOut*>(previous->GetOutputForLink(0)),
                                  *static_cast<CConnectorIn*>(component->GetInputForLink(0)));
            previous = component;
        }
        window.AttachSynth(&synth);
    }
    // Runs before any member is destroyed, so the window lets go of the synth while both still
    // exist.
    ~LinkedGrid() { window.AttachSynth(nullptr); }

    // Declared first, so the run mode is set before the synth and the window are built and
    // outlasts both of them.
    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CSchematicWnd window;
};

// Starts at the origin and reaches 1024 both ways, past the last origin (992, 991) of the larger
// grid.
const Gdiplus::RectF kWholeSchematic(0, 0, 1024, 1024);

void BM_SelectEnclosed(benchmark::State& state) {
    LinkedGrid grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Nothing here clears the selection between rounds, so from the second round on the call
        // starts with the previous result in place.
        grid.window.GetModifier().SelectEnclosed(kWholeSchematic, false);
        benchmark::DoNotOptimize(grid.window.GetModifier().GetSelection().size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelectEnclosed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlainBodyContainment(benchmark::State& state) {
    LinkedGrid grid(static_cast<int>(state.range(0)));
    const auto& components = grid.synth.GetRootModule()->GetContents().GetComponents();
    for (auto _ : state) {
        // Built anew in every round, so the vector's growth is part of the measured time.
        std::vector<CInst*> inside;
        for (const auto& component : components) {
            const Gdiplus::RectF body = component->GetBodyRect(1);
            // The edges count as inside: a body whose right side is exactly 1024 is still taken.
            if (body.X >= 0 && body.Y >= 0 && body.GetRight() <= 1024 && body.GetBottom() <= 1024)
                inside.push_back(component.get());
        }
        benchmark::DoNotOptimize(inside.size());
    }
}
BENCHMARK(BM_PlainBodyContainment)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A point between the rows, on no link.
const Gdiplus::PointF kMissing(500, 506);

void BM_LinkHitTest(benchmark::State& state) {
    LinkedGrid grid(static_cast<int>(state.range(0)));
    // Collected once outside the timed loop, so only the hit tests are measured.
    const std::vector<LinkHandle> links = grid.window.GetModifier().GetShownModuleLinks();
    for (auto _ : state) {
        int hits = 0;
        for (const LinkHandle& link : links) hits += link.HitTest(kMissing, 1) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LinkHitTest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PlainChordDistance(benchmark::State& state) {
    LinkedGrid grid(static_cast<int>(state.range(0)));
    const std::vector<LinkHandle> links = grid.window.GetModifier().GetShownModuleLinks();
    // Half the pen width is the farthest a point may lie from the chord and still count as a hit.
    const float reach = LinkHandle::HitPenWidth(1) / 2;
    for (auto _ : state) {
        int hits = 0;
        for (const LinkHandle& link : links) {
            const Gdiplus::PointF a = link.GetSourcePosition(), b = link.GetTargetPosition();
            // Here length is the squared length of the chord, which saves a square root and is
            // what the projection divides by.
            const float dx = b.X - a.X, dy = b.Y - a.Y, length = dx * dx + dy * dy;
            // Projects the point onto the chord and clamps it to the ends. From (480, 500) to
            // (520, 500), t = 20 * 40 / 1600 = 0.5, the nearest point is (500, 500) and the
            // distance 6. A chord of no length takes t = 0, which avoids dividing by zero and
            // measures to its start.
            const float t = length > 0 ? std::clamp(((kMissing.X - a.X) * dx + (kMissing.Y - a.Y) * dy) / length, 0.0f, 1.0f) : 0;
            hits += std::hypot(a.X + t * dx - kMissing.X, a.Y + t * dy - kMissing.Y) <= reach ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PlainChordDistance)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
