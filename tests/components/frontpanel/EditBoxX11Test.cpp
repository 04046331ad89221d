// An edit box edited in place in a window under Xvfb: xdotool's keys reach the control laid over
// the field, change the value as they come, and Enter ends the edit with both texts.
#include <gtest/gtest.h>

#include <memory>

#include "components/frontpanel/CInstAllEdit.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "modules/CInstCustom.h"
#include "support/MissingTool.h"
#include "support/SynthDoubles.h"
#include "support/WiredComponent.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/CWnd.h"
#include "window/KeyState.h"

namespace {

using Edit = qm::test::WiredComponent<CInstAllEdit>;

TEST(EditBoxX11Test, XdotoolsKeysEditAFloatBoxInPlace) {
    qm::test::X11WindowRig rig(240, 150, true);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    // The key state is cleared before the block and again after it, so keys recorded elsewhere do
    // not reach this test and the ones typed here do not stay behind.
    ResetKeyState();
    {
        CWnd schematic;
        ASSERT_TRUE(schematic.CreateEx(0, nullptr, "schematic", WS_CHILD | WS_VISIBLE, 0, 0, 240, 150,
                                       static_cast<HWND>(rig.Host().Id())));
        FakeSchematicWindow window;
        window.windowHandle = schematic.GetSafeHwnd();
        auto edit = std::make_unique<Edit>(11);
        edit->synth.Window().SetSchematicWindow(&window);
        edit->synth.GetRootModule()->SetZoom(8);
        CInstAllEdit& box = *edit->component;
        qm::test::X11WindowRig::Settle();

        MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(3, 1), 8);
        box.HandleMouse(&press);
        ASSERT_NE(box.GetEditControl(), nullptr);
        qm::test::X11WindowRig::Settle();
        ASSERT_EQ(qm::test::RunXdotool({"type", "--delay", "20", "12"}), 0);
        // The keys come from another process through the X server, so xdotool's return does not
        // mean they have been handled. The value is polled while messages are pumped.
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return box.GetFloatValue() == 12.0f; })) << box.GetFloatValue();
        // The first key makes the value 1 and the second makes it 12, and each change is sent on
        // output 0 before Enter.
        EXPECT_EQ(edit->SendsOn(0), 2) << "once per typed character";
        ASSERT_EQ(qm::test::RunXdotool({"key", "Return"}), 0);
        // The assertion also guards the indexing of editEnds[0] below.
        ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return !window.editEnds.empty(); }));
        EXPECT_EQ(box.GetEditControl(), nullptr);
        ASSERT_EQ(window.editEnds.size(), 1u);
        EXPECT_EQ(window.editEnds[0].oldText, "0");
        // "12" and not "012": the typed text replaces the old "0" instead of joining it.
        EXPECT_EQ(window.editEnds[0].newText, "12");
        EXPECT_EQ(window.editEnds[0].tab, 0);
        // Teardown runs from the inside out: the component lets go of the fake window, then is
        // destroyed, and the real window it drew its handle from goes last.
        edit->synth.Window().SetSchematicWindow(nullptr);
        edit.reset();
        schematic.DestroyWindow();
    }
    ResetKeyState();
}

}  // namespace
