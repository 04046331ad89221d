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
// After the others: the X11 headers it brings define macros (None, Bool) that clash with their names.
#include "support/AppFrameFixture.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"
#include "window/X11Display.h"
#include "TestPaths.h"

namespace {

using qm::test::X11WindowRig;

class BoardModuleTabX11Test : public qm::test::AppFrameFixture {
protected:
    void SetUp() override {
        backend.AddDevice({{"/dev/hid-board", "vid_1234&pid_0001", L"Brixel B", L"Tallowbrook"}, {}, -1});
        backend.ReplyToEveryWrite(std::vector<std::uint8_t>(64, 0));
        AppFrameFixture::SetUp();
    }
    void LinkClaw(CInstBrixel& board, int claw, CInst& module) {
        auto* from = static_cast<CConnectorOut*>(board.GetOutputForLink(static_cast<std::int16_t>(14 + claw)));
        auto* to = static_cast<CConnectorIn*>(module.GetInputForLink(0));
        ConnectAndNotify(Top(), *from, *to);
    }
    // Before the frame, gone after it: the board's device outlives the board.
    qm::test::FakeHidBackend backend;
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
