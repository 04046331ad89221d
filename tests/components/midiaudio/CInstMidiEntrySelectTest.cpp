/*
 * Tests the components that take one MIDI input or output entry for themselves. The index is
 * pulled from a source on a trigger or after loading; the component then reports the entry it
 * holds, or -1, and triggers a failure output if the entry is taken or its port does not open. The
 * synth's device table is shared, so two selects can compete for an entry. Stop frees the entry
 * but remembers the choice, and Start tries to take it again.
 */
#include "components/midiaudio/CInstMidiEntrySelect.h"

#include <climits>
#include <memory>
#include <vector>

#include "components/midiaudio/CInstMidiInSelect.h"
#include "components/midiaudio/CInstMidiOutSelect.h"
#include "core/CTimedEventMIDI.h"
#include "core/CTimedEventQueue.h"
#include "support/ArchiveBytes.h"
#include "support/MidiComponents.h"
#include "support/TimerHeldOff.h"

namespace {

using namespace connector_types;

constexpr int kInSelect = 512;
constexpr int kOutSelect = 513;

// Two input and two output devices; outside the plug-in modes input entry 0 is the PC keyboard,
// so input entries 0 to 2 and output entries 0 and 1.
class MidiEntrySelects : public MidiComponentTest {
protected:
    MidiEntrySelects() : MidiComponentTest(2, 2) {}

    // An input select with its index source and sinks on its three outputs.
    struct Wired {
        CInstMidiInSelect* select;
        ScriptedComponent* index;
        ScriptedComponent* held;
        ScriptedComponent* failed;
    };
    Wired MakeInSelect() {
        auto* select = Make<CInstMidiInSelect>(kInSelect);
        return {select, Source(*select, 0, kInt), Sink(*select, 1, kInt), Sink(*select, 2, kTrigger)};
    }
    // The numbers differ from the input select: input 0 receives the MIDI to send, so the index is
    // at input 1, and the held entry and the failure are at outputs 0 and 1. An input select sends
    // its MIDI from output 0, which moves these two to outputs 1 and 2.
    struct WiredOut {
        CInstMidiOutSelect* select;
        ScriptedComponent* index;
        ScriptedComponent* held;
        ScriptedComponent* failed;
    };
    WiredOut MakeOutSelect() {
        auto* select = Make<CInstMidiOutSelect>(kOutSelect);
        return {select, Source(*select, 1, kInt), Sink(*select, 0, kInt), Sink(*select, 1, kTrigger)};
    }
    // Sets the index first, because the select pulls it during the trigger. The overload for
    // output selects differs in the input it triggers.
    static void Choose(Wired& wired, int entry) {
        wired.index->intValue = entry;
        wired.select->L2R_TriggerId(wired.select->NextTriggerId(), 0);
    }
    static void Choose(WiredOut& wired, int entry) {
        wired.index->intValue = entry;
        wired.select->L2R_TriggerId(wired.select->NextTriggerId(), 1);
    }
};

// The loser reports -1 as well as the failure, and the first holder is not disturbed.
TEST_F(MidiEntrySelects, TheSecondOfTwoOnOneEntryHoldsNothingAndFails) {
    Wired first = MakeInSelect();
    Wired second = MakeInSelect();
    Choose(first, 1);
    Choose(second, 1);
    EXPECT_EQ(first.select->GetHeldEntry(), 1);
    EXPECT_TRUE(first.failed->triggers.empty());
    EXPECT_EQ(second.select->GetHeldEntry(), -1);
    EXPECT_EQ(second.select->R2L_GetInt(1, 1), -1);
    ASSERT_EQ(second.held->triggers.size(), 1u);
    ASSERT_EQ(second.failed->triggers.size(), 1u);
    EXPECT_EQ(second.held->triggers[0].id, second.failed->triggers[0].id) << "one new id for both";
}

TEST_F(MidiEntrySelects, AnUnlinkedIndexHoldsNothingAndAnIntOfOneTakesEntryOne) {
    auto* alone = Make<CInstMidiInSelect>(kInSelect);
    // Loading without a linked index must not be taken as a choice of entry 0.
    alone->OnLoaded();
    EXPECT_EQ(alone->GetHeldEntry(), -1);
    EXPECT_EQ(alone->R2L_GetInt(1, 1), -1);

    Wired wired = MakeInSelect();
    wired.index->intValue = 1;
    wired.select->OnLoaded();
    EXPECT_EQ(wired.select->R2L_GetInt(1, 1), 1);
    ASSERT_EQ(devices->openedInputs.size(), 1u);
    EXPECT_EQ(devices->openedInputs[0].second, 0) << "the first device behind the PC keyboard";
    EXPECT_EQ(wired.held->triggers.size(), 1u);
    EXPECT_TRUE(wired.failed->triggers.empty());
}

TEST_F(MidiEntrySelects, AnIndexOutOfRangeHoldsNothingWithoutFailing) {
    Wired in = MakeInSelect();
    WiredOut out = MakeOutSelect();
    // Both selects start with a valid entry, so the first bad index also has something to release.
    Choose(in, 2);
    Choose(out, 1);
    // Counted after the valid choices, so the comparison at the end shows that no bad index opened
    // a port.
    const std::size_t opened = devices->openedInputs.size() + devices->openedOutputs.size();
    // The value 3 is the first one past the input entries. The range check must come before any
    // arithmetic: INT_MIN less one for the keyboard entry would overflow.
    for (int entry : {-1, -2, 3, 100, 101, INT_MIN, INT_MAX}) {
        // Cleared in each round, so the count of 1 below means that a bad index is reported even
        // when -1 was held already.
        in.held->triggers.clear();
        Choose(in, entry);
        Choose(out, entry);
        EXPECT_EQ(in.select->GetHeldEntry(), -1) << entry;
        EXPECT_EQ(out.select->GetHeldEntry(), -1) << entry;
        EXPECT_EQ(in.held->triggers.size(), 1u) << entry;
    }
    EXPECT_TRUE(in.failed->triggers.empty());
    EXPECT_TRUE(out.failed->triggers.empty());
    EXPECT_TRUE(synth.Midi().IsMidiInputFree(2)) << "the old entry was let go";
    EXPECT_TRUE(synth.Midi().IsMidiOutputFree(1));
    EXPECT_EQ(devices->openedInputs.size() + devices->openedOutputs.size(), opened);
}

TEST_F(MidiEntrySelects, APortThatDoesNotOpenFails) {
    WiredOut out = MakeOutSelect();
    devices->failingOutputs.insert(0);
    Choose(out, 0);
    EXPECT_EQ(out.select->GetHeldEntry(), -1);
    EXPECT_EQ(out.failed->triggers.size(), 1u);
}

TEST_F(MidiEntrySelects, APortThatFailsToReopenAtStartReleasesItsHolder) {
    Wired in = MakeInSelect();
    WiredOut out = MakeOutSelect();
    Choose(in, 2);
    Choose(out, 1);
    // Set only after both entries were taken, so the first opening works and the reopening fails.
    // Input device 1 is entry 2 because of the keyboard, while output device 1 is entry 1.
    devices->failingInputs.insert(1);
    devices->failingOutputs.insert(1);
    // A port that fails here takes the entry away from its holder, which falls back to -1 and
    // triggers its failure output once.
    synth.Midi().OpenAttachedMidiDevices();
    EXPECT_EQ(in.select->GetHeldEntry(), -1);
    EXPECT_EQ(out.select->GetHeldEntry(), -1);
    EXPECT_EQ(in.failed->triggers.size(), 1u);
    EXPECT_EQ(out.failed->triggers.size(), 1u);
    EXPECT_TRUE(synth.Midi().IsMidiInputFree(2));
    EXPECT_TRUE(synth.Midi().IsMidiOutputFree(1));

    // Releasing an entry it does not hold changes nothing.
    in.select->ReleaseDevice(1);
    EXPECT_EQ(in.failed->triggers.size(), 1u);
}

TEST_F(MidiEntrySelects, StoppingFreesTheEntryAndStartingTakesItBackOrFails) {
    Wired in = MakeInSelect();
    Wired other = MakeInSelect();
    Choose(in, 1);
    // The table shows the entry as free, yet the select still reports 1; Start needs that number
    // to take the entry back.
    root()->Stop();
    EXPECT_TRUE(synth.Midi().IsMidiInputFree(1));
    EXPECT_EQ(in.select->GetHeldEntry(), 1) << "the choice stays";
    root()->Start();
    EXPECT_FALSE(synth.Midi().IsMidiInputFree(1));
    EXPECT_EQ(in.select->GetHeldEntry(), 1);

    in.select->Stop();
    // The other select takes the entry while its former holder is stopped, so the later Start
    // finds it occupied, gives up the choice and fails.
    Choose(other, 1);
    in.select->Start();
    EXPECT_EQ(in.select->GetHeldEntry(), -1);
    EXPECT_EQ(in.failed->triggers.size(), 1u);
}

TEST_F(MidiEntrySelects, InputMidiLeavesAsTimedEventsAndOutputMidiGoesToTheHeldEntry) {
    // Declared before the MIDI arrives, since the event must still be in the queue when PopDue
    // asks for it.
    const qm::test::TimerHeldOff timerOff;
    Wired in = MakeInSelect();
    Choose(in, 2);
    MidiMessage sysex = SysexMessage({0xF0, 0x7E, 0x01, 0xF7});
    // Input device 1 is entry 2, the one the select holds.
    synth.Midi().ReceiveMidi(1, &sysex);
    std::unique_ptr<CTimedEventBase> queued = synth.GetTimedEventQueue().PopDue(1e9);
    ASSERT_NE(queued, nullptr);
    // A cast to a reference throws if the event is of another type, so the test cannot go on with
    // a wrong one.
    auto& event = dynamic_cast<CTimedEventMIDI&>(*queued);
    EXPECT_EQ(event.output, &OutputOf(*in.select, 0));
    EXPECT_EQ(event.message, sysex);
    // The event leaves later than the message arrived, so it must not depend on the sender's SysEx
    // buffer.
    EXPECT_NE(event.message.sysex.get(), sysex.sysex.get()) << "a copy of its own";

    WiredOut out = MakeOutSelect();
    Play(*out.select, 0x90, 2, 64, 1);
    EXPECT_TRUE(devices->sent.empty()) << "nothing held";
    Choose(out, 1);
    Play(*out.select, 0x90, 2, 64, 1);
    ASSERT_EQ(devices->sent.size(), 1u);
    // Output entries match device numbers directly; there is no keyboard entry to skip.
    EXPECT_EQ(devices->sent[0].first, 1);
    EXPECT_EQ(devices->sent[0].second, ShortMessage(0x90, 2, 64, 1));
}

struct RecordCase {
    std::int16_t version;
    // Bytes LoadData is expected to consume: 12 for three 32-bit values, or 0.
    std::size_t skipped;
};

class MidiEntrySelectRecords : public MidiEntrySelects, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(MidiEntrySelectRecords, VersionsThirteenToOneFortySixCarryThreeInt32) {
    // Four values make 16 bytes, one more than the longest record needs: versions with a record
    // must leave 4 bytes, the others 16. The fourth value would expose reading too far.
    const std::vector<std::uint8_t> bytes = qm::test::ArchiveBytes().I32(7).I32(8).I32(9).I32(10).Get();
    for (CInst* select : {static_cast<CInst*>(Make<CInstMidiInSelect>(kInSelect)),
                          static_cast<CInst*>(Make<CInstMidiOutSelect>(kOutSelect))}) {
        const std::size_t left =
            qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { select->LoadData(ar, GetParam().version); });
        EXPECT_EQ(bytes.size() - left, GetParam().skipped) << select->GetTypeId();
        // Saving writes nothing, which matches versions from 147 on, where loading reads nothing.
        EXPECT_TRUE(qm::test::StoreToBytes([&](CArchive& ar) { select->SaveData(ar); }).empty());
    }
}

// The pairs 12 and 13, and 146 and 147, sit on either side of the two limits.
INSTANTIATE_TEST_SUITE_P(Versions, MidiEntrySelectRecords,
                         ::testing::Values(RecordCase{12, 0}, RecordCase{13, 12}, RecordCase{78, 12},
                                           RecordCase{146, 12}, RecordCase{147, 0}, RecordCase{160, 0}));

TEST_F(MidiEntrySelects, ATruncatedOldRecordIsAnArchiveError) {
    auto* select = Make<CInstMidiInSelect>(kInSelect);
    // Version 100 calls for 12 bytes, but only 4 are there.
    const std::vector<std::uint8_t> bytes = qm::test::ArchiveBytes().I32(7).Get();
    EXPECT_ANY_THROW(qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { select->LoadData(ar, 100); }));
}

// With a null engine there is no table to take an entry from, so even entry 0 leaves -1. The calls
// also cover releasing, restarting and passing MIDI while nothing is held.
TEST(MidiEntrySelectsAlone, WithoutAnEngineNothingIsHeld) {
    CInstMidiInSelect in(kInSelect, nullptr, nullptr, 0, 0);
    CInstMidiOutSelect out(kOutSelect, nullptr, nullptr, 0, 0);
    in.TakeDevice(0);
    in.L2R_TriggerId(1, 0);
    in.OnLoaded();
    in.ReleaseDevice(0);
    in.Stop();
    in.Start();
    out.TakeDevice(0);
    MidiMessage note = ShortMessage(0x90, 1, 60, 100);
    in.OnMidiMessage(&note);
    out.L2R_Midi(1, &note, 0);
    EXPECT_EQ(in.GetHeldEntry(), -1);
    EXPECT_EQ(out.GetHeldEntry(), -1);
}

}  // namespace
