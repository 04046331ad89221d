// The view model's renderer: the module area's backgrounds, grid and frame by zoom, offset and run
// mode, what each run mode draws of the shown module, and pictures of the editor view.
#include "editor/CSchematicModifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/GoldenImage.h"
#include "support/PanelShapes.h"
#include "support/ScopedRunMode.h"
#include "support/ViewRig.h"

namespace {

using Gdiplus::ARGB;
using qm::test::ScopedRunMode;

constexpr ARGB kOuterFill = 0xffd8d8d8;
constexpr ARGB kSchematicFill = 0xffd7d7d7;
constexpr ARGB kMinor = 0xffcdcdcd;
constexpr ARGB kMajor = 0xffc0c0c0;

// The module area of a 120 x 80 window, rendered by the view of a window that has no handle.
struct Rendered {
    Rendered(CSynth* synth, float zoom, Gdiplus::PointF offset) {
        if (synth) {
            synth->GetRootModule()->SetZoom(zoom);
            synth->GetRootModule()->SetViewOffset(offset);
            window.AttachSynth(synth);
        }
        canvas.graphics.Clear(Gdiplus::Color(0xff000000));
        window.GetModifier().RenderModuleArea(&canvas.graphics, Gdiplus::RectF(0, 0, 120, 80), false);
        canvas.graphics.Flush();
    }
    ARGB At(int x, int y) { return canvas.At(x, y); }

    CSchematicWnd window;
    qm::test::Canvas canvas{120, 80};
};

TEST(CSchematicModifier, WithoutAnEnterableModuleTheViewIsAtZoomEightFromTheOrigin) {
    CSchematicWnd window;
    EXPECT_EQ(window.GetModifier().GetZoom(), 8.0f);
    EXPECT_EQ(window.GetModifier().GetScrollOffset().X, 0.0f);
    EXPECT_EQ(window.GetModifier().GetScrollOffset().Y, 0.0f);
    EXPECT_EQ(window.GetModifier().GetShownModule(), nullptr);
    EXPECT_TRUE(window.GetModifier().AllSelectedAreModules()) << "for an empty selection too";
}

// Grid lines lie on whole units from the schematic's origin, every fifth darker; the first pixel
// column and row of each case and two lines of it.
TEST(CSchematicModifier, TheGridFollowsZoomAndOffset) {
    ScopedRunMode plugin{2};
    struct Case {
        float zoom;
        Gdiplus::PointF offset;
        int minorX, majorX, fillX;
    };
    const Case cases[] = {
        {8, {0, 0}, 8, 40, 3},
        // Unit 3 at window x 2 (schematic 9), unit 5 at window x 8.
        {3, {7, 5}, 2, 8, 3},
    };
    for (const Case& c : cases) {
        CSynth synth;
        Rendered view(&synth, c.zoom, c.offset);
        EXPECT_EQ(view.At(c.minorX, 30), kMinor) << c.zoom;
        EXPECT_EQ(view.At(c.majorX, 30), kMajor) << c.zoom;
        EXPECT_EQ(view.At(c.fillX, 30), kSchematicFill) << c.zoom;
    }
    // Zoom 1: a line every pixel row and column, every fifth (counted from the origin) darker; the
    // rows are drawn over the columns.
    CSynth synth;
    Rendered zoomOne(&synth, 1, {0, 0});
    for (int y = 1; y < 20; ++y) EXPECT_EQ(zoomOne.At(3, y), y % 5 == 0 ? kMajor : kMinor) << y;
}

// Scrolled to the schematic's right end at zoom 1: inside, the grid; the frame of width 5.5 at
// the end; beyond, the outer fill.
TEST(CSchematicModifier, TheSchematicAreaEndsInItsFrameAndTheOuterFillFollows) {
    ScopedRunMode plugin{2};
    CSynth synth;
    Rendered view(&synth, 1, {1000, 0});
    EXPECT_EQ(view.At(3, 41), kMinor);
    const ARGB frame = view.At(27, 41);
    EXPECT_LT(frame & 0xff, kOuterFill & 0xff) << "the grey frame blended over the fill";
    for (int x : {40, 119}) EXPECT_EQ(view.At(x, 41), kOuterFill) << x;

    // Wholly outside: the outer fill only.
    Rendered outside(&synth, 1, {2000, 0});
    for (int x : {0, 60, 119}) EXPECT_EQ(outside.At(x, 40), kOuterFill) << x;
}

TEST(CSchematicModifier, AZoomThatIsNotAPositiveNumberDrawsTheOuterFillAlone) {
    ScopedRunMode plugin{2};
    for (float zoom : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        qm::test::PanelShapes schematic;
        CInstCustom* module = schematic.AddModule(0, 0, Gdiplus::RectF(0, 0, 10, 10));
        schematic.Shape(*module, qm::test::kFillRectangle, Gdiplus::RectF(0, 0, 10, 10), 0xff2040c0, false);
        Rendered view(&schematic.synth, zoom, {0, 0});
        for (int x : {0, 8, 40, 119}) EXPECT_EQ(view.At(x, 4), kOuterFill) << zoom << " at " << x;
    }
}

// Run mode 1: the exported program's background everywhere (white without a colour component),
// and of the modules only the one under the view's top-left corner.
TEST(CSchematicModifier, RunModeOneDrawsOnlyTheModuleAtTheViewsCorner) {
    for (int mode : {1, 2}) {
        ScopedRunMode runMode{mode};
        qm::test::PanelShapes schematic;
        CInstCustom* first = schematic.AddModule(0, 0, Gdiplus::RectF(0, 0, 4, 4));
        schematic.Shape(*first, qm::test::kFillRectangle, Gdiplus::RectF(0, 0, 4, 4), 0xff2040c0, false);
        CInstCustom* second = schematic.AddModule(8, 0, Gdiplus::RectF(0, 0, 4, 4));
        schematic.Shape(*second, qm::test::kFillRectangle, Gdiplus::RectF(0, 0, 4, 4), 0xffc04020, false);
        Rendered view(&schematic.synth, 8, {8, 8});
        // The first panel lies at grid (1, 1) to (5, 5), the second at (9, 1) to (13, 5).
        EXPECT_EQ(view.At(16, 16), 0xff2040c0u) << mode;
        EXPECT_EQ(view.At(80, 16), mode == 1 ? 0xffffffffu : 0xffc04020u) << mode;
        EXPECT_EQ(view.At(110, 70), mode == 1 ? 0xffffffffu : kSchematicFill) << mode << ": the background";
    }
}

// Both run modes that export draw only modules: a primitive standing in the shown module itself is
// left out.
TEST(CSchematicModifier, TheExportedRunModesDrawOnlyModules) {
    for (int mode : {0, 2, 3}) {
        ScopedRunMode runMode{mode};
        CSynth synth;
        CInstCustom* root = synth.GetRootModule();
        CInst* loose = root->GetContents().AddComponent(CreateComponent(qm::test::kFillRectangle, &synth, root, 4, 4));
        ASSERT_NE(loose, nullptr);
        Rendered view(&synth, 8, {0, 0});
        const Gdiplus::RectF body = InstHandle(loose).GetBodyRectScaled(8);
        const int x = int(body.X + body.Width / 2), y = int(body.Y + body.Height / 2);
        const ARGB shown = view.At(x, y);
        EXPECT_EQ(shown == kSchematicFill || shown == kMinor || shown == kMajor, mode != 0) << mode;
    }
}

// The editor's view of two modules and a panel, at zoom 8 from the origin and at zoom 3 scrolled.
TEST(CSchematicModifier, TheEditorViewMatchesItsPicturesAtZoomEightAndScrolledAtZoomThree) {
    ScopedRunMode editor{0};
    qm::test::PanelShapes schematic;
    CInstCustom* panelled = schematic.AddModule(2, 2, Gdiplus::RectF(0, 0, 8, 5));
    schematic.Shape(*panelled, qm::test::kFillEllipse, Gdiplus::RectF(1, 1, 6, 3), 0xff2080c0, false);
    CInstCustom* root = schematic.synth.GetRootModule();
    root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &schematic.synth, root, 16, 4));
    struct Case {
        float zoom;
        Gdiplus::PointF offset;
        const char* golden;
    };
    for (const Case& c : {Case{8, {0, 0}, "tests/editor/golden/view-zoom8.png"}, Case{3, {-10, 4}, "tests/editor/golden/view-zoom3-scrolled.png"}}) {
        CSchematicWnd window;
        root->SetZoom(c.zoom);
        root->SetViewOffset(c.offset);
        window.AttachSynth(&schematic.synth);
        qm::test::Canvas canvas(200, 120);
        window.GetModifier().RenderModuleArea(&canvas.graphics, Gdiplus::RectF(0, 0, 200, 120), false);
        canvas.graphics.Flush();
        EXPECT_TRUE(qm::test::MatchesGolden(canvas.bitmap, c.golden)) << c.zoom;
    }
}

}  // namespace
