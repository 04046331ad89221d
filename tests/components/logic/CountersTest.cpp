/*
 * Checks a plain counter, a bounded up/down counter, a loop and a random number component through
 * their triggers, pulled values and stored bytes. Settings live in scripted sources; a test sets
 * the source's value first and then triggers the input that makes the component act on it. Results
 * are read by pulling output 0 and by counting what the sinks received. The up/down counter works
 * from its own copies of bounds, mode and reset value, which is why tests trigger an input after
 * changing its source. Archive helpers turn a component into bytes and back, so the record layouts
 * are fixed here byte for byte.
 */
#include <cstdint>
#include <algorithm>
#include <ctime>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

class Counters : public MidiComponentTest {
protected:
    TriggerId Fresh() { return synth.NextTriggerId(); }
    void Trigger(CInst& component, WORD input) { component.L2R_TriggerId(Fresh(), input); }
    std::int32_t Count(CInst& component) { return component.R2L_GetInt(Fresh(), 0); }
    std::vector<std::uint8_t> Saved(CInst& component) {
        return StoreToBytes([&](CArchive& ar) { component.SaveData(ar); });
    }
    // The default version 160 gets the current record form. Tests of older records pass their own
    // version, since the up/down counter reads a short record at 101 and the long one at 102.
    void Load(CInst& component, const std::vector<std::uint8_t>& bytes, std::int16_t version = 160) {
        EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { component.LoadData(ar, version); }), 0u);
    }
    // An up/down counter with sources on its bound, mode and reset inputs and sinks on its outputs.
    struct UpDown {
        CInst* counter;
        ScriptedComponent* maximum;
        ScriptedComponent* minimum;
        ScriptedComponent* mode;
        // Null until a test links a source to input 5 itself; MakeUpDown leaves that input open.
        ScriptedComponent* reset;
        // Indexed by output: 0 the count, 1 reaching the maximum, 2 reaching the minimum.
        std::vector<ScriptedComponent*> sinks;
    };
    // Mode 0 counts up, 1 counts down and 2 turns round at each bound. The sources get their
    // values before inputs 3, 2 and 4 are triggered, so the counter takes them over. The sinks are
    // attached last and therefore hold nothing from this setup.
    UpDown MakeUpDown(std::int32_t minimum, std::int32_t maximum, std::int32_t mode) {
        UpDown rig{Make(257), nullptr, nullptr, nullptr, nullptr, {}};
        rig.maximum = Source(*rig.counter, 2, kInt);
        rig.minimum = Source(*rig.counter, 3, kInt);
        rig.mode = Source(*rig.counter, 4, kInt);
        rig.maximum->intValue = maximum;
        rig.minimum->intValue = minimum;
        rig.mode->intValue = mode;
        for (WORD input : {3, 2, 4}) Trigger(*rig.counter, input);
        rig.sinks = {Sink(*rig.counter, 0, kInt), Sink(*rig.counter, 1, kTrigger), Sink(*rig.counter, 2, kTrigger)};
        return rig;
    }
};

// Loading 2147483646 puts the count one step below the largest int, so the second trigger is the
// one that has to give 0 and not a negative number.
TEST_F(Counters, CounterWrapsToZeroPastTheLargestInt) {
    CInst* counter = Make(326);
    ScriptedComponent* sink = Sink(*counter, 0, kInt);
    Load(*counter, ArchiveBytes().I32(2147483646).Get());
    Trigger(*counter, 0);
    EXPECT_EQ(Count(*counter), 2147483647);
    Trigger(*counter, 0);
    EXPECT_EQ(Count(*counter), 0);
    // This takes the count to 1 so that the reset on input 1 has something to undo. The reset
    // after it changes nothing and still sends, which makes three counts and two resets, five
    // sends.
    Trigger(*counter, 0);
    Trigger(*counter, 1);
    EXPECT_EQ(Count(*counter), 0);
    Trigger(*counter, 1);
    EXPECT_EQ(sink->triggers.size(), 5u) << "every trigger sends, changed or not";
    EXPECT_EQ(Saved(*counter), ArchiveBytes().I32(0).Get());
}

// The notified connection reaches the counter as a link change; if that were taken for a trigger,
// the count would read 1.
TEST_F(Counters, LinkingTheCountInputDoesNotCount) {
    CInst* counter = Make(326);
    ScriptedComponent* source = AddScripted();
    source->AddOutput(kTrigger);
    ConnectAndNotify(*root(), source->Out(0), InputOf(*counter, 0));
    EXPECT_EQ(Count(*counter), 0);
}

// With both bounds at 0 the first trigger has no room to count. Linking input 2 and unlinking it
// again leaves neither 0 nor the source's 5 as maximum but 2147483646, as the saved record shows,
// so three triggers reach 3.
TEST_F(Counters, FreshUpDownCounterHasMaximumZeroUntilInputTwoIsLinkedAndUnlinked) {
    CInst* counter = Make(257);
    Trigger(*counter, 0);
    EXPECT_EQ(Count(*counter), 0);
    ScriptedComponent* source = AddScripted();
    source->AddOutput(kInt);
    source->intValue = 5;
    CLink* link = ConnectAndNotify(*root(), source->Out(0), InputOf(*counter, 2));
    Unlink(link);
    for (int i = 0; i < 3; ++i) Trigger(*counter, 0);
    EXPECT_EQ(Count(*counter), 3);
    const auto saved = Saved(*counter);
    // Five 4-byte integers and one single byte: 5 * 4 + 1 = 21. The order is count, the byte,
    // maximum, minimum, mode, reset value.
    ASSERT_EQ(saved.size(), 21u) << "the long form";
    EXPECT_EQ(saved, ArchiveBytes().I32(3).U8(1).I32(2147483646).I32(0).I32(0).I32(0).Get());
}

// A bound trigger fires on arrival, not on leaving: the third step reaches 3 and fires output 1,
// the sixth reaches 0 and fires output 2. The count changes on all seven steps, so output 0 sends
// seven times.
TEST_F(Counters, PingPongBetweenTheBoundsWithBoundTriggers) {
    UpDown rig = MakeUpDown(0, 3, 2);
    std::vector<std::int32_t> counts;
    std::vector<std::size_t> atMaximum, atMinimum;
    for (int i = 0; i < 7; ++i) {
        Trigger(*rig.counter, 0);
        counts.push_back(Count(*rig.counter));
        atMaximum.push_back(rig.sinks[1]->triggers.size());
        atMinimum.push_back(rig.sinks[2]->triggers.size());
    }
    EXPECT_EQ(counts, (std::vector<std::int32_t>{1, 2, 3, 2, 1, 0, 1}));
    EXPECT_EQ(atMaximum, (std::vector<std::size_t>{0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(atMinimum, (std::vector<std::size_t>{0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(rig.sinks[0]->triggers.size(), 7u);
}

// Counting up to 2 takes two steps; the third and fourth trigger change nothing, so neither the
// count output nor the bound output fires again. Counting down goes 0, -1, -2 and then stays in
// the same way.
TEST_F(Counters, UpAndDownStopAtTheirBound) {
    UpDown up = MakeUpDown(0, 2, 0);
    for (int i = 0; i < 4; ++i) Trigger(*up.counter, 0);
    EXPECT_EQ(Count(*up.counter), 2);
    EXPECT_EQ(up.sinks[1]->triggers.size(), 1u);
    EXPECT_EQ(up.sinks[0]->triggers.size(), 2u) << "no send while the count stays";

    UpDown down = MakeUpDown(-2, 5, 1);
    for (int i = 0; i < 4; ++i) Trigger(*down.counter, 0);
    EXPECT_EQ(Count(*down.counter), -2);
    EXPECT_EQ(down.sinks[2]->triggers.size(), 1u);

    // Mode 7 is none of 0, 1 and 2, and a trigger then leaves the count where it is.
    UpDown other = MakeUpDown(0, 5, 7);
    Trigger(*other.counter, 0);
    EXPECT_EQ(Count(*other.counter), 0);
}

// Input 5 takes over the reset value and input 1 applies it. Going from 0 to 3 sends the count and
// fires the maximum output once. A reset that leaves the count unchanged is silent, unlike in the
// plain counter.
TEST_F(Counters, ResetFiresTheBoundItLandsOn) {
    UpDown rig = MakeUpDown(0, 3, 0);
    rig.reset = Source(*rig.counter, 5, kInt);
    rig.reset->intValue = 3;
    Trigger(*rig.counter, 5);
    Trigger(*rig.counter, 1);
    EXPECT_EQ(Count(*rig.counter), 3);
    EXPECT_EQ(rig.sinks[1]->triggers.size(), 1u) << "reset to the maximum";
    Trigger(*rig.counter, 1);
    EXPECT_EQ(rig.sinks[1]->triggers.size(), 1u) << "reset to the current count fires nothing";
    EXPECT_EQ(rig.sinks[0]->triggers.size(), 1u);
    rig.reset->intValue = 0;
    Trigger(*rig.counter, 5);
    Trigger(*rig.counter, 1);
    EXPECT_EQ(rig.sinks[2]->triggers.size(), 1u) << "reset to the minimum";
}

TEST_F(Counters, ResetValueOutsideTheBoundsIsClampedWhenABoundChanges) {
    UpDown rig = MakeUpDown(0, 10, 0);
    rig.reset = Source(*rig.counter, 5, kInt);
    rig.reset->intValue = 50;
    // Input 5 is not triggered in this test: a trigger on a bound input is enough to bring in the
    // new reset value, cut to the range 0 to 10. So 50 becomes 10, and -50 becomes 0 further down.
    Trigger(*rig.counter, 2);
    Trigger(*rig.counter, 1);
    EXPECT_EQ(Count(*rig.counter), 10);
    rig.reset->intValue = -50;
    Trigger(*rig.counter, 3);
    Trigger(*rig.counter, 1);
    EXPECT_EQ(Count(*rig.counter), 0);
    // Changing the source alone does not reach the counter, so the eight triggers still count to 8
    // under the maximum of 10. The trigger on input 2 then brings in 4 and pulls the count down
    // with it.
    rig.maximum->intValue = 4;
    for (int i = 0; i < 8; ++i) Trigger(*rig.counter, 0);
    Trigger(*rig.counter, 2);
    EXPECT_EQ(Count(*rig.counter), 4) << "the count is clamped to a lowered maximum";
}

// A version 101 record holds just the count and one byte, so OnLoaded has to fetch the other
// settings from the linked inputs. The reset value 9 lies above the maximum 4 and is stored as 4.
TEST_F(Counters, OldUpDownRecordReadsItsSettingsFromTheInputsAfterLoading) {
    CInst* counter = Make(257);
    Load(*counter, ArchiveBytes().I32(2).U8(1).Get(), 101);
    Source(*counter, 2, kInt)->intValue = 4;
    Source(*counter, 3, kInt)->intValue = 1;
    Source(*counter, 4, kInt)->intValue = 2;
    Source(*counter, 5, kInt)->intValue = 9;
    counter->OnLoaded();
    EXPECT_EQ(Saved(*counter), ArchiveBytes().I32(2).U8(1).I32(4).I32(1).I32(2).I32(4).Get());

    // No sources are linked to this one, so the settings 4, 1, 2 and 3 can only have come from the
    // version 102 record.
    CInst* current = Make(257);
    const auto record = ArchiveBytes().I32(2).U8(0).I32(4).I32(1).I32(2).I32(3).Get();
    Load(*current, record, 102);
    current->OnLoaded();
    EXPECT_EQ(Saved(*current), record) << "a current record ignores the inputs";
    // Nine bytes of the 21 that the long form needs: running out of data raises the archive
    // exception instead of filling in defaults.
    EXPECT_THROW(LoadFromBytes(ArchiveBytes().I32(2).U8(0).I32(4).Get(), [&](CArchive& ar) { current->LoadData(ar, 160); }),
                 CArchiveException);
}

// Input 0 gives the number of iterations, input 1 the first index, input 2 runs the loop and input
// 3 lifts the cap of 1000. A count of zero or below runs no iteration but still fires done once.
TEST_F(Counters, LoopSendsEachIndexThenDone) {
    struct Case {
        std::int32_t count, start;
        bool noLimit;
        std::int32_t expectedIterations;
    };
    const Case cases[] = {{5, 10, false, 5}, {0, 10, false, 0}, {-3, 0, false, 0}, {5000, 7, false, 1000},
                          {5000, 7, true, 5000}};
    for (const Case& c : cases) {
        CInst* loop = Make(272);
        Source(*loop, 0, kInt)->intValue = c.count;
        Source(*loop, 1, kInt)->intValue = c.start;
        Source(*loop, 3, kBoolean)->boolValue = c.noLimit;
        std::vector<std::int32_t> indexes;
        ScriptedComponent* index = Sink(*loop, 0, kInt);
        // The index is pulled inside the trigger, with the id that came with it, to catch the
        // value that belongs to this iteration.
        index->onTrigger = [&](TriggerId id, WORD) { indexes.push_back(loop->R2L_GetInt(id, 0)); };
        ScriptedComponent* each = Sink(*loop, 1, kTrigger);
        ScriptedComponent* done = Sink(*loop, 2, kTrigger);
        Trigger(*loop, 2);
        ASSERT_EQ(static_cast<std::int32_t>(indexes.size()), c.expectedIterations) << c.count;
        EXPECT_EQ(static_cast<std::int32_t>(each->triggers.size()), c.expectedIterations);
        EXPECT_EQ(done->triggers.size(), 1u);
        if (!indexes.empty()) {
            EXPECT_EQ(indexes.front(), c.start);
            // The last index is start + iterations - 1: 10 + 5 - 1 = 14 for the first case, 7 +
            // 1000 - 1 = 1006 for the capped one.
            EXPECT_EQ(indexes.back(), c.start + c.expectedIterations - 1);
        }
        Trigger(*loop, 0);
        EXPECT_EQ(done->triggers.size(), 1u) << "only input 2 runs the loop";
    }
}

TEST_F(Counters, FeedbackIntoARunningLoopIsIgnored) {
    CInst* loop = Make(272);
    Source(*loop, 0, kInt)->intValue = 3;
    ScriptedComponent* each = Sink(*loop, 1, kTrigger);
    // The shifted id is different from the one just sent, so the loop cannot refuse it as a
    // repeat; it has to know that it is running. Without that guard each iteration would start the
    // loop afresh.
    each->onTrigger = [&](TriggerId id, WORD) { loop->L2R_TriggerId(id + 1000, 2); };
    ScriptedComponent* done = Sink(*loop, 2, kTrigger);
    Trigger(*loop, 2);
    EXPECT_EQ(each->triggers.size(), 3u);
    EXPECT_EQ(done->triggers.size(), 1u);
    Trigger(*loop, 2);
    EXPECT_EQ(done->triggers.size(), 2u) << "runs again once finished";
}

// The expected draws are those of the Microsoft C runtime's rand after srand(1). The state becomes
// state * 214013 + 2531011 and the draw is bits 16 to 30: from 1 the state is 2745024, and shifted
// right by 16 that gives 41.
TEST_F(Counters, RandomDrawsTheCRuntimeSequenceFromItsSeed) {
    CInst* random = Make(483);
    ScriptedComponent* seed = Source(*random, 1, kInt);
    ScriptedComponent* sink = Sink(*random, 0, kInt);
    seed->intValue = 1;
    Trigger(*random, 1);
    EXPECT_TRUE(sink->triggers.empty()) << "seeding sends nothing";
    std::vector<std::int32_t> draws;
    for (int i = 0; i < 3; ++i) {
        Trigger(*random, 0);
        draws.push_back(Count(*random));
    }
    EXPECT_EQ(draws, (std::vector<std::int32_t>{41, 18467, 6334}));
    // The component recognises an id that it sent itself, so an output wired back to its own input
    // does not draw again.
    random->L2R_TriggerId(sink->triggers.back().id, 0);
    EXPECT_EQ(Count(*random), 6334) << "the id it sent, fed back, draws nothing";
    EXPECT_EQ(sink->triggers.size(), 3u);

    CInst* other = Make(483);
    Source(*other, 1, kInt)->intValue = 1;
    Trigger(*other, 1);
    Trigger(*other, 0);
    EXPECT_EQ(Count(*other), 41) << "each component keeps its own sequence";
    // The other component's draw in between has not moved this sequence on: this is its fourth
    // number from seed 1.
    Trigger(*random, 0);
    EXPECT_EQ(Count(*random), 26500);
}

TEST_F(Counters, RandomSeedZeroTakesTheClock) {
    CInst* random = Make(483);
    Source(*random, 1, kInt)->intValue = 0;
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    Trigger(*random, 1);
    Trigger(*random, 0);
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    std::vector<std::int32_t> expected;
    // The clock may move to the next second between the two readings, so the first draw of each
    // second in that span is accepted.
    for (std::uint32_t t = before; t <= after; ++t) {
        // Unsigned arithmetic wraps modulo 2^32, as the generator requires; the mask below keeps
        // 15 bits, so a draw lies between 0 and 32767.
        std::uint32_t state = t * 214013u + 2531011u;
        expected.push_back(static_cast<std::int32_t>((state >> 16) & 0x7FFF));
    }
    EXPECT_NE(std::find(expected.begin(), expected.end(), Count(*random)), expected.end());
}

// 41 is the first draw from seed 1, made without any trigger. The record consists of the current
// value alone, so the position in the sequence is not stored.
TEST_F(Counters, RandomStoresItsValue) {
    CInst* random = Make(483);
    EXPECT_EQ(Count(*random), 41) << "a fresh component holds one draw";
    Load(*random, ArchiveBytes().I32(1234).Get());
    EXPECT_EQ(Count(*random), 1234);
    EXPECT_EQ(Saved(*random), ArchiveBytes().I32(1234).Get());
}

}  // namespace
