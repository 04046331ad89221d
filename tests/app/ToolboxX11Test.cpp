// The toolbox in the editing application under the test's own Xvfb, driven with xdotool: a
// module library of three files, a search typed into the search box, the found module dragged
// into the schematic, the recent view after the application is started again, the schematic
// menu's toolbox commands and a module file added while the application runs.
#include "app/AppFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/SchematicDocument.h"
#include "catalogue/CGOToolboxItem.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/toolbox/ToolboxFiles.h"
#include "editor/toolbox/ToolboxFilterPane.h"
#include "editor/toolbox/ToolboxModel.h"
#include "editor/toolbox/ToolboxSearchBox.h"
#include "editor/toolbox/ToolboxWnd.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "support/CapturingMessageSink.h"
#include "support/ExportRig.h"
#include "support/MissingTool.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
#include "support/ToolboxLibrary.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"
#include "window/X11Display.h"

namespace {

using qm::test::RunXdotool;
using qm::test::X11WindowRig;

// The recent list and the tag files of the per-user data folder.
void ClearToolboxFiles() {
    // Both calls take an error_code, so a list or folder that does not exist yet is passed over
    // instead of throwing.
    std::error_code ignored;
    std::filesystem::remove(qm::ToNativePath(GetRecentItemsFilePath()), ignored);
    std::filesystem::remove_all(qm::ToNativePath(GetTagsFolder()), ignored);
}

class ToolboxX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
        // Key state outlives a single test, so it is reset here before a new frame reads it.
        ResetKeyState();
        ClearToolboxFiles();
        // The files are written before Start builds the frame. "Add" and "Addition" both match the
        // search "add" and "Sine" does not, which is what the expected two results rest on.
        for (const char* name : {"Add", "Addition", "Sine"})
            qm::test::WriteModuleFile(app.Path() + "/Modules/Maths/" + name + ".hom", qm::test::ModuleFileFields(name));
    }
    void TearDown() override {
        // The answer is set before the frame goes, so a question raised while it closes over a
        // changed document gets No. The files are cleared last, which also removes what the frame
        // writes on its way out.
        sink.SetAnswer(IDNO);
        frame.reset();
        ClearToolboxFiles();
    }
    // Serves the first start and the restart alike. A fatal assertion in here returns from Start
    // alone, not from the test that called it.
    void Start() {
        frame = std::make_unique<AppFrame>();
        ASSERT_TRUE(frame->Create(0, 0, 1000, 700));
        X11WindowRig::Settle();
        ASSERT_NE(frame->GetToolbox(), nullptr);
    }
    // Needs a successful Start. The reference belongs to the current frame, so it must be fetched
    // again after a restart.
    ToolboxModel& Toolbox() { return *frame->GetToolbox(); }
    static std::string IdOf(const CWnd& window) { return std::to_string(GetX11Display().NativeWindowOf(window.m_hWnd)); }
    // With --window the point counts from that window's own corner, and --sync makes xdotool wait
    // until the pointer has moved.
    static bool MoveTo(const CWnd& window, POINT p) {
        return RunXdotool({"mousemove", "--sync", "--window", IdOf(window), std::to_string(p.x), std::to_string(p.y)}) == 0;
    }
    // The pause between move and click lets the application handle the motion before the button
    // arrives.
    static bool ClickAt(const CWnd& window, POINT p) {
        if (!MoveTo(window, p)) return false;
        X11WindowRig::Settle();
        return RunXdotool({"click", "1"}) == 0;
    }
    // Gives an empty string for an empty list, so it can be polled while the filter is still
    // changing the list.
    CString FirstListed() {
        const auto& items = Toolbox().GetList().GetItems();
        return items.empty() ? CString() : items.front()->GetCaption();
    }
    std::size_t TopCount() { return frame->GetDocument().GetTopModule().GetContents().GetComponentCount(); }

    qm::test::ScopedRunMode editor{0};
    X11WindowRig rig{10, 10, true, 1024, 768};
    qm::test::TempFolder app;
    // Built from app.Path(), so it must stay declared after app; it is also destroyed before the
    // folder it points to.
    qm::test::ScopedApplicationFolder appFolder{CString(app.Path().c_str())};
    CapturingMessageSink sink;
    std::unique_ptr<AppFrame> frame;
};

TEST_F(ToolboxX11Test, ASearchedModuleDraggedIntoTheSchematicIsAddedAndRecentAfterARestart) {
    Start();
    ASSERT_TRUE(Toolbox().IsWindowVisible());
    ASSERT_FALSE(Toolbox().GetList().GetItems().empty()) << "the catalogue is listed";

    // Modules only (a component type is called "Add" too), then the search.
    ToolboxFilterPane& kinds = Toolbox().GetFilterPane();
    ASSERT_TRUE(kinds.IsWindowVisible());
    const Gdiplus::RectF modules = kinds.FirstGroup()[1]->GetRect();
    ASSERT_TRUE(ClickAt(kinds, POINT{LONG(modules.X + modules.Width / 2), LONG(modules.Y + modules.Height / 2)}));
    // The mask must equal the module kind exactly, which shows that the other kinds are switched
    // off.
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return Toolbox().GetFilter().kindMask == kToolboxModule; }));
    ToolboxSearchBox& box = Toolbox().GetSearchBox();
    ASSERT_TRUE(ClickAt(box, POINT{40, 20}));
    // The keys go to whatever has the focus, so typing waits until the edit is active; otherwise
    // the first letters could be lost.
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return box.IsEditActive(); }));
    X11WindowRig::Settle();
    ASSERT_EQ(RunXdotool({"type", "--delay", "20", "add"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return box.GetText() == "add"; })) << box.GetText().GetString();
    // The list is polled apart from the box's text, since it may follow the text later.
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return FirstListed() == "Add"; })) << FirstListed().GetString();
    CGOToolboxItem* add = Toolbox().GetList().GetItems().front();
    ASSERT_NE(add->GetModuleEntry(), nullptr);
    EXPECT_EQ(Toolbox().GetList().GetItems().size(), 2u) << "Add and Addition";

    // Pressed on the item, carried over to the schematic and let go there.
    ToolboxWnd& list = Toolbox().GetList();
    const Gdiplus::RectF r = add->GetRect();
    const POINT press{LONG(r.X + 30), LONG(r.Y + r.Height / 2)};
    const std::size_t before = TopCount();
    ASSERT_TRUE(MoveTo(list, press));
    X11WindowRig::Settle();
    ASSERT_EQ(RunXdotool({"mousedown", "1"}), 0);
    X11WindowRig::Settle();
    // With the button held, the pointer moves to offsets (10,2), (20,4), (30,6) and (40,8) from
    // the press, so the drag begins inside the list before the pointer jumps to the schematic.
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(MoveTo(list, POINT{press.x + 10 * step, press.y + 2 * step}));
        X11WindowRig::Settle();
    }
    ASSERT_TRUE(MoveTo(frame->GetView(), POINT{200, 150}));
    X11WindowRig::Settle();
    ASSERT_EQ(RunXdotool({"mouseup", "1"}), 0);
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return TopCount() == before + 1; })) << TopCount();
    ASSERT_FALSE(Toolbox().GetRecentItems().empty());
    EXPECT_EQ(Toolbox().GetRecentItems().front()->GetCaption(), CString("Add"));

    // Started again: the recent view, chosen on the filter pane, shows it first.
    sink.SetAnswer(IDNO);
    // The old frame must go first: Start would otherwise build the second one while the first
    // still exists. Its going also leaves the files as the only carrier of the recent list.
    frame.reset();
    Start();
    ToolboxFilterPane& pane = Toolbox().GetFilterPane();
    ASSERT_TRUE(pane.IsWindowVisible());
    const Gdiplus::RectF recent = pane.FirstGroup()[4]->GetRect();
    ASSERT_TRUE(ClickAt(pane, POINT{LONG(recent.X + recent.Width / 2), LONG(recent.Y + recent.Height / 2)}));
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return Toolbox().GetFilter().mode == kToolboxRecentItems; }));
    EXPECT_EQ(FirstListed(), CString("Add"));
}

TEST_F(ToolboxX11Test, TheSchematicMenusToolboxCommandsPlaceTheirEntries) {
    Start();
    CGOToolboxItem* sine = nullptr;
    // The caption alone is not enough, because a component type may share it; the item must also
    // have a module entry.
    for (const auto& item : Toolbox().GetItems())
        if (item->GetCaption() == "Sine" && item->GetModuleEntry()) sine = item.get();
    ASSERT_NE(sine, nullptr);
    Toolbox().AddRecentItems({sine});
    // RunCommand passes only an identifier, so the place for the new module is set on the modifier
    // beforehand.
    frame->GetView().GetModifier().SetInsertionPoint(Gdiplus::PointF(120, 90));
    const std::size_t before = TopCount();
    // The recent list holds one entry, so the command for the second adds nothing, while 18000
    // then places the first.
    frame->RunCommand(18001);
    EXPECT_EQ(TopCount(), before) << "no second recent entry";
    frame->RunCommand(18000);
    EXPECT_EQ(TopCount(), before + 1);
    EXPECT_TRUE(frame->GetDocument().IsModified());
}

TEST_F(ToolboxX11Test, AModuleFileAddedWhileRunningIsListedAtTheNextFiltering) {
    Start();
    auto listed = [&](const char* caption) {
        for (const auto& item : Toolbox().GetItems())
            if (item->GetCaption() == caption) return true;
        return false;
    };
    ASSERT_FALSE(listed("Square"));
    qm::test::WriteModuleFile(app.Path() + "/Modules/Maths/Square.hom", qm::test::ModuleFileFields("Square"));
    // The filter is applied again in every round, because the new file may be noticed only some
    // time after it was written.
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] {
        Toolbox().ApplyFilter(false);
        return listed("Square");
    }));
}

}  // namespace
