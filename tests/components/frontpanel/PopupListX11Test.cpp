// A popup list under Xvfb: a press on the field opens the list window over it on the screen, and
// xdotool's pointer chooses an item with a press and release over it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "components/frontpanel/CInstGuiPopupList.h"
#include "core/ISchematicControlParent.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "modules/CSchematicControlArea.h"
#include "support/MissingTool.h"
#include "support/SynthDoubles.h"
#include "support/ViewRig.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/CWnd.h"
#include "window/KeyState.h"

namespace {

using qm::test::ViewRig;

// Checks that pointer events from another process reach the window a popup list opens. The test
// makes a child window on the rig's host, wraps it in this minimal parent so that the control area
// can reach a CWnd, and gives the list its field and items through scripted sources. A press
// handed straight to the list opens the window, and its screen rectangle then tells where the real
// pointer must go. Those events arrive some time after they are sent, so each step pumps messages
// before its result is read.
class HostWindow : public ISchematicControlParent {
public:
    explicit HostWindow(CWnd& window) : m_window(window) {}
    UINT_PTR ShowContextMenu(POINT, CMenu&) override { return 0; }
    CWnd* GetWnd() override { return &m_window; }

private:
    CWnd& m_window;
};

TEST(PopupListX11Test, XdotoolsPointerChoosesAnItemOfTheOpenList) {
    qm::test::X11WindowRig rig(240, 150, true);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    ResetKeyState();
    {
        CWnd schematic;
        ASSERT_TRUE(schematic.CreateEx(0, nullptr, "schematic", WS_CHILD | WS_VISIBLE, 0, 0, 240, 150,
                                       static_cast<HWND>(rig.Host().Id())));
        auto window = std::make_unique<FakeSchematicWindow>();
        window->windowHandle = schematic.GetSafeHwnd();
        HostWindow host(schematic);
        CSchematicControlArea windowArea;
        windowArea.SetRect(Gdiplus::RectF(20, 30, 80, 16));
        windowArea.SetParent(&host);
        windowArea.SetScale(1);

        auto rigView = std::make_unique<ViewRig>();
        rigView->root->wndArea = &windowArea;
        rigView->synth.Window().SetSchematicWindow(window.get());
        auto* list = static_cast<CInstGuiPopupList*>(rigView->Primitive(194));
        rigView->Source(*list, 1)->area = Gdiplus::RectF(1, 2, 12, 2);
        rigView->Source(*list, 5)->onGetString = [](TriggerId, WORD) { return CString("one,two,three,four,five"); };
        // The list pulls its items through onGetString; the trigger on input 5 announces them
        // before the list is opened.
        list->L2R_TriggerId(list->NextTriggerId(), 5);
        qm::test::X11WindowRig::Settle();

        // In grid units, inside the field, which spans 1 to 13 across and 2 to 4 down.
        MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(2, 3), 8);
        list->L2R_MouseEvent(list->NextTriggerId(), &press, 0);
        CVKGuiPopupList& popup = list->GetListWindow();
        ASSERT_TRUE(popup.GetSafeHwnd());
        qm::test::X11WindowRig::Settle();
        RECT r;
        popup.GetWindowRect(&r);
        // "one" lies over the field; "four" three rows further down.
        const int rowHeight = popup.GetRowHeight();
        ASSERT_GT(rowHeight, 0);
        // The middle of the row with index 3: with rows 16 high, y is 48 + 8 = 56 below the top.
        const int x = (r.left + r.right) / 2, y = r.top + 3 * rowHeight + rowHeight / 2;
        ASSERT_EQ(qm::test::RunXdotool({"mousemove", std::to_string(x), std::to_string(y)}), 0);
        // Wait for the hover before pressing, as the move comes from another process.
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return popup.GetHoverIndex() == 3; }))
            << popup.GetHoverIndex();
        ASSERT_EQ(qm::test::RunXdotool({"mousedown", "1"}), 0);
        ASSERT_EQ(qm::test::RunXdotool({"mouseup", "1"}), 0);
        // The choice is read once the window has gone.
        EXPECT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return !popup.GetSafeHwnd(); }));
        EXPECT_EQ(list->GetCurrentText(), "four");
        EXPECT_EQ(list->R2L_GetInt(list->NextTriggerId(), 2), 3);

        // Clear the pointers to the local window and area, and drop the list before its parent
        // window.
        rigView->synth.Window().SetSchematicWindow(nullptr);
        rigView->root->wndArea = nullptr;
        rigView.reset();
        schematic.DestroyWindow();
    }
    ResetKeyState();
}

}  // namespace
