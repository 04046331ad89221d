// End to end in the editing application's frame under the test's own Xvfb: an I/O board on the
// scripted HID back end, an accelerometer on its claw 1 and a proximity sensor on claw 2, which
// the accelerometer's claim refuses. xdotool clicks the sensor's warning tab: the sensor's message
// shows; a click on the symbol beside the tab shows none.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppFrame.h"
#include "app/SchematicDocument.h"
#include "catalogue/ComponentCreation.h"
#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/CInstBrixAccel.h"
#include "components/io/devices/brix/CInstBrixProximity.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/PrimitiveSymbolData.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "platform/StringUtils.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeHidBackend.h"
#include "support/MissingTool.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/TempFolder.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"
#include "window/X11Display.h"
#include "TestPaths.h"

namespace {

using qm::test::RunXdotool;
using qm::test::X11WindowRig;

bool Overlap(const Gdiplus::RectF& a, const Gdiplus::RectF& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

class BoardModuleTabX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
        ResetKeyState();
        backend.AddDevice({{"/dev/hid-board", "vid_1234&pid_0001", L"Brixel B", L"Tallowbrook"}, {}, -1});
        backend.ReplyToEveryWrite(std::vector<std::uint8_t>(64, 0));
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
    // The window point of a point in the component's own grid units.
    POINT WindowPointOf(CInst* component, float x, float y) {
        CSchematicModifier& modifier = frame->GetView().GetModifier();
        const float zoom = modifier.GetZoom();
        const Gdiplus::PointF at = modifier.SchematicToWindow(
            Gdiplus::PointF((static_cast<float>(component->GetX()) + x) * zoom,
                            (static_cast<float>(component->GetY()) + y) * zoom));
        return POINT{LONG(at.X), LONG(at.Y)};
    }
    // A place where the view shows the component whole, clear of the others.
    template <typename Make>
    CInst* PlaceOnAFreeSpot(Make make) {
        CSchematicModifier& modifier = frame->GetView().GetModifier();
        RECT client{};
        frame->GetView().GetClientRect(&client);
        for (int y = 2; y < 200; y += 4) {
            for (int x = 2; x < 200; x += 4) {
                std::unique_ptr<CInst> candidate = make(x, y);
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
                if (free) return Top().GetContents().AddComponent(std::move(candidate));
            }
        }
        return nullptr;
    }
    CInst* PlaceType(int typeId) {
        return PlaceOnAFreeSpot([&](int x, int y) { return CreateComponent(typeId, &Synth(), &Top(), x, y); });
    }
    void LinkClaw(CInstBrixel& board, int claw, CInst& module) {
        auto* from = static_cast<CConnectorOut*>(board.GetOutputForLink(static_cast<std::int16_t>(14 + claw)));
        auto* to = static_cast<CConnectorIn*>(module.GetInputForLink(0));
        ConnectAndNotify(Top(), *from, *to);
    }
    bool Click(POINT at) {
        return RunXdotool({"mousemove", "--sync", "--window", ViewId(), std::to_string(at.x), std::to_string(at.y)}) ==
                   0 &&
               RunXdotool({"click", "1"}) == 0;
    }

    qm::test::ScopedRunMode editor{0};
    X11WindowRig rig{10, 10, true, 1024, 768};
    qm::test::TempFolder folder;
    CapturingMessageSink sink;
    // Before the frame: the board's device outlives the board.
    qm::test::FakeHidBackend backend;
    std::string demo;
    std::unique_ptr<AppFrame> frame;
};

}  // namespace

TEST_F(BoardModuleTabX11Test, ClickingARefusedSensorsTabShowsItsMessage) {
    auto* board = static_cast<CInstBrixel*>(PlaceOnAFreeSpot([&](int x, int y) {
        return std::make_unique<CInstBrixel>(CInstBrixel::kTypeId, &Synth(), &Top(), WORD(x), WORD(y), backend);
    }));
    ASSERT_NE(board, nullptr) << "no free spot in the view";
    board->L2R_TriggerId(board->NextTriggerId(), 0);
    ASSERT_EQ(board->GetBoardNumber(), 1);
    auto* accel = static_cast<CInstBrixAccel*>(PlaceType(CInstBrixAccel::kTypeId));
    auto* sensor = static_cast<CInstBrixProximity*>(PlaceType(CInstBrixProximity::kTypeId));
    ASSERT_NE(accel, nullptr);
    ASSERT_NE(sensor, nullptr);
    LinkClaw(*board, 1, *accel);
    LinkClaw(*board, 2, *sensor);
    ASSERT_TRUE(accel->IsBound());
    ASSERT_TRUE(sensor->HasWarning());
    frame->GetView().Invalidate();
    X11WindowRig::Settle();

    const float h = sensor->GetSymbol()->m_bodyRect.Height;
    ASSERT_TRUE(Click(WindowPointOf(sensor, 1, h - 1)));
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return !sink.MessageBoxes().empty(); })) << "the tab's message";
    EXPECT_EQ(std::string(sink.MessageBoxes()[0].text.View()),
              std::string(ResourceString(CInstBrixProximity::kPairTakenMessageId).View()));

    ASSERT_TRUE(Click(WindowPointOf(sensor, 5, h - 1)));
    X11WindowRig::Settle();
    EXPECT_EQ(sink.MessageBoxes().size(), 1u);
    board->Stop();
}
