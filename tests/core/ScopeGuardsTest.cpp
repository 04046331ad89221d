/*
 * Checks the guards that undo a change when a scope ends, whether by running to its end or by an
 * exception: a raised counter, an update bracket on the engine and the loading flag. The bracket
 * tests use a fake window and plug-in to see the side effects, namely repaints, audio stops,
 * suspends and resumes. Guards built on a null pointer have to do nothing.
 */
#include "core/ScopeGuards.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "core/CSynth.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "support/SynthDoubles.h"

namespace {

TEST(DepthScope, RaisesForItsScopeAndLowersOnEveryWayOut) {
    std::int16_t depth = 3;
    {
        DepthScope scope(&depth);
        EXPECT_EQ(depth, 4);
    }
    EXPECT_EQ(depth, 3);
    EXPECT_THROW(
        {
            DepthScope scope(&depth);
            throw std::runtime_error("inside");
        },
        std::runtime_error);
    EXPECT_EQ(depth, 3);
    // The cast gives the guard a counter type, which a bare nullptr lacks.
    DepthScope none(static_cast<int*>(nullptr));
}

struct UpdateBracketGuard : ::testing::Test {
    void SetUp() override {
        synth.Window().SetSchematicWindow(&window);
        synth.HostWrapper().SetPluginWrapper(&plugin);
    }
    CSynth synth;
    FakeSchematicWindow window;
    FakeVstPlugin plugin;
};

TEST_F(UpdateBracketGuard, EndsTheBracketAsAskedWhenTheScopeEnds) {
    {
        // Only this outer scope asks for the audio to stop, so the stop count is 1 with two
        // brackets open, and the plug-in is resumed once.
        UpdateBracketScope outer(&synth, {.stopAudio = true, .redraw = true});
        {
            UpdateBracketScope inner(&synth, {.redraw = true});
            EXPECT_EQ(synth.GetUpdateDepth(), 2);
        }
        // The outermost end repaints; an inner one keeps the suspension.
        EXPECT_TRUE(synth.IsRecompileSuspended());
        EXPECT_EQ(window.redraws, 0);
        EXPECT_EQ(synth.GetAudioStopCount(), 1);
    }
    EXPECT_EQ(synth.GetUpdateDepth(), 0);
    EXPECT_FALSE(synth.IsRecompileSuspended());
    EXPECT_EQ(window.redraws, 1);
    EXPECT_EQ(synth.GetAudioStopCount(), 0);
    EXPECT_EQ(plugin.resumes, 1);
}

TEST_F(UpdateBracketGuard, AnExceptionInsideEndsTheBracketWithoutRepaint) {
    // Both scopes ask for a repaint, and neither may give one when an exception leaves it. They
    // end in reverse order, the light bracket before the full one, and their separate depth
    // counters both have to come back to 0.
    const auto failingUpdate = [&] {
        UpdateBracketScope full(&synth, {.stopAudio = true, .redraw = true});
        UpdateBracketScope light(&synth, {.full = false, .redraw = true});
        throw std::runtime_error("inside");
    };
    EXPECT_THROW(failingUpdate(), std::runtime_error);
    EXPECT_EQ(synth.GetUpdateDepth(), 0);
    EXPECT_EQ(synth.GetLightUpdateDepth(), 0);
    EXPECT_FALSE(synth.IsRecompileSuspended());
    EXPECT_FALSE(synth.IsRefreshSuspended());
    EXPECT_EQ(synth.GetAudioStopCount(), 0);
    EXPECT_EQ(plugin.suspends, 1);
    EXPECT_EQ(plugin.resumes, 1);
    EXPECT_EQ(window.redraws, 0);
}

TEST(UpdateBracketScope, WithoutEngineDoesNothing) { UpdateBracketScope none(nullptr, {.redraw = true}); }

TEST(LoadingFlagScope, SetsTheFlagAndPutsBackWhatItWasOnEveryWayOut) {
    CSynth synth;
    synth.Session().SetLoading(true);
    {
        // The flag was true before, so the scope has to put back true; a guard that merely cleared
        // the flag would fail the check after it.
        LoadingFlagScope pasted(&synth, false);
        EXPECT_FALSE(synth.Session().IsLoading());
    }
    EXPECT_TRUE(synth.Session().IsLoading());
    synth.Session().SetLoading(false);
    EXPECT_THROW(
        {
            LoadingFlagScope loading(&synth, true);
            EXPECT_TRUE(synth.Session().IsLoading());
            throw std::runtime_error("inside");
        },
        std::runtime_error);
    EXPECT_FALSE(synth.Session().IsLoading());
    LoadingFlagScope none(nullptr, true);
}

}  // namespace
