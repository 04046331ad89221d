// The value extractors: aftertouch, pitch bend, controller, mono notes, message fields and SysEx
// text. Each acts only on its kind of message, on the direct road and on the queued one.
#include <memory>
#include <vector>

#include "components/midiaudio/CInstMidiAftertouch.h"
#include "components/midiaudio/CInstMidiCC.h"
#include "components/midiaudio/CInstMidiMono.h"
#include "components/midiaudio/CInstMidiPitchBend.h"
#include "components/midiaudio/CInstMidiSysexToString.h"
#include "components/midiaudio/CInstMidiToInt.h"
#include "core/CTimedEventMIDI.h"
#include "core/CTimedEventQueue.h"
#include "core/NoteFrequencyTable.h"
#include "core/ProcessGlobals.h"
#include "support/MidiComponents.h"
#include "support/SysexBlock.h"

namespace {

using namespace connector_types;

// Block and length come from the same list, so the two cannot disagree.
MidiMessage Sysex(std::initializer_list<BYTE> bytes) {
    MidiMessage message;
    message.InitSysex(SysexBlock(bytes), static_cast<std::uint32_t>(bytes.size()));
    return message;
}

// Sinks adds its sinks from output 0 upwards, so a position in the vector is the output number.
// Counts keeps that order, which lets a test compare the triggers of several outputs with one
// expected vector.
class MidiExtractors : public MidiComponentTest {
protected:
    // How many triggers each of the first n outputs of the component sent.
    std::vector<ScriptedComponent*> Sinks(CInst& component, int n, ConnectorTypeId type) {
        std::vector<ScriptedComponent*> sinks;
        for (int i = 0; i < n; ++i) sinks.push_back(Sink(component, i, type));
        return sinks;
    }
    static std::vector<std::size_t> Counts(const std::vector<ScriptedComponent*>& sinks) {
        std::vector<std::size_t> counts;
        for (ScriptedComponent* sink : sinks) counts.push_back(sink->triggers.size());
        return counts;
    }
};

TEST_F(MidiExtractors, ControllerValueSendsOnChangeAndReceivedEveryTime) {
    auto* cc = Make<CInstMidiCC>(166);
    ScriptedComponent* number = Source(*cc, 1, kInt);
    ScriptedComponent* value = Sink(*cc, 0, kInt);
    ScriptedComponent* received = Sink(*cc, 1, kTrigger);
    number->intValue = 7;
    // The trigger on input 1 announces the new controller number 7; the load test below uses
    // OnLoaded for the same purpose.
    cc->L2R_TriggerId(cc->NextTriggerId(), 1);

    bool flagDuringTrigger = false;
    // The flag has to be sampled inside the callback, because it is back to false by the time Play
    // returns.
    received->onTrigger = [&](TriggerId, WORD) { flagDuringTrigger = ExternalEventInProgress; };
    ASSERT_FALSE(ExternalEventInProgress);
    // Two equal values: the value output fires once, for the change to 100, while the received
    // output fires for both messages.
    Play(*cc, 0xB0, 1, 7, 100);
    Play(*cc, 0xB0, 1, 7, 100);
    Play(*cc, 0xB0, 1, 8, 50);   // another controller
    Play(*cc, 0x90, 1, 7, 100);  // not a controller
    EXPECT_EQ(value->triggers.size(), 1u);
    EXPECT_EQ(received->triggers.size(), 2u);
    EXPECT_EQ(cc->R2L_GetInt(0, 0), 100);
    EXPECT_TRUE(flagDuringTrigger);
    EXPECT_FALSE(ExternalEventInProgress) << "restored";
}

TEST_F(MidiExtractors, ControllerNumberIsReadAfterLoad) {
    auto* cc = Make<CInstMidiCC>(166);
    Source(*cc, 1, kInt)->intValue = 11;
    ScriptedComponent* received = Sink(*cc, 1, kTrigger);
    // Input 1 is never triggered here, so OnLoaded is what makes the component read 11.
    cc->OnLoaded();
    Play(*cc, 0xB0, 1, 11, 1);
    EXPECT_EQ(received->triggers.size(), 1u);
}

TEST_F(MidiExtractors, AftertouchSendsOnlyChanges) {
    auto* touch = Make<CInstMidiAftertouch>(234);
    ScriptedComponent* out = Sink(*touch, 0, kInt);
    Play(*touch, 0xD0, 1, 0, 0);  // the stored 0 again
    Play(*touch, 0xD0, 1, 40, 0);
    // The same 40 on another channel is no change: one value is stored for all channels, so the
    // output stays at one trigger.
    Play(*touch, 0xD0, 2, 40, 0);
    Play(*touch, 0xA0, 1, 50, 0);  // key pressure is not channel pressure
    EXPECT_EQ(out->triggers.size(), 1u);
    EXPECT_EQ(touch->R2L_GetInt(0, 0), 40);
    // The float read gives the plain 40, not a value scaled to 0..1.
    EXPECT_EQ(touch->R2L_GetFloat(0, 0), 40.0f);
}

TEST_F(MidiExtractors, PitchBendCentreAndLinks) {
    auto* bend = Make<CInstMidiPitchBend>(228);
    ScriptedComponent* out = Sink(*bend, 0, kInt);
    // The value has 14 bits with the low seven in data1: 64 * 128 + 0 = 8192 is the centre, and
    // 127 * 128 + 127 = 16383 below is the top.
    Play(*bend, 0xE0, 1, 0, 64);
    EXPECT_TRUE(out->triggers.empty()) << "8192 is already stored";
    EXPECT_EQ(bend->R2L_GetInt(0, 0), 8192);
    Play(*bend, 0xE0, 1, 127, 127);
    EXPECT_EQ(out->triggers.size(), 1u);
    EXPECT_EQ(bend->R2L_GetInt(0, 0), 16383);

    // A change of links on the MIDI input replaces the stored value without a trigger: 16383
    // becomes the centre 8192 when a link is there and 0 when the last one goes. The trigger count
    // of 1 still comes from the bend to 16383.
    Source(*bend, 0, kMidi);
    InputOf(*bend, 0).NotifyLinksChanged();
    EXPECT_EQ(bend->R2L_GetInt(0, 0), 8192) << "linked";
    Unlink(lastLink);
    EXPECT_EQ(bend->R2L_GetInt(0, 0), 0) << "unlinked";
    EXPECT_EQ(out->triggers.size(), 1u) << "neither sends";
}

TEST_F(MidiExtractors, MonoFollowsTheLastHeldNote) {
    auto* mono = Make<CInstMidiMono>(239);
    std::vector<ScriptedComponent*> outs = Sinks(*mono, 3, kInt);
    Play(*mono, 0x90, 1, 60, 100);
    Play(*mono, 0x90, 1, 64, 100);
    // Releasing 64 while 60 is still down makes 60 current again and leaves one note held.
    Play(*mono, 0x80, 1, 64, 0);
    EXPECT_EQ(mono->R2L_GetInt(0, 0), 60);
    EXPECT_EQ(mono->R2L_GetInt(0, 1), 1);
    Play(*mono, 0x90, 1, 60, 0);  // velocity 0 releases
    EXPECT_EQ(mono->R2L_GetInt(0, 0), 60) << "the released note stays current";
    EXPECT_EQ(mono->R2L_GetInt(0, 1), 0);
    // Four messages changed the held notes, and each of them fired all three outputs, even where a
    // value stayed the same.
    EXPECT_EQ(Counts(outs), (std::vector<std::size_t>{4, 4, 4}));

    Play(*mono, 0x90, 1, 60, 100);
    // Of these three messages only the first changes what is held, so the counts go from 4 to 5
    // and one note remains.
    Play(*mono, 0x90, 1, 60, 100);  // held already
    Play(*mono, 0x80, 1, 61, 0);    // never pressed
    EXPECT_EQ(mono->R2L_GetInt(0, 1), 1);
    EXPECT_EQ(Counts(outs), (std::vector<std::size_t>{5, 5, 5}));
    // Trigger ids grow as they are handed out, so comparing them shows which output fired first.
    EXPECT_LT(outs[0]->triggers.back().id, outs[1]->triggers.back().id) << "in output order";
    EXPECT_LT(outs[1]->triggers.back().id, outs[2]->triggers.back().id);

    // Output 2 gives the pitch as a fraction of half the sample rate. It is far below 1 for this
    // note, so the integer read of the same output is 0.
    const float expected = GetNoteFrequencyTable()[60] / (synth.GetSampleRate() / 2.0f);
    EXPECT_FLOAT_EQ(mono->R2L_GetFloat(0, 2), expected);
    EXPECT_EQ(mono->R2L_GetInt(0, 2), 0);
    EXPECT_FALSE(mono->TriggersOnLinkChange(0));
}

TEST(MidiMonoAlone, HalfTheRateIs22050WithoutAnEngine) {
    // With no engine there is no sample rate to ask for, and the component divides by 22050
    // instead: note 69 is 440 Hz, so about 0.01995.
    CInstMidiMono mono(239, nullptr, nullptr, 0, 0);
    MidiMessage a4;
    a4.InitShort(0x90, 1, 69, 100);
    mono.L2R_Midi(1, &a4, 0);
    EXPECT_FLOAT_EQ(mono.R2L_GetFloat(0, 2), 440.0f / 22050.0f);
}

// The table is indexed by MIDI note number, twelve entries to the octave. Note 60 lies nine
// semitones below 69: 440 * 2^(-9/12) is about 261.6256.
TEST(NoteFrequencies, A4Is440AndOctavesDouble) {
    const auto& table = GetNoteFrequencyTable();
    EXPECT_FLOAT_EQ(table[69], 440.0f);
    EXPECT_FLOAT_EQ(table[57], 220.0f);
    EXPECT_FLOAT_EQ(table[81], 880.0f);
    EXPECT_NEAR(table[60], 261.6256f, 1e-3);
}

TEST_F(MidiExtractors, MessageFieldsInOutputOrder) {
    auto* fields = Make<CInstMidiToInt>(235);
    std::vector<ScriptedComponent*> outs = Sinks(*fields, 5, kInt);
    MidiMessage clock;
    // A system message is reported with its whole status byte and channel 0, whereas the note
    // further down gives 0x90 and channel 3 separately.
    clock.InitFromStatusByte(0xF8, 0, 0);
    Play(*fields, clock);
    EXPECT_EQ(fields->R2L_GetInt(0, 0), 248);
    EXPECT_EQ(fields->R2L_GetInt(0, 1), 0);
    EXPECT_EQ(Counts(outs), (std::vector<std::size_t>{1, 1, 1, 1, 1}));
    // Rising ids from one output to the next show that the five fire in order, 0 first.
    for (int i = 0; i + 1 < 5; ++i) EXPECT_LT(outs[i]->triggers[0].id, outs[i + 1]->triggers[0].id);

    Play(*fields, 0x90, 3, 60, 99);
    Play(*fields, 0x90, 3, 60, 99);  // unchanged still sends
    EXPECT_EQ(fields->R2L_GetInt(0, 0), 0x90);
    EXPECT_EQ(fields->R2L_GetInt(0, 1), 3);
    EXPECT_EQ(fields->R2L_GetInt(0, 2), 60);
    EXPECT_FLOAT_EQ(fields->R2L_GetFloat(0, 3), 99.0f);
    // Neither a SysEx nor an empty message has short fields to report, so the counts stay at 3,
    // one for the clock and two for the notes.
    Play(*fields, Sysex({0xF0, 0x01, 0xF7}));
    Play(*fields, MidiMessage());  // status 0
    EXPECT_EQ(Counts(outs), (std::vector<std::size_t>{3, 3, 3, 3, 3}));
}

TEST_F(MidiExtractors, SysexAsHexText) {
    auto* text = Make<CInstMidiSysexToString>(505);
    ScriptedComponent* string = Sink(*text, 0, kString);
    ScriptedComponent* received = Sink(*text, 1, kTrigger);
    // Each byte becomes two upper-case hex digits with a leading zero, so 0x01 is "01" and three
    // bytes give six characters.
    Play(*text, Sysex({0xF0, 0x01, 0xF7}));
    EXPECT_EQ(text->R2L_GetString(0, 0), CString("F001F7"));
    Play(*text, Sysex({0xF0, 0x0A, 0xF7}));
    EXPECT_EQ(text->R2L_GetString(0, 0), CString("F00AF7"));
    Play(*text, 0x90, 1, 60, 100);
    EXPECT_TRUE(string->triggers.empty()) << "the text output is only pulled";
    // The two SysEx messages count and the note does not. This output is how a receiver learns
    // that there is a new text to pull.
    EXPECT_EQ(received->triggers.size(), 2u);
}

// The six queued components: ReceiveMidi re-posts to the GUI heap only what they act on.
struct QueuedCase {
    // Becomes the suffix of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    int typeId;
    // Functions rather than messages: the table then holds only pointers, and the messages are
    // built when a test runs instead of during static initialisation.
    MidiMessage (*acted)();
    MidiMessage (*ignored)();
};

// The ignored message is often a near miss. The two Controller messages differ only in the number,
// 0 against 1, because a component without a linked number listens to controller 0. Mono re-posts
// a note off even though no note is held; whether it matters is settled later.
const QueuedCase kQueued[] = {
    {"Aftertouch", 234, [] { return ShortMessage(0xD0, 1, 5, 0); }, [] { return ShortMessage(0xE0, 1, 5, 0); }},
    {"PitchBend", 228, [] { return ShortMessage(0xE0, 1, 5, 0); }, [] { return ShortMessage(0xD0, 1, 5, 0); }},
    {"Controller", 166, [] { return ShortMessage(0xB0, 1, 0, 9); }, [] { return ShortMessage(0xB0, 1, 1, 9); }},
    {"Mono", 239, [] { return ShortMessage(0x80, 1, 60, 0); }, [] { return ShortMessage(0xB0, 1, 60, 0); }},
    {"SysexToString", 505, [] { return Sysex({0xF0, 0xF7}); }, [] { return ShortMessage(0x90, 1, 60, 1); }},
    {"ToInt", 235, [] { return ShortMessage(0x90, 1, 60, 1); }, [] { return Sysex({0xF0, 0xF7}); }},
};

class QueuedMidi : public MidiComponentTest, public ::testing::WithParamInterface<QueuedCase> {};

TEST_P(QueuedMidi, OnlyWhatItActsOnGoesToTheGuiHeap) {
    CInst* component = Make(GetParam().typeId);
    ASSERT_NE(component, nullptr);
    MidiMessage ignored = GetParam().ignored();
    component->ReceiveMidi(&ignored, 0);
    // The time 1e9 lies far ahead, so an event waiting on the heap would count as due; null means
    // that nothing was posted.
    EXPECT_EQ(synth.GetTimedEventQueue().PopDueGui(1e9), nullptr);

    MidiMessage acted = GetParam().acted();
    component->ReceiveMidi(&acted, 0);
    std::unique_ptr<CTimedEventBase> queued = synth.GetTimedEventQueue().PopDueGui(1e9);
    ASSERT_NE(queued, nullptr);
    // The cast to a reference throws if the event has another type, which fails the test at this
    // point.
    auto& event = dynamic_cast<CTimedEventMIDI&>(*queued);
    EXPECT_EQ(event.target, component);
    EXPECT_EQ(event.index, 99);
    EXPECT_EQ(event.message, acted);
    // The GUI heap was emptied of its event above; a copy on the engine heap would mean that the
    // message is handled twice.
    EXPECT_EQ(synth.GetTimedEventQueue().PopDue(1e9), nullptr) << "nothing on the engine heap";
}

INSTANTIATE_TEST_SUITE_P(MidiExtractors, QueuedMidi, ::testing::ValuesIn(kQueued),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
