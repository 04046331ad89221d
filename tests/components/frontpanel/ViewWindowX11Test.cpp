// Under Xvfb: a view window is a top-level X window with its title; the chain on its View output
// paints into it, and the close box hides it and reports it hidden.
#include <gtest/gtest.h>

#include <memory>

#include "components/frontpanel/CInstViewWindow.h"
#include "components/frontpanel/CViewWindow.h"
#include "modules/CInstCustom.h"
#include "support/MissingTool.h"
#include "support/ViewRig.h"
#include "support/WiredComponent.h"
#include "support/X11WindowRig.h"
#include "window/X11Display.h"

namespace {

// Paints a blue square over the first 4 x 4 pixels of whatever draws it.
class BlueCorner : public qm::test::ViewRecorder {
public:
    using ViewRecorder::ViewRecorder;
    void L2R_Draw(TriggerId, Gdiplus::Graphics* graphics, float, float, float, WORD, const Gdiplus::RectF*) override {
        Gdiplus::SolidBrush blue(0xFF0000FF);
        graphics->FillRectangle(&blue, Gdiplus::RectF(0, 0, 4, 4));
    }
};

TEST(ViewWindowX11Test, ItOpensWithItsTitlePaintsTheChainAndTheCloseBoxHidesIt) {
    qm::test::X11WindowRig rig(40, 40, false);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    {
        qm::test::WiredComponent<CInstViewWindow> view(1189);
        CInstCustom* root = view.synth.GetRootModule();
        auto* corner = static_cast<BlueCorner*>(root->GetContents().AddComponent(std::make_unique<BlueCorner>(&view.synth, root)));
        ConnectComponents(*root, qm::test::ViewRig::OutputOf(*view.component, 0), corner->In(0));
        view.bools[0] = true;
        view.ints[1] = 64;
        view.ints[2] = 48;
        view.strings[4] = "Scope";
        view.Trigger(0);
        CWnd& window = view.component->GetWindow();
        const unsigned long id = GetX11Display().NativeWindowOf(window.GetSafeHwnd());
        ASSERT_NE(id, 0u);
        EXPECT_EQ(rig.Host().TitleOf(id), "Scope");
        const RECT place = window.GetPlacement();
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil(
            [&] { return rig.Host().ScreenPixelAt(place.left + 1, place.top + 1) == 0xFF0000FFu; }));
        EXPECT_EQ(rig.Host().ScreenPixelAt(place.left + 30, place.top + 30), 0xFFFFFFFFu);

        rig.Host().PressCloseBox(id);
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return !view.component->IsShown(); }));
        EXPECT_TRUE(window.GetSafeHwnd()) << "closing only hides";
        EXPECT_EQ(view.SendsOn(1), 2);
    }
}

}  // namespace
