// Under Xvfb, module files another client drags over the schematic window as a uri-list: the
// editor inserts them as modules, and a plug-in panel hands them to the component that takes drags.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CSynth.h"
#include "core/MouseMessage.h"
#include "editor/CSchematicWnd.h"
#include "support/MissingTool.h"
#include "support/ModuleFiles.h"
#include "support/MouseRecorder.h"
#include "support/RecordingActionFactory.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
#include "support/X11DndSource.h"
#include "support/X11WindowRig.h"
#include "window/X11Display.h"

namespace {

using Codes = std::vector<std::int32_t>;
using qm::test::X11DndSource;
using qm::test::X11WindowRig;

// Each test picks its run mode first, then calls Open, and only then drags, because xWindow stays
// 0 until Open has run. The members are destroyed in reverse order, so the window goes before the
// synth it shows and the rig that hosts it.
class FileDropX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
    }
    // Runs before the members are destroyed, while the rig's host window still exists. The
    // HasWindow check covers a test that ended before Open created anything.
    void TearDown() override {
        if (window.HasWindow()) window.DestroyWindow();
        window.AttachSynth(nullptr);
    }

    void Open() {
        // Zoom 8 sets the scale for the drop points: pixel (80, 64) is grid point (10, 8).
        synth.GetRootModule()->SetZoom(8);
        window.AttachSynth(&synth);
        window.CreateChild(rig.Host().Id(), 200, 150);
        ASSERT_TRUE(window.HasWindow());
        X11WindowRig::Settle();
        // Drag messages are addressed to an X window id, so the source needs the native window
        // rather than m_hWnd.
        xWindow = GetX11Display().NativeWindowOf(window.m_hWnd);
    }
    std::string WriteModuleFile(const std::string& name) { return qm::test::WriteThruModuleFile(folder.Path(), name); }
    // Enter, one move to a root point, the drop; false when the window does not answer.
    bool DragAndDrop(X11DndSource& source, const std::string& uriList, int rootX, int rootY) {
        source.SetOffers({{"text/uri-list", uriList}});
        source.Enter(xWindow);
        source.Position(xWindow, rootX, rootY);
        // Waits for any status, accepting or not, so the drop is sent after a refusal too and the
        // finish can be checked in both cases.
        if (!X11WindowRig::PumpUntil([&] { return !source.Statuses().empty(); })) return false;
        source.Drop(xWindow);
        return X11WindowRig::PumpUntil([&] { return !source.Finishes().empty(); });
    }

    X11WindowRig rig{200, 150, false};
    qm::test::TempFolder folder;
    CSynth synth;
    CSchematicWnd window;
    unsigned long xWindow = 0;
};

TEST_F(FileDropX11Test, TwoModuleFilesDroppedOnTheEditorBecomeTwoRecordedModules) {
    const qm::test::ScopedRunMode editor{0};
    std::vector<qm::test::RecordedAction> recorded;
    Open();
    window.GetRecording().SetFactory(std::make_unique<qm::test::RecordingActionFactory>(recorded));
    // A space cannot stand raw in a URI, so the first name also covers an escaped path.
    const std::string list = qm::test::FileUriList({WriteModuleFile("First one.hom"), WriteModuleFile("Second.hom")});
    X11DndSource source;
    ASSERT_TRUE(DragAndDrop(source, list, 80, 64));

    EXPECT_TRUE(source.Statuses()[0].accepted);
    EXPECT_TRUE(source.Finishes()[0].accepted);
    const auto& made = synth.GetRootModule()->GetContents().GetComponents();
    ASSERT_EQ(made.size(), 2u);
    for (const auto& module : made) {
        EXPECT_TRUE(module->IsModule());
        EXPECT_EQ(module->GetInputCount(), 1u);
        EXPECT_EQ(module->GetX(), 10) << "root pixel 80 at zoom 8";
        // 64 / 8 = 8. Both files land on the same point; the second is not shifted.
        EXPECT_EQ(module->GetY(), 8);
    }
    // One action per file rather than one for the pair, in the same order as the components.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].dropped, std::vector<CInst*>{made[0].get()});
    EXPECT_EQ(recorded[1].dropped, std::vector<CInst*>{made[1].get()});
}

TEST_F(FileDropX11Test, APluginPanelHandsTheDroppedFilesToTheComponentThatTakesThemAndRefusesEmptySpace) {
    const qm::test::ScopedRunMode plugin{2};
    MouseRecorder* panel = MouseRecorder::AddTo(*synth.GetRootModule(), 2, 2);
    // The recorder answers only these two codes, yet it is also told of DragLeave, as the sequence
    // below shows.
    panel->handles = {MouseMessage::DragOver, MouseMessage::Drop};
    Open();
    const std::string path = WriteModuleFile("Panel.hom");
    {
        // The block ends this source before the second one enters the same window.
        X11DndSource source;
        ASSERT_TRUE(DragAndDrop(source, qm::test::FileUriList({path}), 20, 24));
        EXPECT_TRUE(source.Statuses()[0].accepted);
        EXPECT_TRUE(source.Finishes()[0].accepted);
    }
    // The single move yields two DragOver messages before the Drop, and DragLeave follows even a
    // successful drop. Index 2 below is therefore the Drop, which carries the files.
    EXPECT_EQ(panel->Codes(), (Codes{MouseMessage::DragOver, MouseMessage::DragOver, MouseMessage::Drop, MouseMessage::DragLeave}));
    ASSERT_EQ(panel->received.size(), 4u);
    EXPECT_EQ(panel->received[2].files, std::vector<CString>{CString(path.c_str())});
    // The one component is the recorder itself.
    EXPECT_EQ(synth.GetRootModule()->GetContents().GetComponents().size(), 1u) << "nothing is inserted";

    // Cleared so that the empty check below speaks for the second drag alone.
    panel->received.clear();
    X11DndSource elsewhere;
    ASSERT_TRUE(DragAndDrop(elsewhere, qm::test::FileUriList({path}), 150, 120));
    EXPECT_FALSE(elsewhere.Statuses()[0].accepted);
    EXPECT_FALSE(elsewhere.Finishes()[0].accepted);
    EXPECT_TRUE(panel->received.empty());
    EXPECT_EQ(synth.GetRootModule()->GetContents().GetComponents().size(), 1u);
    EXPECT_TRUE(elsewhere.Requests().empty()) << "refused on empty space before anything is read";
}

// In the editing environment a drag whose file list never ends is given up on: the window goes on
// answering and the drop inserts nothing.
TEST_F(FileDropX11Test, AFileListWithoutEndInsertsNothingAndTheEditorStillAnswers) {
    const qm::test::ScopedRunMode editor{0};
    Open();
    X11DndSource source;
    // A limit of zero makes even this short list go out in INCR pieces. Such a transfer ends with
    // an empty piece, which never comes here, so the window itself has to stop waiting.
    source.SetLargestWhole(0);
    source.SetIncrPieces(1024, true);
    // True only once a finish message arrives, so this assertion is the proof that the window
    // still answers.
    ASSERT_TRUE(DragAndDrop(source, qm::test::FileUriList({WriteModuleFile("Endless.hom")}), 80, 64));
    EXPECT_FALSE(source.Finishes()[0].accepted);
    EXPECT_TRUE(synth.GetRootModule()->GetContents().GetComponents().empty());
}

}  // namespace
