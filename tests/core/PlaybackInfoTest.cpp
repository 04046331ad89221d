/*
 * Checks the process-wide playback values, such as tempo, position and play state, and the
 * listeners told about them. A setter stores its value and marks the kind only when the value
 * differs. NotifyPlaybackInfoListeners then calls the listeners of the marked kinds and clears the
 * marks, so several changes of one kind before a pass give a listener one call. The trigger id
 * passed along comes from the engine a listener names, and listeners of one engine share it within
 * a pass. The fixture's listeners write to one list, which shows the order of calls across kinds.
 */
#include "core/PlaybackInfo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/CSynth.h"
#include "core/IPlaybackInfoListener.h"

namespace {

struct Call {
    const void* listener;
    int kind;
    TriggerId id;
};

class RecordingListener : public IPlaybackInfoListener {
public:
    // The listeners of a test append to the same vector, so its order is the order of the calls.
    // The engine set here is the one whose trigger counter supplies the id; null means there is
    // none.
    RecordingListener(std::vector<Call>& calls, CSynth* synth) : m_calls(calls) { m_playbackSynth = synth; }
    void OnPlaybackInfoChanged(int kind, TriggerId id) override { m_calls.push_back({this, kind, id}); }

private:
    std::vector<Call>& m_calls;
};

// The values are process-wide: every test starts with the marks cleared and leaves no listener.
class PlaybackInfoTest : public ::testing::Test {
protected:
    PlaybackInfoTest() { NotifyPlaybackInfoListeners(); }
    ~PlaybackInfoTest() override {
        // Every pair is tried, so removing a listener from a kind it never joined has to be
        // harmless. The lists are emptied before the last notification, which then only clears
        // marks the two setters may have left.
        for (int kind = 0; kind < kPlaybackInfoKindCount; ++kind)
            for (RecordingListener* listener : {&a, &b, &loose}) RemovePlaybackInfoListener(kind, listener);
        SetPlaybackPlaying(false);
        SetPlaybackOffline(false);
        NotifyPlaybackInfoListeners();
    }

    CSynth synth;
    CSynth other;
    std::vector<Call> calls;
    RecordingListener a{calls, &synth};
    RecordingListener b{calls, &synth};
    RecordingListener loose{calls, nullptr};
};

TEST_F(PlaybackInfoTest, ASetterMarksOnlyAChangeAndANaNAlwaysCounts) {
    AddPlaybackInfoListener(kPlaybackTempo, &a);
    const double tempo = *PlaybackValueAddress(kPlaybackTempo);
    SetPlaybackTempo(tempo);
    EXPECT_FALSE(IsPlaybackInfoChanged(kPlaybackTempo));
    NotifyPlaybackInfoListeners();
    EXPECT_TRUE(calls.empty());

    // NaN compares unequal to everything, itself included, so each write of it marks a change. The
    // two writes after the next pass share a single pass, so the listener hears two calls in all,
    // not three.
    SetPlaybackTempo(std::nan(""));
    EXPECT_TRUE(IsPlaybackInfoChanged(kPlaybackTempo));
    NotifyPlaybackInfoListeners();
    SetPlaybackTempo(std::nan(""));
    EXPECT_TRUE(IsPlaybackInfoChanged(kPlaybackTempo)) << "NaN on the stored side counts as different";
    SetPlaybackTempo(133.5);
    EXPECT_FLOAT_EQ(*PlaybackFloatAddress(kPlaybackTempo), 133.5f);
    NotifyPlaybackInfoListeners();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(IsPlaybackInfoChanged(kPlaybackTempo));
}

TEST_F(PlaybackInfoTest, PlayingIsAMaskOfAllOnesThatMarksOnlyChanges) {
    SetPlaybackPlaying(true);
    EXPECT_TRUE(IsPlaybackInfoChanged(kPlaybackPlaying));
    // All bits set is a NaN when read as float or double, so the pattern is compared as integers;
    // a plain equality check would fail even on the right value.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*PlaybackFloatAddress(kPlaybackPlaying)), 0xFFFFFFFFu);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*PlaybackValueAddress(kPlaybackPlaying)), ~std::uint64_t{0});
    NotifyPlaybackInfoListeners();
    // The stored mask is a NaN, so a comparison as numbers would mark this repeat as a change; no
    // mark is expected.
    SetPlaybackPlaying(true);
    EXPECT_FALSE(IsPlaybackInfoChanged(kPlaybackPlaying));
    SetPlaybackPlaying(false);
    EXPECT_TRUE(IsPlaybackInfoChanged(kPlaybackPlaying));
    EXPECT_EQ(*PlaybackFloatAddress(kPlaybackPlaying), 0.0f);
}

TEST_F(PlaybackInfoTest, TwoKindsInOneBlockShareOneIdKindZeroFirst) {
    // The position listener joins first, yet the tempo call is expected first: the pass goes by
    // kind, not by the order of joining.
    AddPlaybackInfoListener(kPlaybackPpqPosition, &b);
    AddPlaybackInfoListener(kPlaybackTempo, &a);
    SetPlaybackPpqPosition(*PlaybackValueAddress(kPlaybackPpqPosition) + 1.0);
    SetPlaybackTempo(*PlaybackValueAddress(kPlaybackTempo) + 1.0);
    NotifyPlaybackInfoListeners();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, kPlaybackTempo);
    EXPECT_EQ(calls[1].kind, kPlaybackPpqPosition);
    EXPECT_EQ(calls[0].id, calls[1].id);
    EXPECT_EQ(calls[0].id, synth.GetTriggerCounter()) << "the id comes from the listener's engine";
}

TEST_F(PlaybackInfoTest, TempoAndPlayStateInOneBlockGetTheNextIdAndAnUnchangedTempoNobody) {
    AddPlaybackInfoListener(kPlaybackPlaying, &b);
    AddPlaybackInfoListener(kPlaybackTempo, &a);
    AddPlaybackInfoListener(kPlaybackReserved, &a);
    // Both calls get this counter plus one although two kinds are marked, because the counter
    // moves once for the pass and not once for each call.
    const TriggerId before = synth.GetTriggerCounter();
    SetPlaybackTempo(*PlaybackValueAddress(kPlaybackTempo) + 1.0);
    SetPlaybackPlaying(true);
    NotifyPlaybackInfoListeners();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, kPlaybackTempo);
    EXPECT_EQ(calls[1].kind, kPlaybackPlaying);
    EXPECT_EQ(calls[0].id, before + 1) << "drawn once, at the first listener called";
    EXPECT_EQ(calls[1].id, before + 1);
    calls.clear();
    SetPlaybackTempo(*PlaybackValueAddress(kPlaybackTempo));
    SetPlaybackPlaying(true);
    NotifyPlaybackInfoListeners();
    EXPECT_TRUE(calls.empty()) << "unchanged values tell nobody, and kind 1 is never marked";
}

TEST_F(PlaybackInfoTest, AListenerStartedTwiceIsListedOncePerKind) {
    // Over the two rounds each kind is added twice. The pass must still give two calls, not four,
    // and a single removal per kind must be enough to silence the listener.
    for (int start = 0; start < 2; ++start)
        for (int kind : {kPlaybackTimeSigNumerator, kPlaybackTimeSigDenominator}) AddPlaybackInfoListener(kind, &a);
    SetPlaybackTimeSigNumerator(*PlaybackValueAddress(kPlaybackTimeSigNumerator) + 1.0);
    SetPlaybackTimeSigDenominator(*PlaybackValueAddress(kPlaybackTimeSigDenominator) * 2.0);
    NotifyPlaybackInfoListeners();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, kPlaybackTimeSigNumerator);
    EXPECT_EQ(calls[1].kind, kPlaybackTimeSigDenominator);
    SetPlaybackTimeSigNumerator(4.0);
    SetPlaybackTimeSigDenominator(4.0);
    for (int kind : {kPlaybackTimeSigNumerator, kPlaybackTimeSigDenominator}) RemovePlaybackInfoListener(kind, &a);
    NotifyPlaybackInfoListeners();
    EXPECT_EQ(calls.size(), 2u) << "one removal per kind takes it out";
}

TEST_F(PlaybackInfoTest, AListenerWithoutEngineWaitsForAnId) {
    // This listener has no engine to supply an id. First in the tempo list, it is passed over
    // because no id has been drawn yet; the next listener draws one, and the engineless one is
    // then called with that id for the bar start.
    AddPlaybackInfoListener(kPlaybackTempo, &loose);
    AddPlaybackInfoListener(kPlaybackTempo, &a);
    AddPlaybackInfoListener(kPlaybackBarStart, &loose);
    SetPlaybackTempo(*PlaybackValueAddress(kPlaybackTempo) + 1.0);
    SetPlaybackBarStart(*PlaybackValueAddress(kPlaybackBarStart) + 4.0);
    NotifyPlaybackInfoListeners();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].listener, &a);
    EXPECT_EQ(calls[1].listener, &loose);
    EXPECT_EQ(calls[1].kind, kPlaybackBarStart);
    EXPECT_EQ(calls[1].id, calls[0].id);
}

TEST_F(PlaybackInfoTest, EachEngineGivesItsOwnListenersAnId) {
    RecordingListener foreign(calls, &other);
    AddPlaybackInfoListener(kPlaybackTempo, &a);
    AddPlaybackInfoListener(kPlaybackTempo, &foreign);
    // The counter is raised before it is used, so a listener of this engine gets 501, whatever the
    // first engine's counter stands at.
    other.SetTriggerCounter(500);
    SetPlaybackTempo(*PlaybackValueAddress(kPlaybackTempo) + 1.0);
    NotifyPlaybackInfoListeners();
    RemovePlaybackInfoListener(kPlaybackTempo, &foreign);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].id, synth.GetTriggerCounter());
    EXPECT_EQ(calls[1].id, 501u);
}

TEST_F(PlaybackInfoTest, ListsKeepOneEntryAndAdvancingMarksNonZeroDeltas) {
    AddPlaybackInfoListener(kPlaybackPpqPosition, &a);
    // The second add must not make a second entry: the pass below gives one call, and one removal
    // ends the calls.
    AddPlaybackInfoListener(kPlaybackPpqPosition, &a);
    const double start = *PlaybackValueAddress(kPlaybackPpqPosition);
    AdvancePlaybackPpqPosition(0.0);
    EXPECT_FALSE(IsPlaybackInfoChanged(kPlaybackPpqPosition));
    AdvancePlaybackPpqPosition(0.25);
    EXPECT_DOUBLE_EQ(*PlaybackValueAddress(kPlaybackPpqPosition), start + 0.25);
    NotifyPlaybackInfoListeners();
    EXPECT_EQ(calls.size(), 1u);
    RemovePlaybackInfoListener(kPlaybackPpqPosition, &a);
    AdvancePlaybackPpqPosition(0.25);
    NotifyPlaybackInfoListeners();
    EXPECT_EQ(calls.size(), 1u);
}

// The audio thread's walk while a listener takes itself and another out of the list.
TEST_F(PlaybackInfoTest, AListenerThatRemovesItselfAndTheNextSkipsNoneAndTellsNoneAfterward) {
    struct Leaving : RecordingListener {
        using RecordingListener::RecordingListener;
        // Records the call first, then takes itself and the listener after it out while the walk
        // is still going on.
        void OnPlaybackInfoChanged(int kind, TriggerId id) override {
            RecordingListener::OnPlaybackInfoChanged(kind, id);
            RemovePlaybackInfoListener(kind, this);
            RemovePlaybackInfoListener(kind, next);
        }
        RecordingListener* next = nullptr;
    } leaving(calls, &synth);
    leaving.next = &b;
    // The list is a, leaving, b, loose. Once leaving and b are out, loose moves from index 3 to
    // index 1, so a walk that simply went on at index 2 would miss it. The cast gives the braced
    // list a single element type, which the loop needs.
    for (RecordingListener* listener : {&a, static_cast<RecordingListener*>(&leaving), &b, &loose})
        AddPlaybackInfoListener(kPlaybackTempo, listener);
    SetPlaybackTempo(*PlaybackValueAddress(kPlaybackTempo) + 1.0);
    NotifyPlaybackInfoListeners();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].listener, &a);
    EXPECT_EQ(calls[1].listener, &leaving);
    // This listener has no engine, so it can be called only because an earlier one in the walk has
    // drawn an id.
    EXPECT_EQ(calls[2].listener, &loose);
    calls.clear();
    SetPlaybackTempo(*PlaybackValueAddress(kPlaybackTempo) + 1.0);
    NotifyPlaybackInfoListeners();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].listener, &loose);
}

// The reserved kind has a value slot but no float, so a non-null address from one function says
// nothing about the other. Callers have to expect null from both.
TEST(PlaybackInfoSlots, KindOneHasNoFloatAndOutOfRangeHasNothing) {
    EXPECT_NE(PlaybackValueAddress(kPlaybackReserved), nullptr);
    EXPECT_EQ(PlaybackFloatAddress(kPlaybackReserved), nullptr);
    EXPECT_EQ(PlaybackValueAddress(8), nullptr);
    EXPECT_EQ(PlaybackFloatAddress(-1), nullptr);
}

}  // namespace
