// The plug-in's audio blocks: slices at the host's MIDI events, silence while muted, the host's
// time info, and MIDI back to the host. The schematic passes audio and MIDI straight through, so
// what the host gets back shows what reached the engine.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/IPlaybackInfoListener.h"
#include "core/PlaybackInfo.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "core/SynthSampleClock.h"
#include "platform/MidiMessage.h"
#include "platform/win32/AudioThread.h"
#include "support/PluginRig.h"

using namespace qm::test;
namespace build = qm::pluginbuild;

namespace {

// Hears the length of every stretch the engine renders.
struct SliceRecorder : IBufferedInput {
    // One entry for each rendered stretch, appended across blocks until a test clears the list, so
    // an expectation made after two host blocks names the stretches of both.
    void OnBlockStart(int frames) override { slices.push_back(frames); }
    std::vector<int> slices;
};

// Wires one audio input straight to one audio output and MIDI in to MIDI out, so whatever the host
// sends can be compared with what it gets back. The rig is declared first and therefore destroyed
// last, which keeps the engine alive while the destructor below takes the recorder out of it.
class PluginAudio : public ::testing::Test {
protected:
    PluginAudio() {
        CInstCustom& module = rig.Module();
        CInst* audioIn = build::AddPort(module, build::kMonoInputPort, 2, 2, "In");
        CInst* audioOut = build::AddPort(module, build::kMonoOutputPort, 40, 2, "Out");
        CInst* midiIn = build::AddPort(module, build::kMidiInputPort, 2, 10, "Midi In");
        CInst* midiOut = build::AddPort(module, build::kMidiOutputPort, 40, 10, "Midi Out");
        module.LinkPins(audioIn, audioOut, 0, 0);
        module.LinkPins(midiIn, midiOut, 0, 0);
        effect = rig.Create();
        EXPECT_NE(effect, nullptr);
        plugin = PluginRig::Plugin(effect);
        {
            // The listener list belongs to the engine, so it is changed under the audio mutex,
            // here and again in the destructor.
            CSingleLock audio(&AudioMutex, true);
            plugin->GetSynth()->Listeners().AddBufferedInput(&recorder);
        }
        VstTestHost::Start(effect, 48000.0f, 64);
        // The first block after the start silences the schematic once; the second hands the
        // all-sound-off message back.
        rig.host.ProcessReplacing(effect, 64);
        rig.host.ProcessReplacing(effect, 64);
        // Without these three clears, the all-sound-off message and the two warm-up stretches
        // would stand in front of what each test expects.
        rig.host.midiOut.clear();
        rig.host.midiBlocks.clear();
        recorder.slices.clear();
    }
    // The engine holds a plain pointer to the recorder, and the members are destroyed after this
    // body runs. The recorder has to leave the list here, before it dies and before the rig takes
    // the plug-in down.
    ~PluginAudio() override {
        CSingleLock audio(&AudioMutex, true);
        if (plugin && plugin->GetSynth()) plugin->GetSynth()->Listeners().RemoveBufferedInput(&recorder);
    }

    void Send(const std::vector<VstMidiEvent>& events) { VstTestHost::SendMidi(effect, events); }
    static VstMidiEvent Note(VstInt32 offset, int note) { return VstTestHost::MidiEvent(offset, 0x90, note, 100); }
    // Takes the second MIDI byte, the note number, of each event the host has received since the
    // last clear, in order of arrival.
    std::vector<int> NotesOut() const {
        std::vector<int> notes;
        for (const VstMidiEvent& event : rig.host.midiOut) notes.push_back(event.midiData[1]);
        return notes;
    }

    PluginRig rig;
    AEffect* effect = nullptr;
    CVst2Synth* plugin = nullptr;
    SliceRecorder recorder;
};

// The cuts at 10 and 20 split the 64 frames into 0 to 10, 10 to 20 and 20 to 64, which gives 10,
// 10 and 44.
TEST_F(PluginAudio, ABlockIsCutAtItsEventsAndEachEventArrivesOnce) {
    Send({Note(10, 60), Note(20, 61)});
    rig.host.ProcessReplacing(effect, 64);
    EXPECT_EQ(recorder.slices, (std::vector<int>{10, 10, 44}));
    EXPECT_EQ(NotesOut(), (std::vector<int>{60, 61}));
}

// The first event cuts at 30. The second lies at the same place and adds no empty stretch. The
// third asks for frame 12, which is already rendered, so it goes out at 30 too and the last
// stretch is 64 - 30 = 34.
TEST_F(PluginAudio, EventsAtOneOffsetOrOutOfOrderKeepTheirOrderAndRenderNothingTwice) {
    Send({Note(30, 60), Note(30, 61), Note(12, 62)});
    rig.host.ProcessReplacing(effect, 64);
    EXPECT_EQ(recorder.slices, (std::vector<int>{30, 34}));
    EXPECT_EQ(NotesOut(), (std::vector<int>{60, 61, 62}));
}

// Offset 100 lies past a block of 64, so the event is kept with 100 - 64 = 36 frames to go. The
// next block is cut there into 36 and 28, and only then does the note come out.
TEST_F(PluginAudio, ALateEventWaitsForItsBlockAndAnEarlyOneGoesFirst) {
    Send({Note(100, 60)});
    rig.host.ProcessReplacing(effect, 64);
    EXPECT_EQ(recorder.slices, (std::vector<int>{64}));
    EXPECT_TRUE(NotesOut().empty());
    rig.host.ProcessReplacing(effect, 64);
    EXPECT_EQ(recorder.slices, (std::vector<int>{64, 36, 28}));
    EXPECT_EQ(NotesOut(), (std::vector<int>{60}));

    rig.host.midiOut.clear();
    recorder.slices.clear();
    // A negative offset counts as the start of the block, so nothing is cut. It does not overtake
    // the note-on sent before it: the note-off is the second message out.
    Send({Note(0, 62), VstTestHost::MidiEvent(-5, 0x80, 62, 0)});
    rig.host.ProcessReplacing(effect, 64);
    EXPECT_EQ(recorder.slices, (std::vector<int>{64}));
    ASSERT_EQ(rig.host.midiOut.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(rig.host.midiOut[1].midiData[0]), 0x80);
}

TEST_F(PluginAudio, SysExAndOtherEventsAreIgnored) {
    VstEvent sysex{};
    sysex.type = kVstSysExType;
    sysex.byteSize = 16;
    std::vector<std::uint8_t> block(VstEventsBlockSize(2));
    auto* list = reinterpret_cast<VstEvents*>(block.data());
    // The list claims two entries, one of a type that is not MIDI and one null pointer. Both have
    // to be skipped without a cut, while the call itself still answers 1.
    list->numEvents = 2;
    list->Events()[0] = &sysex;
    list->Events()[1] = nullptr;
    EXPECT_EQ(VstTestHost::Dispatch(effect, effProcessEvents, 0, 0, list), 1);
    rig.host.ProcessReplacing(effect, 64);
    EXPECT_EQ(recorder.slices, (std::vector<int>{64}));
    EXPECT_TRUE(rig.host.midiOut.empty());
}

TEST_F(PluginAudio, WhileMutedTheOutputIsSilentAndTheEngineRendersNothing) {
    // The input of 0.5 would pass straight through, so zeros at the output show the mute at work,
    // and the empty recorder shows that the engine was not asked to render at all.
    plugin->MuteOutput();
    rig.host.ProcessReplacing(effect, 64, 0.5f);
    EXPECT_TRUE(recorder.slices.empty());
    EXPECT_EQ(rig.host.outputs[0], std::vector<float>(64, 0.0f));
    plugin->UnmuteOutput();
    rig.host.ProcessReplacing(effect, 64, 0.5f);
    EXPECT_EQ(recorder.slices, (std::vector<int>{64}));
    // The engine's update bracket mutes and unmutes through the same calls.
    plugin->GetSynth()->BeginUpdate(true, true, false);
    EXPECT_TRUE(plugin->IsOutputMuted());
    plugin->GetSynth()->EndUpdate(true, true, false, false);
    EXPECT_FALSE(plugin->IsOutputMuted());
}

TEST_F(PluginAudio, TheHostsTimeInfoReachesTheEngine) {
    rig.host.timeFilters.clear();
    // Too large for 32 bits: 5,000,000,000 - 4,294,967,296 leaves the 705,032,704 expected below.
    rig.host.timeInfo.samplePos = 5e9;
    rig.host.ProcessReplacing(effect, 64);
    ASSERT_FALSE(rig.host.timeFilters.empty());
    EXPECT_EQ(rig.host.timeFilters.front(), 0x2E03);
    // 120 beats a minute over 48000 * 60 = 2,880,000 samples a minute is 1/24000 of a beat for
    // each sample.
    EXPECT_DOUBLE_EQ(plugin->GetSynth()->Clock().GetBeatsPerSample(), 120.0 / (48000.0 * 60.0));
    EXPECT_FLOAT_EQ(plugin->GetSynth()->GetSampleRate(), 48000.0f);
    // 5e9 wraps modulo 2^32.
    EXPECT_EQ(static_cast<std::uint32_t>(plugin->GetSynth()->Clock().GetSamplePosition()), 705032704u);

    EXPECT_EQ(*PlaybackValueAddress(kPlaybackTempo), 120.0);
    EXPECT_EQ(*PlaybackValueAddress(kPlaybackTimeSigNumerator), 4.0);

    rig.host.timeInfo.flags |= kVstTransportChanged | kVstTransportPlaying;
    rig.host.timeInfo.ppqPos = 2.5;
    rig.host.ProcessReplacing(effect, 64);
    EXPECT_TRUE(plugin->GetSynth()->GetRuntime().m_playing);
    EXPECT_NE(*PlaybackValueAddress(kPlaybackPlaying), 0.0);
    // From the host's position, advanced by the block the playing transport ran.
    EXPECT_NEAR(*PlaybackValueAddress(kPlaybackPpqPosition), 2.5 + 64 * 120.0 / (48000.0 * 60.0), 1e-9);
    // A host may answer the request with nothing. The block still renders, making the third
    // stretch, and the transport keeps its last known state instead of falling back to stopped.
    rig.host.giveTimeInfo = false;
    rig.host.ProcessReplacing(effect, 64);
    EXPECT_TRUE(plugin->GetSynth()->GetRuntime().m_playing);
    EXPECT_EQ(recorder.slices.size(), 3u);
}

// Hears every kind of playback information but the position, which a playing transport moves in
// every block, with the engine's counter at the time of each call.
struct PlaybackRecorder : IPlaybackInfoListener {
    static constexpr int kKinds[] = {kPlaybackTempo, kPlaybackReserved, kPlaybackBarStart, kPlaybackTimeSigNumerator,
                                     kPlaybackTimeSigDenominator, kPlaybackOffline, kPlaybackPlaying};
    struct Call {
        int kind;
        TriggerId id, counter;
    };
    // The engine pointer is set before the first registration because the callback reads the
    // trigger counter through it.
    explicit PlaybackRecorder(CSynth* synth) {
        m_playbackSynth = synth;
        for (int kind : kKinds) AddPlaybackInfoListener(kind, this);
    }
    // Goes through the same table as the constructor, so each registration is taken back before
    // the object is gone.
    ~PlaybackRecorder() override {
        for (int kind : kKinds) RemovePlaybackInfoListener(kind, this);
    }
    void OnPlaybackInfoChanged(int kind, TriggerId id) override {
        // The counter is stored at the moment of the call, which lets a test tell an id drawn just
        // then from one left over from an earlier pass.
        calls.push_back({kind, id, m_playbackSynth->GetTriggerCounter()});
    }
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (const Call& call : calls) kinds.push_back(call.kind);
        return kinds;
    }
    std::vector<Call> calls;
};

TEST_F(PluginAudio, ABlockChangingTempoAndTransportTellsKindsZeroAndSevenWithOneFreshId) {
    // With the position and bar flags off, only tempo and transport are left to change. The block
    // that follows takes in this change of flags before the recorder starts to listen.
    rig.host.timeInfo.flags &= ~(kVstPpqPosValid | kVstBarsValid);
    rig.host.ProcessReplacing(effect, 64);
    // Hides the fixture's member of the same name, which goes on collecting stretches that this
    // test does not look at.
    PlaybackRecorder recorder(plugin->GetSynth());
    rig.host.timeInfo.tempo = 96.0;
    rig.host.timeInfo.flags |= kVstTransportChanged | kVstTransportPlaying;
    rig.host.ProcessReplacing(effect, 64);
    ASSERT_EQ(recorder.Kinds(), (std::vector<int>{kPlaybackTempo, kPlaybackPlaying}));
    EXPECT_EQ(recorder.calls[0].id, recorder.calls[0].counter) << "drawn from the engine at the first call";
    EXPECT_EQ(recorder.calls[1].id, recorder.calls[0].id) << "one id for the pass";
    EXPECT_EQ(PlaybackValue(kPlaybackTempo), 96.0);

    recorder.calls.clear();
    rig.host.ProcessReplacing(effect, 64);
    EXPECT_TRUE(recorder.calls.empty()) << "an unchanged tempo and transport tell nobody";

    // Only the offline level counts as offline; kind 1 is never told.
    for (const auto& [level, offline] : {std::pair{kVstProcessLevelOffline, true}, std::pair{kVstProcessLevelPrefetch, false},
                                         std::pair{kVstProcessLevelOffline, true}, std::pair{kVstProcessLevelRealtime, false}}) {
        // The four levels are ordered so that the offline state flips at each step: on, off, on,
        // off. That is why each block tells exactly one change, the prefetch level included.
        recorder.calls.clear();
        rig.host.processLevel = level;
        rig.host.ProcessReplacing(effect, 64);
        EXPECT_EQ(recorder.Kinds(), std::vector<int>{kPlaybackOffline}) << level;
        EXPECT_EQ(PlaybackValue(kPlaybackOffline) != 0.0, offline) << level;
    }
    // PlaybackValue is read without naming an engine, so the test ends with the transport stopped
    // instead of leaving a playing state behind.
    rig.host.timeInfo.flags &= ~kVstTransportPlaying;
    rig.host.ProcessReplacing(effect, 64);
}

TEST_F(PluginAudio, AfterResumeAStoppedTransportSendsOneAllSoundOff) {
    // The fixture has already used up the message of the first start. Stopping and starting again
    // must bring one more, and the third block shows that it is not repeated. The bytes are
    // controller 120 with value 0 on the first channel.
    VstTestHost::Stop(effect);
    VstTestHost::Start(effect, 48000.0f, 64);
    for (int i = 0; i < 3; ++i) rig.host.ProcessReplacing(effect, 64);
    ASSERT_EQ(rig.host.midiOut.size(), 1u);
    const VstMidiEvent& off = rig.host.midiOut[0];
    EXPECT_EQ(static_cast<unsigned char>(off.midiData[0]), 0xB0);
    EXPECT_EQ(off.midiData[1], 120);
    EXPECT_EQ(off.midiData[2], 0);
}

TEST_F(PluginAudio, MidiToTheHostIsOneBlockPerSendKeptUntilTheNext) {
    // A status with a channel other than the first shows that the channel bits survive the way in
    // and out.
    Send({VstTestHost::MidiEvent(0, 0x92, 64, 99)});
    rig.host.ProcessReplacing(effect, 64);
    ASSERT_EQ(rig.host.midiOut.size(), 1u);
    const VstMidiEvent& event = rig.host.midiOut[0];
    EXPECT_EQ(event.type, 1);
    EXPECT_EQ(event.byteSize, 24);
    EXPECT_EQ(event.deltaFrames, 0);
    EXPECT_EQ(static_cast<unsigned char>(event.midiData[0]), 0x92);
    EXPECT_EQ(event.midiData[2], 99);
    ASSERT_EQ(rig.host.midiBlocks.size(), 1u);
    // The block is still there after the call.
    const VstEvents* sent = rig.host.midiBlocks[0];
    EXPECT_EQ(sent->numEvents, 1);
    EXPECT_EQ(sent->Events()[0]->type, kVstMidiType);
    rig.host.ProcessReplacing(effect, 64);
    // A block without MIDI sends nothing, not even an empty list, so the count stays at one.
    EXPECT_EQ(rig.host.midiBlocks.size(), 1u);

    MidiMessage channelZero;
    channelZero.status = 0x90;
    // Channel 0 must leave the status byte as it is: the host has to receive exactly 0x90.
    channelZero.channel = 0;
    plugin->SendMidi(channelZero);
    rig.host.ProcessReplacing(effect, 64);
    ASSERT_EQ(rig.host.midiBlocks.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(rig.host.midiOut.back().midiData[0]), 0x90);
}

TEST_F(PluginAudio, TheBlockRunsMarkedAsAnAudioThread) {
    // Static so that the lambda can write it without a capture. The time-info request comes from
    // inside the block, which makes it the place to look at the mark; after the block the calling
    // thread must be unmarked again.
    static bool marked = false;
    rig.host.onTimeInfo = [](VstTestHost&) { marked = IsAudioThread(); };
    rig.host.ProcessReplacing(effect, 64);
    EXPECT_TRUE(marked);
    EXPECT_FALSE(IsAudioThread());
}

TEST_F(PluginAudio, AudioPassesThroughTheSchematic) {
    rig.host.ProcessReplacing(effect, 64, 0.5f);
    // Only the output of this second block is compared, so anything the first block still carries
    // over from the silence before it does not count.
    rig.host.ProcessReplacing(effect, 64, 0.5f);
    EXPECT_EQ(rig.host.outputs[0], std::vector<float>(64, 0.5f));
}

}  // namespace

namespace {

TEST_F(PluginAudio, MissingHostBuffersReadAsSilenceAndTakeNoWrites) {
    // Filled with 7 so that the zeros can only come from the plug-in writing silence, not from
    // leaving the buffer alone.
    std::vector<float> out(64, 7.0f);
    float* outputs[] = {out.data()};
    effect->processReplacing(effect, nullptr, outputs, 64);
    EXPECT_EQ(out, std::vector<float>(64, 0.0f));
    // Here the arrays exist but their entries are null; the call after it passes no arrays at all.
    // In each case the engine still renders its full 64 frames.
    float* noInput[] = {nullptr};
    float* noOutput[] = {nullptr};
    effect->processReplacing(effect, noInput, noOutput, 64);
    effect->processReplacing(effect, nullptr, nullptr, 64);
    EXPECT_EQ(recorder.slices, (std::vector<int>{64, 64, 64}));
}

}  // namespace
