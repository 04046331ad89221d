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
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"
#include "window/X11Display.h"
#include "TestPaths.h"

namespace {

using qm::test::RunXdotool;
using qm::test::X11WindowRig;

constexpr std::int16_t k0_0_4 = 566;

bool Overlap(const Gdiplus::RectF& a, const Gdiplus::RectF& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

class PhidgetsDeleteUndoX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
        ResetKeyState();
        demo = folder.Path() + "/demo.qms";
        std::filesystem::copy_file(QM_EXAMPLE_SCHEMATIC, demo);
        frame = std::make_unique<AppFrame>();
        ASSERT_TRUE(frame->Create(0, 0, 1000, 700));
        X11WindowRig::Settle();
        ASSERT_TRUE(frame->OpenFile(demo.c_str()));
    }
    void TearDown() override {
        sink.SetAnswer(IDNO);
        frame.reset();
    }
    CInstCustom& Top() { return frame->GetDocument().GetTopModule(); }
    CSynth& Synth() { return frame->GetDocument().GetSynth(); }
    std::string ViewId() { return std::to_string(GetX11Display().NativeWindowOf(frame->GetView().m_hWnd)); }
    POINT CentreOf(CInst* component) {
        CSchematicModifier& modifier = frame->GetView().GetModifier();
        const Gdiplus::RectF body = modifier.SchematicToWindow(InstHandle(component).GetBodyRectScaled(modifier.GetZoom()));
        return POINT{LONG(body.X + body.Width / 2), LONG(body.Y + body.Height / 2)};
    }
    // The component of the type placed where the view shows it whole, clear of the others.
    std::unique_ptr<CInst> MakeOnAFreeSpot(std::int16_t typeId) {
        CSchematicModifier& modifier = frame->GetView().GetModifier();
        RECT client{};
        frame->GetView().GetClientRect(&client);
        for (int y = 2; y < 200; y += 4) {
            for (int x = 2; x < 200; x += 4) {
                std::unique_ptr<CInst> candidate = CreateComponent(typeId, &Synth(), &Top(), x, y);
                EXPECT_NE(candidate, nullptr) << "type " << typeId;
                if (!candidate) return nullptr;
                const Gdiplus::RectF body = InstHandle(candidate.get()).GetBodyRectScaled(modifier.GetZoom());
                const Gdiplus::RectF shown = modifier.SchematicToWindow(body);
                if (shown.X < 0 || shown.Y < 0 || shown.X + shown.Width > float(client.right) ||
                    shown.Y + shown.Height > float(client.bottom))
                    continue;
                bool free = true;
                for (const auto& other : Top().GetContents().GetComponents()) {
                    Gdiplus::RectF around = InstHandle(other.get()).GetBodyRectScaled(modifier.GetZoom());
                    around.Inflate(2 * modifier.GetZoom(), 2 * modifier.GetZoom());
                    free = free && !Overlap(body, around);
                }
                if (free) return candidate;
            }
        }
        return nullptr;
    }
    CInstPhidgetsIfKit* FindKit() {
        for (const auto& component : Top().GetContents().GetComponents())
            if (component->GetTypeId() == k0_0_4) return static_cast<CInstPhidgetsIfKit*>(component.get());
        return nullptr;
    }
    bool Attached(CInstPhidgetsIfKit* kit) { return kit->R2L_GetBoolean(kit->NextTriggerId(), 0); }

    qm::test::ScopedRunMode editor{0};
    X11WindowRig rig{10, 10, true, 1024, 768};
    qm::test::TempFolder folder;
    CapturingMessageSink sink;
    qm::test::ScopedDriverFolder drivers{"all"};
    qm::test::FakePhidget21 fake;
    std::string demo;
    std::unique_ptr<AppFrame> frame;
};

}  // namespace

TEST_F(PhidgetsDeleteUndoX11Test, DeletingClosesTheBoardAndTheUndoneComponentAttachesAgain) {
    // A schematic with the board, saved and opened again as a user's file would be.
    std::unique_ptr<CInst> made = MakeOnAFreeSpot(k0_0_4);
    ASSERT_NE(made, nullptr) << "no free spot in the view";
    Top().GetContents().AddComponent(std::move(made));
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
    ASSERT_EQ(RunXdotool({"mousemove", "--sync", "--window", ViewId(), std::to_string(CentreOf(kit).x),
                          std::to_string(CentreOf(kit).y)}),
              0);
    ASSERT_EQ(RunXdotool({"click", "1"}), 0);
    X11WindowRig::Settle();
    ASSERT_EQ(RunXdotool({"key", "Delete"}), 0);
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return FindKit() == nullptr; })) << "deleted";
    EXPECT_EQ(fake.Log(handle), "CPhidget_close(h)\n");
    EXPECT_EQ(Synth().IoComponentCount(), ioCount - 1);

    // Undone: with Ctrl+Z once the view binds it, through the view's record of actions until then.
    ASSERT_EQ(RunXdotool({"key", "ctrl+z"}), 0);
    X11WindowRig::Settle();
    if (!FindKit()) {
        ASSERT_TRUE(frame->GetView().GetRecording().GetUndoStack().Undo());
    }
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
