/*
 * Checks when polled I/O components are ticked by the shared central ticker, using a board of type
 * 1025 whose output 0 feeds a recording sink. Ticks arrive as window messages, so a test sees them
 * only while it pumps the queue. A component made with an engine subscribes on construction and
 * stays subscribed through stops and deletion. The engine's close or its own destruction ends
 * that, and the timer runs only while someone is subscribed.
 */
#include "components/io/devices/CInstIOComponentTickerBase.h"

#include <gtest/gtest.h>

#include <memory>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/IWindowsTicker.h"
#include "modules/CInstCustom.h"
#include "support/MessagePump.h"
#include "support/ScriptedComponent.h"

namespace {

constexpr ConnectorTypeId kTriggerType = 9;
constexpr int kBoardTypes[] = {1025, 1031, 1073};

IWindowsTicker<10>::CentralTicker& Central() { return IWindowsTicker<10>::GetCentralTicker(); }

// A board of type 1025 made by the factory, its output 0 linked to a recording sink.
class PolledBase : public ::testing::Test {
protected:
    PolledBase() {
        // Ticks left in the message queue by an earlier test would be counted in this one. The
        // destructor clears the queue again for the next test.
        DiscardPendingMessages();
        sink = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        sink->AddInput(kTriggerType);
        // The module owns both components. The raw pointers are valid as long as the synth is, and
        // here nobody deletes the components.
        board = root()->GetContents().AddComponent(CreateComponent(1025, &synth, root(), 5, 5));
        ConnectComponents(*root(), *static_cast<CConnectorOut*>(board->GetOutputForLink(0)), sink->In(0));
    }
    ~PolledBase() override { DiscardPendingMessages(); }

    CInstCustom* root() { return synth.GetRootModule(); }
    bool TicksArrive(std::size_t count = 3) {
        // Counts from the present size, so each call demands new ticks and earlier ones cannot
        // satisfy it.
        const std::size_t before = sink->triggers.size();
        return PumpMessagesUntil([&] { return sink->triggers.size() >= before + count; });
    }

    CSynth synth;
    ScriptedComponent* sink = nullptr;
    CInst* board = nullptr;
};

}  // namespace

TEST_F(PolledBase, ALinkedOutputZeroFiresEveryTickWithAFreshIdAlsoAfterStop) {
    ASSERT_TRUE(TicksArrive());
    EXPECT_NE(sink->triggers[0].id, sink->triggers[1].id);
    board->Stop();
    EXPECT_TRUE(TicksArrive()) << "a stopped polled component is still ticked";
    root()->Stop();
    EXPECT_TRUE(TicksArrive());
    board->Start();
    // The board was never unsubscribed, so starting it must not add a second entry, which would
    // tick it twice.
    EXPECT_EQ(Central().GetSubscribers().size(), 1u) << "a start does not double the rate";
}

TEST_F(PolledBase, DeletingKeepsItTickedOffItsModulesListAndUndoingPutsItBack) {
    board->DetachLinks();
    // A detached board can still come back by an undo, and it keeps its place with the ticker
    // meanwhile.
    EXPECT_TRUE(Central().IsRunning());
    board->ReattachLinks();
    EXPECT_EQ(Central().GetSubscribers().size(), 1u);
    EXPECT_TRUE(TicksArrive());
}

TEST_F(PolledBase, TheEnginesCloseEndsTheTicksAndTheLastOneGoneStopsTheTimer) {
    synth.NotifyAboutToClose(0);
    EXPECT_FALSE(Central().IsRunning());
    // The board still exists here but has lost its subscription, so the new component is the only
    // subscriber. Destroying it leaves none and the timer stops.
    auto other = CreateComponent(1031, &synth, root(), 0, 0);
    EXPECT_TRUE(Central().IsRunning());
    other.reset();
    EXPECT_FALSE(Central().IsRunning());
}

TEST(PolledBaseAlone, WithoutAnEngineItIsNeverTicked) {
    // Without a synth neither the constructor, nor a start, nor a reattach may subscribe it.
    CInstIOComponentTickerBase loose(1025, nullptr, nullptr, 0, 0);
    EXPECT_FALSE(Central().IsRunning());
    loose.Start();
    loose.ReattachLinks();
    EXPECT_FALSE(Central().IsRunning());
}

TEST(PolledBaseAlone, TheBoardTypesAreTheBaseWithTextsOfTheirOwn) {
    CSynth synth;
    for (int typeId : kBoardTypes) {
        std::unique_ptr<CInst> made = CreateComponent(typeId, &synth, synth.GetRootModule(), 0, 0);
        ASSERT_NE(dynamic_cast<CInstIOComponentTickerBase*>(made.get()), nullptr) << typeId;
        EXPECT_TRUE(made->IsIOComponent()) << typeId;
        EXPECT_FALSE(made->GetCaption().IsEmpty()) << typeId;
        EXPECT_FALSE(made->GetDescription().IsEmpty()) << typeId;
        EXPECT_GT(made->GetOutputCount(), 0u) << typeId;
    }
}
