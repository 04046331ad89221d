// End to end in the editing application's frame under the test's own Xvfb, over the fake
// phidget21: a schematic holding an InterfaceKit board is opened and the board attached; xdotool
// selects the component and deletes it (the device is closed, the I/O count drops), the deletion
// is undone (the count is back) and the board, opened again, attaches and reaches output 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppFrame.h"
#include "app/SchematicDocument.h"
#include "catalogue/ComponentCreation.h"
#include "components/io/devices/phidgets/CInstPhidgetsIfKit.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "support/CapturingMessageSink.h"
#include "support/MissingTool.h"
#include "support/PhidgetsRig.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
// After the others: the X11 headers it brings define macros (None, Bool) that clash with their names.
#include "support/AppFrameFixture.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"
#include "window/X11Display.h"
#include "TestPaths.h"

namespace {

using qm::test::RunXdotool;
using qm::test::X11WindowRig;

constexpr std::int16_t k0_0_4 = 566;

class PhidgetsDeleteUndoX11Test : public qm::test::AppFrameFixture {
protected:
    CInstPhidgetsIfKit* FindKit() {
        for (const auto& component : Top().GetContents().GetComponents())
            if (component->GetTypeId() == k0_0_4) return static_cast<CInstPhidgetsIfKit*>(component.get());
        return nullptr;
    }
    bool Attached(CInstPhidgetsIfKit* kit) { return kit->R2L_GetBoolean(kit->NextTriggerId(), 0); }

    qm::test::ScopedDriverFolder drivers{"all"};
    qm::test::FakePhidget21 fake;
};

}  // namespace

TEST_F(PhidgetsDeleteUndoX11Test, DeletingClosesTheBoardAndTheUndoneComponentAttachesAgain) {
    // A schematic with the board, saved and opened again as a user's file would be.
    ASSERT_NE(PlaceType(k0_0_4), nullptr) << "no free spot in the view";
    const std::string path = folder.Path() + "/board.qms";
    ASSERT_TRUE(frame->SaveTo(path.c_str()));
    ASSERT_TRUE(frame->OpenFile(path.c_str()));
    X11WindowRig::Settle();
    CInstPhidgetsIfKit* kit = FindKit();
    ASSERT_NE(kit, nullptr);
    const int ioCount = Synth().IoComponentCount();
    EXPECT_GE(ioCount, 1);

    // Opened and attached: the fake's thread reports it, the view's timer drains the event.
    kit->L2R_TriggerId(kit->NextTriggerId(), 0);
    void* handle = kit->GetHandle();
    ASSERT_NE(handle, nullptr);
    fake.setDeviceId(handle, 64);
    fake.fireAttach(handle);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return Attached(kit); }));

    // Selected with a click, deleted with the key.
    fake.Reset();
    ASSERT_TRUE(Click(CentreOf(kit)));
    X11WindowRig::Settle();
    ASSERT_EQ(RunXdotool({"key", "Delete"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return FindKit() == nullptr; })) << "deleted";
    EXPECT_EQ(fake.Log(handle), "CPhidget_close(h)\n");
    EXPECT_EQ(Synth().IoComponentCount(), ioCount - 1);

    // Undone with the key.
    ASSERT_EQ(RunXdotool({"key", "ctrl+z"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return FindKit() != nullptr; })) << "undone";
    ASSERT_EQ(FindKit(), kit) << "the same component is back";
    EXPECT_EQ(Synth().IoComponentCount(), ioCount);
    EXPECT_FALSE(Attached(kit));

    // Opened again, the board attaches and output 0 says so.
    kit->L2R_TriggerId(kit->NextTriggerId(), 0);
    EXPECT_EQ(fake.Log(handle), "CPhidget_close(h)\nCPhidget_close(h)\nCPhidget_open(h,-1)\n");
    fake.fireAttach(handle);
    EXPECT_TRUE(X11WindowRig::PumpUntil([&] { return Attached(kit); }));
    EXPECT_TRUE(sink.MessageBoxes().empty()) << sink.MessageBoxes().front().text.GetString();
}
