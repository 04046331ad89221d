/*
 * Checks whether a redraw request draws at once, waits for the next Tick or is dropped. Outside
 * event delivery it draws immediately; within an ExternalEventScope any number of requests leave
 * one pending mark, which a Tick uses up. While updates are suspended, or without a synth, nothing
 * is drawn.
 */
#include "core/CInstDrawRedraw.h"

#include <gtest/gtest.h>

#include "core/CSynth.h"
#include "core/ExternalEventScope.h"
#include "core/SynthSessionState.h"
#include "modules/CInstCustom.h"
#include "support/ScopedRunMode.h"

namespace {

class CountingRedraw : public CInstDrawRedraw {
public:
    using CInstDrawRedraw::CInstDrawRedraw;
    // Counts instead of drawing, which shows how often the base class decides to draw.
    void Redraw() override { ++redraws; }
    int redraws = 0;
};

class DrawRedrawTest : public ::testing::Test {
protected:
    CSynth synth;
    CountingRedraw redraw{0, &synth, synth.GetRootModule(), 0, 0};
};

TEST_F(DrawRedrawTest, OutsideEventDeliveryItDrawsAtOnce) {
    redraw.RequestRedraw();
    EXPECT_EQ(redraw.redraws, 1);
    redraw.Tick();
    EXPECT_EQ(redraw.redraws, 1);
}

TEST_F(DrawRedrawTest, DuringHostMidiManyRequestsDrawOnceAtTheNextTick) {
    {
        ExternalEventScope delivery(false);
        for (int i = 0; i < 5; ++i) redraw.RequestRedraw();
        EXPECT_EQ(redraw.redraws, 0);
    }
    redraw.Tick();
    EXPECT_EQ(redraw.redraws, 1);
    redraw.Tick();
    EXPECT_EQ(redraw.redraws, 1);
}

TEST_F(DrawRedrawTest, WhileRedrawsAreSuspendedNothingIsDrawnThenOrLater) {
    {
        ExternalEventScope delivery(false);
        redraw.RequestRedraw();
    }
    synth.RaiseUpdateDepth();
    // This request also clears the mark left by the delivery above, so nothing comes back once the
    // depth is lowered.
    redraw.RequestRedraw();
    EXPECT_FALSE(redraw.IsRedrawPending());
    redraw.Tick();
    synth.LowerUpdateDepth();
    redraw.Tick();
    EXPECT_EQ(redraw.redraws, 0);
}

TEST_F(DrawRedrawTest, APendingRedrawIsDroppedInAPluginWhoseEditorIsClosed) {
    qm::test::ScopedRunMode plugin(2);
    synth.Session().SetEditorOpen(false);
    {
        ExternalEventScope delivery(false);
        redraw.RequestRedraw();
    }
    redraw.Tick();
    // The tick discards the mark rather than keeping it, so reopening the editor does not draw
    // late.
    EXPECT_FALSE(redraw.IsRedrawPending());
    synth.Session().SetEditorOpen(true);
    redraw.Tick();
    EXPECT_EQ(redraw.redraws, 0);
}

TEST(DrawRedrawWithoutEngine, NeverDraws) {
    CountingRedraw loose(0, nullptr, nullptr, 0, 0);
    loose.RequestRedraw();
    loose.Tick();
    EXPECT_EQ(loose.redraws, 0);
}

}  // namespace
