/*
 * Drives the synth the way a host does and checks what comes back. RenderBlock takes host buffers,
 * an offset and a frame count, hands the input block to the host input component, lets the host
 * output component run the built stream code into the buffers, and calls the registered parties
 * around it. Sound needs linked pins first and a RebuildStreamCode after them; without that a
 * block yields silence. The fixture shares one synth, its output pointer and its listeners across
 * these steps. Further tests cover the host pins, sample rate, rebuild, all sound off and the
 * crash text.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "asm/CodeFaultRecord.h"
#include "asm/CodeListing.h"
#include "core/SynthHostAudio.h"
#include "core/SynthListenerRegistries.h"
#include "platform/win32/AudioThread.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/ProcessGlobals.h"
#include "core/SynthCrashReport.h"
#include "core/SynthListeners.h"
#include "core/SynthSampleClock.h"
#include "streamcode/CMonoSoundProcess.h"
#include "support/CapturingMessageSink.h"
#include "stream/CInstStreamVstInput.h"
#include "stream/CInstStreamVstOutput.h"
#include "support/LockCheckRecorder.h"
#include "support/ScopedComponentFactory.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"

using qm::test::ScopedComponentFactory;
using qm::test::TextPrimitive;

namespace {

constexpr ConnectorTypeId kMonoConnectorType = 6;
// Differs from silence and from the played sample, so an untouched frame, a zeroed one and a
// rendered one can be told apart; added to the sample it gives 7.5.
constexpr float kHostContent = 7.0f;
// What the fixture's section plays in every channel once it is built.
constexpr float kSample = 0.5f;
constexpr int kBufferFrames = 32;

// The host's buffers, filled with what the host left in them.
struct HostBuffers {
    // The data vector gets its full size before any pointer is taken. The pointers lead into it,
    // so it must not be resized, and a copied object would still point at the first one's
    // channels.
    explicit HostBuffers(int channels) : data(static_cast<std::size_t>(channels)) {
        for (auto& channel : data) {
            channel.fill(kHostContent);
            pointers.push_back(channel.data());
        }
    }
    float** get() { return pointers.data(); }
    std::vector<std::array<float, kBufferFrames>> data;
    std::vector<float*> pointers;
};

class RecordingVoices : public IPolySectionOwner {
public:
    // Holds a reference to the pointer, not its value, so an output made after construction is
    // seen too.
    explicit RecordingVoices(CInstStreamVstOutput*& output) : m_output(output) {}
    void RebuildPolySection(TriggerId passId) override { rebuilds.push_back(passId); }
    void ClearVoices() override { ++clears; }
    void RetireFinishedVoices() override {
        // Noting the sample counter at the time of the call shows whether rendering came first: 16
        // after a block of 16 frames, -1 while there is no output.
        retiredAfterSamples.push_back(m_output ? static_cast<int>(m_output->GetSampleCounter()) : -1);
        retiredOnAudioThread = IsAudioThread();
    }
    std::vector<TriggerId> rebuilds;
    int clears = 0;
    std::vector<int> retiredAfterSamples;
    bool retiredOnAudioThread = false;

private:
    CInstStreamVstOutput*& m_output;
};

class BlockCounter : public IBufferedInput, public IStreamEndPoint {
public:
    void OnBlockStart(int frames) override { starts.push_back(frames); }
    void OnBlockEnd(int frames) override { ends.push_back(frames); }
    std::vector<int> starts;
    std::vector<int> ends;
};

class SampleRateCounter : public ISampleRateListener {
public:
    void OnSampleRateChanged() override { ++calls; }
    int calls = 0;
};

class HostAudio : public ::testing::Test {
protected:
    // The root module owns the component; pins is a plain pointer that stays valid as long as the
    // component is in the root. Its two inputs and two outputs are what the host channels get
    // linked to.
    HostAudio() {
        pins = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        for (int i = 0; i < 2; ++i) {
            pins->AddInput(kMonoConnectorType);
            pins->AddOutput(kMonoConnectorType);
        }
        synth.Listeners().AddVoicesToPoly(&voices);
    }
    // The listeners are declared after the synth and so die before it; taking them out here keeps
    // the registries free of dangling pointers. The blocks are removed even when the test did not
    // add them.
    ~HostAudio() override {
        synth.Listeners().RemoveVoicesToPoly(&voices);
        synth.Listeners().RemoveBufferedInput(&blocks);
        synth.Listeners().RemoveStreamEndPoint(&blocks);
    }
    CInstCustom* root() { return synth.GetRootModule(); }

    // A stereo host output, its channels fed from the pins' outputs.
    CInstStreamVstOutput* MakeStereoOutput() {
        // The first call makes the output component and the second adds a channel to it, in call
        // order: Left is input 0, Right is input 1.
        synth.HostAudio().ConnectHostAudioOutput(&pins->Out(0), "Left");
        synth.HostAudio().ConnectHostAudioOutput(&pins->Out(1), "Right");
        output = dynamic_cast<CInstStreamVstOutput*>(synth.HostAudio().GetVstOutputStream());
        return output;
    }
    // The same, playing kSample in both channels (a constant mixed with the pins' silence) and built.
    CInstStreamVstOutput* MakePlayingStereoOutput() {
        MakeStereoOutput();
        auto* constant = static_cast<TextPrimitive*>(root()->GetContents().AddComponent(std::make_unique<TextPrimitive>(
            &synth, root(), "SynthAudioBlocksTest:constant", "float v=0.5;movaps xmm0,v;movaps out0,xmm0;")));
        constant->AddOut(39);
        for (int c = 0; c < 2; ++c) root()->LinkPins(constant, output, 0, c);
        // Until this build the output has no code to run, and a block would be silent.
        synth.RebuildStreamCode();
        return output;
    }

    // The audio-stop counter above 0 for the fixture's lifetime from the call on.
    void StopAudio() {
        // The stop is counted, so each begin needs its matching end; the flag lets TearDown give
        // it, and only when a test asked for the stop. Call this at most once per test, since one
        // end is all TearDown issues.
        synth.BeginUpdate(false, true, false);
        m_audioStopped = true;
    }
    void TearDown() override {
        if (m_audioStopped) synth.EndUpdate(false, true, false, false);
    }

    CSynth synth;
    ScriptedComponent* pins = nullptr;
    CInstStreamVstOutput* output = nullptr;
    RecordingVoices voices{output};
    BlockCounter blocks;

private:
    bool m_audioStopped = false;
};

// What a block left in one channel: the host's content outside [offset, offset + frames), the
// expected value inside.
void ExpectChannel(const std::array<float, kBufferFrames>& channel, int offset, int frames, float inside) {
    // The range is half open: offset 5 with 11 frames covers 5 to 15. With 0 frames no index falls
    // inside, so the whole channel must still hold the host's content and the last argument is not
    // used.
    for (int i = 0; i < kBufferFrames; ++i) {
        const bool rendered = i >= offset && i < offset + frames;
        EXPECT_EQ(channel[static_cast<std::size_t>(i)], rendered ? inside : kHostContent) << "frame " << i;
    }
}

// --- Host blocks

TEST_F(HostAudio, RenderBlock_AudioStopWritesExactlyFramesZerosFromOffsetInEachChannel) {
    CInstStreamVstOutput* hostOutput = MakePlayingStereoOutput();
    ASSERT_NE(hostOutput, nullptr);
    // A third host buffer beyond the output's two inputs stays as the host left it.
    HostBuffers buffers(3);
    StopAudio();
    synth.RenderBlock(nullptr, buffers.get(), 5, 11, true);
    ExpectChannel(buffers.data[0], 5, 11, 0.0f);
    ExpectChannel(buffers.data[1], 5, 11, 0.0f);
    ExpectChannel(buffers.data[2], 0, 0, 0.0f);
    EXPECT_EQ(hostOutput->GetSampleCounter(), 0u);
}

TEST_F(HostAudio, RenderBlock_WithoutHostOutputZerosOnlyWhenReplacing) {
    // With no output component to ask, the number of buffers to clear comes from this count.
    synth.HostAudio().SetVstOutputBufferCount(2);
    for (const bool replace : {true, false}) {
        HostBuffers buffers(2);
        synth.RenderBlock(nullptr, buffers.get(), 3, 8, replace);
        for (const auto& channel : buffers.data) ExpectChannel(channel, 3, replace ? 8 : 0, 0.0f);
    }
    // Before the shell has told the buffer count nothing is touched.
    synth.HostAudio().SetVstOutputBufferCount(0);
    HostBuffers buffers(2);
    synth.RenderBlock(nullptr, buffers.get(), 0, kBufferFrames, true);
    for (const auto& channel : buffers.data) ExpectChannel(channel, 0, 0, 0.0f);
}

TEST_F(HostAudio, RenderBlock_CodeNotReadyZerosTheRangeAndRendersNothing) {
    // Not built yet.
    CInstStreamVstOutput* hostOutput = MakeStereoOutput();
    ASSERT_FALSE(hostOutput->IsCodeReady());
    HostBuffers buffers(2);
    synth.RenderBlock(nullptr, buffers.get(), 4, 20, false);
    // Unlike the case with no output, the range 4 to 23 is zeroed although replace is false.
    for (const auto& channel : buffers.data) ExpectChannel(channel, 4, 20, 0.0f);
    EXPECT_EQ(hostOutput->GetSampleCounter(), 0u);
    EXPECT_TRUE(voices.retiredAfterSamples.empty());
}

TEST_F(HostAudio, RenderBlock_RendersUnderTheAudioMutexThenRetiresVoices) {
    struct Case {
        bool replace;
        float inside;
    };
    for (const Case& c : {Case{true, kSample}, Case{false, kHostContent + kSample}}) {
        SCOPED_TRACE(c.replace);
        // The fixture lives through both cases, so the second reuses the output; making it again
        // would add two more channels.
        CInstStreamVstOutput* hostOutput = output ? output : MakePlayingStereoOutput();
        hostOutput->SetSampleCounter(0);
        voices.retiredAfterSamples.clear();
        HostBuffers buffers(2);
        synth.RenderBlock(nullptr, buffers.get(), 2, 16, c.replace);
        for (const auto& channel : buffers.data) ExpectChannel(channel, 2, 16, c.inside);
        ASSERT_EQ(voices.retiredAfterSamples.size(), 1u);
        // Sixteen here means the voices were called after the whole block had been rendered, not
        // before or during it.
        EXPECT_EQ(voices.retiredAfterSamples[0], 16);
        EXPECT_EQ(hostOutput->GetSampleCounter(), 16u);
        EXPECT_TRUE(voices.retiredOnAudioThread);
    }
    EXPECT_FALSE(IsAudioThread());
}

TEST_F(HostAudio, RenderBlock_FeedsHostInputAndTellsBufferedInputsAndEndPoints) {
    // No build is requested here: the input and the listeners are served even if there is no code
    // to play.
    MakeStereoOutput();
    synth.HostAudio().ConnectHostAudioInput(&pins->In(0), "In");
    auto* input = dynamic_cast<CInstStreamVstInput*>(synth.HostAudio().GetVstInputStream());
    ASSERT_NE(input, nullptr);
    synth.Listeners().AddBufferedInput(&blocks);
    synth.Listeners().AddStreamEndPoint(&blocks);
    HostBuffers inputs(1), outputs(2);
    synth.RenderBlock(inputs.get(), outputs.get(), 6, 9, true);
    // The input was handed the block: it reads from the block's first frame on.
    EXPECT_EQ(input->GetCurrentIndex(), 6);
    EXPECT_EQ(blocks.starts, std::vector<int>{9});
    EXPECT_EQ(blocks.ends, std::vector<int>{9});

    // A stopped block reads no input and tells nobody.
    StopAudio();
    synth.RenderBlock(inputs.get(), outputs.get(), 0, 9, true);
    // The stopped block began at 0, so an index still at 6 shows the input was not handed it.
    EXPECT_EQ(input->GetCurrentIndex(), 6);
    EXPECT_EQ(blocks.starts.size(), 1u);
}

// A writer keeps registering and freeing parties of every block-time registry while blocks
// render; each party sees only whole blocks, and none is called once it has gone.
TEST_F(HostAudio, RenderBlock_RegistriesChangedOnAnotherThreadWhileBlocksRender) {
    // The plain counters need no atomics: blocks touch them under the audio mutex, and the writer
    // reads wrongFrames after leaving all three registries.
    struct Party : IBufferedInput, IStreamEndPoint, IPolySectionOwner {
        void OnBlockStart(int frames) override { wrongFrames += frames != 16; ++calls; }
        void OnBlockEnd(int frames) override { wrongFrames += frames != 16; ++calls; }
        void RetireFinishedVoices() override { ++calls; }
        int wrongFrames = 0;
        int calls = 0;
    };
    CInstStreamVstOutput* hostOutput = MakePlayingStereoOutput();
    ASSERT_NE(hostOutput, nullptr);
    constexpr int kRounds = 300;
    std::atomic<bool> done{false};
    std::atomic<int> wrongFrames{0};
    std::thread writer([&] {
        for (int round = 0; round < kRounds; ++round) {
            // The party is destroyed at the end of the round, so a call arriving after its
            // removals would reach freed memory.
            auto party = std::make_unique<Party>();
            synth.Listeners().AddBufferedInput(party.get());
            synth.Listeners().AddStreamEndPoint(party.get());
            synth.Listeners().AddVoicesToPoly(party.get());
            std::this_thread::yield();
            synth.Listeners().RemoveStreamEndPoint(party.get());
            synth.Listeners().RemoveVoicesToPoly(party.get());
            synth.Listeners().RemoveBufferedInput(party.get());
            wrongFrames += party->wrongFrames;
        }
        done = true;
    });
    HostBuffers buffers(2);
    int blocks = 0;
    // The second condition guarantees a block even when the writer finishes before this loop
    // starts. This local count hides the fixture member of the same name.
    while (!done || blocks == 0) {
        synth.RenderBlock(nullptr, buffers.get(), 0, 16, true);
        ++blocks;
    }
    writer.join();
    EXPECT_EQ(wrongFrames.load(), 0);
    // The fixture's own voices stay registered throughout, so changes by the writer must not cost
    // them a single block.
    EXPECT_EQ(voices.retiredAfterSamples.size(), static_cast<std::size_t>(blocks));
    EXPECT_TRUE(synth.Listeners().GetBufferedInputs().empty());
    EXPECT_TRUE(synth.Listeners().GetStreamEndPoints().empty());
}

// Each walk over a block-time registry needs the audio mutex held by its caller.
TEST_F(HostAudio, RegistryWalksOutsideTheAudioMutexAreReported) {
    if (!QM_THREAD_CHECKS) GTEST_SKIP() << "thread checks compiled out";
    MakeStereoOutput();
    HostBuffers buffers(2);
    int offset = 0;
    // No end point is registered in this test, so the null arguments have no receiver; what counts
    // is the lock check each walk makes.
    const std::function<void()> walks[] = {
        [&] { synth.Listeners().TickBufferedInputs(8); },
        [&] { synth.Listeners().NotifyStreamEndPointsBlockStart(8); },
        [&] { synth.Listeners().NotifyStreamEndPointsBlockEnd(8); },
        [&] { synth.Listeners().AllocateStreamEndPointOffsets(1, &offset); },
        [&] { synth.Listeners().CompileStreamEndPoints(1, 2, nullptr, nullptr); },
        [&] { synth.Listeners().InitStreamEndPointData(1, nullptr); },
        [&] { synth.RebuildPolySections(1); },
        [&] { synth.RecompilePolySections(1); },
        [&] { synth.RetireFinishedVoices(); },
        [&] { synth.RenderHostOutput(buffers.get(), 0, 8, true); },
    };
    qm::test::LockCheckRecorder recorder;
    for (std::size_t i = 0; i < std::size(walks); ++i) {
        SCOPED_TRACE(i);
        recorder.Clear();
        walks[i]();
        // The bare call adds one miss and the call under the mutex adds none, so the count stays
        // at 1 below.
        EXPECT_EQ(recorder.Misses(), 1);
        LockAudioMutex();
        walks[i]();
        UnlockAudioMutex();
        EXPECT_EQ(recorder.Misses(), 1);
    }
    // The block takes the mutex itself.
    recorder.Clear();
    synth.RenderBlock(nullptr, buffers.get(), 0, 8, true);
    EXPECT_EQ(recorder.Misses(), 0);
}

// --- Host audio pins

TEST_F(HostAudio, ConnectHostAudio_MakesEachComponentOnceAndLinksANamedChannelPerPin) {
    synth.HostAudio().ConnectHostAudioInput(&pins->In(0), "In L");
    synth.HostAudio().ConnectHostAudioInput(&pins->In(1), "In R");
    MakeStereoOutput();
    ASSERT_NE(synth.HostAudio().GetVstInputStream(), nullptr);
    ASSERT_NE(synth.HostAudio().GetVstOutputStream(), nullptr);
    CInst* input = synth.HostAudio().GetVstInputStream()->GetComponent();
    CInst* hostOutput = synth.HostAudio().GetVstOutputStream()->GetComponent();
    const struct {
        CInst* component;
        int typeId;
        int x;
    } sides[] = {{input, 207, 1}, {hostOutput, 332, 200}};
    for (const auto& side : sides) {
        EXPECT_EQ(side.component->GetTypeId(), side.typeId);
        EXPECT_EQ(side.component->GetX(), side.x);
        EXPECT_EQ(side.component->GetY(), 10);
        EXPECT_EQ(side.component->GetParent(), root());
    }
    // The pins' component, then one of each host component.
    EXPECT_EQ(root()->GetContents().GetComponents().size(), 3u);
    ASSERT_EQ(input->GetOutputCount(), 2u);
    ASSERT_EQ(hostOutput->GetInputCount(), 2u);
    EXPECT_EQ(synth.HostAudio().GetVstOutputChannelCount(), 2);

    const char* inputNames[] = {"In L", "In R"};
    const char* outputNames[] = {"Left", "Right"};
    for (int i = 0; i < 2; ++i) {
        CConnectorBase* channel = input->GetOutputForLink(static_cast<std::int16_t>(i));
        EXPECT_EQ(channel->GetName(), CString(inputNames[i]));
        ASSERT_EQ(pins->In(i).GetLinks().size(), 1u);
        // Directions differ: the host input is the source of the pins' inputs, while the host
        // output is the target of the pins' outputs.
        EXPECT_EQ(pins->In(i).GetLinks()[0]->GetSource(), channel);
        CConnectorBase* sink = hostOutput->GetInputForLink(static_cast<std::int16_t>(i));
        EXPECT_EQ(sink->GetName(), CString(outputNames[i]));
        ASSERT_EQ(pins->Out(i).GetLinks().size(), 1u);
        EXPECT_EQ(pins->Out(i).GetLinks()[0]->GetTarget(), sink);
    }

    synth.HostAudio().SetVstInputChannelCount(2);
    EXPECT_EQ(dynamic_cast<CInstStreamVstInput*>(synth.HostAudio().GetVstInputStream())->GetHostChannelCount(), 2);

    // The components withdraw when they go.
    root()->GetContents().RemoveComponent(input).reset();
    // RemoveComponent hands over ownership, and the reset destroys the component at once, so the
    // queries below run after both are gone.
    root()->GetContents().RemoveComponent(hostOutput).reset();
    EXPECT_EQ(synth.HostAudio().GetVstInputStream(), nullptr);
    EXPECT_EQ(synth.HostAudio().GetVstOutputStream(), nullptr);
    EXPECT_EQ(synth.GetActiveAudioOutput(), nullptr);
    EXPECT_EQ(synth.HostAudio().GetVstOutputChannelCount(), 0);
}

TEST(HostAudioPins, WithoutTheComponentClassesNothingIsMadeOrLinked) {
    // Ids 207 and 332 are the host input and output; a null factory leaves them without a class
    // for as long as these objects live, so they are set up ahead of the synth.
    ScopedComponentFactory inputFactory(207, nullptr);
    ScopedComponentFactory outputFactory(332, nullptr);
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* pins = static_cast<ScriptedComponent*>(
        root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
    pins->AddInput(kMonoConnectorType);
    pins->AddOutput(kMonoConnectorType);
    synth.HostAudio().ConnectHostAudioInput(&pins->In(0), "In");
    synth.HostAudio().ConnectHostAudioOutput(&pins->Out(0), "Out");
    EXPECT_EQ(synth.HostAudio().GetVstInputStream(), nullptr);
    EXPECT_EQ(synth.HostAudio().GetVstOutputStream(), nullptr);
    EXPECT_EQ(root->GetContents().GetComponents().size(), 1u);
    EXPECT_TRUE(pins->In(0).GetLinks().empty());
    EXPECT_TRUE(pins->Out(0).GetLinks().empty());
}

// --- Sample rate

TEST(SynthSampleRate, SetSampleRateNotifiesOnlyOnAChangeOrWhenForced) {
    struct Case {
        float rate;
        bool force;
        bool result;
        int notified;
    };
    // A new synth runs at 44100, so setting that rate changes nothing unless forced; 48000 is a
    // change and needs no force.
    const Case cases[] = {{44100.0f, false, false, 0}, {44100.0f, true, true, 1}, {48000.0f, false, true, 1}};
    for (const Case& c : cases) {
        CSynth synth;
        SampleRateCounter first, second;
        synth.Listeners().AddSampleRateListener(&first);
        synth.Listeners().AddSampleRateListener(&second);
        EXPECT_EQ(synth.Clock().SetSampleRate(c.rate, c.force), c.result) << c.rate << " " << c.force;
        EXPECT_EQ(first.calls, c.notified);
        EXPECT_EQ(second.calls, c.notified);
        EXPECT_EQ(synth.GetSampleRate(), c.rate);
    }
}

TEST(SynthSampleRate, UpdateFromDeviceKeepsTheRateAndTurnsZeroInto44100) {
    CSynth synth;
    synth.Clock().SetSampleRate(96000.0f, false);
    // A usable rate is kept and the answer is false; the stored 0 below is replaced by 44100 and
    // reported as true.
    EXPECT_FALSE(synth.Clock().UpdateSampleRateFromDevice(false));
    EXPECT_EQ(synth.GetSampleRate(), 96000.0f);
    synth.Clock().SetSampleRate(0.0f, false);
    EXPECT_TRUE(synth.Clock().UpdateSampleRateFromDevice(false));
    EXPECT_EQ(synth.GetSampleRate(), 44100.0f);
}

// --- Stream code rebuild

class ResetWatcher : public IRemoveListener<CMonoSoundProcess> {
public:
    // Stands on the process's remove list; the rebuild test takes one call as one reset.
    void OnRemove(CMonoSoundProcess*) override { ++resets; }
    int resets = 0;
};

TEST_F(HostAudio, Rebuild_ResetsTheProcessClearsVoicesAndBuildsWithTheCurrentCounter) {
    CInstStreamVstOutput* hostOutput = MakePlayingStereoOutput();
    CMonoSoundProcess* process = hostOutput->GetSoundProcess();
    ASSERT_NE(process, nullptr);
    ResetWatcher watcher;
    process->AddRemoveListener(&watcher);
    voices.rebuilds.clear();
    voices.clears = 0;
    HostBuffers buffers(2);
    // Four rendered frames move the sample counter off 0, so the zero expected after the rebuild
    // is a real reset.
    synth.RenderBlock(nullptr, buffers.get(), 0, 4, true);

    synth.SetTriggerCounter(41);
    synth.RebuildStreamCode();
    EXPECT_EQ(watcher.resets, 1);
    EXPECT_EQ(voices.clears, 1);
    // The voices get the counter as it stood, 41, and the rebuild then advances it to 42.
    EXPECT_EQ(voices.rebuilds, std::vector<TriggerId>{41});
    EXPECT_EQ(synth.GetTriggerCounter(), 42u);
    EXPECT_TRUE(synth.IsCodeBuilt());
    EXPECT_TRUE(hostOutput->IsCodeReady());
    EXPECT_EQ(hostOutput->GetSampleCounter(), 0u);
    EXPECT_EQ(synth.GetMainSoundProcess(), hostOutput->GetSoundProcess());
}

TEST(SynthRebuild, WithoutAnActiveOutputNothingHappens) {
    CSynth synth;
    synth.SetTriggerCounter(7);
    synth.RebuildStreamCode();
    EXPECT_EQ(synth.GetTriggerCounter(), 7u);
    EXPECT_FALSE(synth.IsCodeBuilt());
}

// --- All sound off

TEST_F(HostAudio, AllSoundOff_ResetsOnceUntilRearmed) {
    MakeStereoOutput();
    // The init code adds 10 to a count that every sample raises by 1: after a reset it is 10 again.
    auto* counter = static_cast<TextPrimitive*>(root()->GetContents().AddComponent(std::make_unique<TextPrimitive>(
        &synth, root(), "SynthAudioBlocksTest:counter",
        "float n=0;float one=1;float ten=10;stage0;movaps xmm0,n;addps xmm0,ten;movaps n,xmm0;"
        "stage2;movaps xmm0,n;addps xmm0,one;movaps n,xmm0;movaps out0,xmm0;")));
    counter->AddOut(39);
    root()->LinkPins(counter, output, 0, 0);
    synth.RebuildStreamCode();
    HostBuffers buffers(2);
    // Renders two frames and returns the second from the left channel, so the value is the count
    // after two more samples.
    const auto played = [&] {
        synth.RenderBlock(nullptr, buffers.get(), 0, 2, true);
        return buffers.data[0][1];
    };
    // Initialised to 10, then 11 and 12 for the two frames.
    EXPECT_EQ(played(), 12.0f);
    voices.clears = 0;
    EXPECT_TRUE(synth.AllSoundOff());
    EXPECT_EQ(played(), 12.0f);
    // Refused until rearmed: the count runs on from 12 through 13 to 14 and the voices are not
    // cleared again.
    EXPECT_FALSE(synth.AllSoundOff());
    EXPECT_EQ(played(), 14.0f);
    EXPECT_EQ(voices.clears, 1);
    synth.RearmAllSoundOff();
    EXPECT_TRUE(synth.AllSoundOff());
    EXPECT_EQ(played(), 12.0f);
    EXPECT_EQ(voices.clears, 2);
}

// --- Stream-code fault report

constexpr char kCrashHeading[] = "Stream assmembler code caused a crash\r\n";

class CrashReport : public ::testing::Test {
protected:
    CrashReport() {
        // xor eax,eax throughout: two bytes an instruction.
        for (std::size_t i = 0; i < code.size(); i += 2) {
            code[i] = 0x31;
            code[i + 1] = 0xC0;
        }
        // The fault record is shared beyond the fixture, so it is cleared here and in the
        // destructor to keep one test's fault out of the next.
        ClearCodeFault();
    }
    ~CrashReport() override { ClearCodeFault(); }
    // The argument is an offset from the start of the code, and may lie outside it for the tests
    // of stray faults.
    void Fault(std::ptrdiff_t at) { RecordCodeFault(code.data(), kLength, code.data() + at); }
    // Expected texts come from the same disassembler, so the tests check which ranges are listed
    // and not how an instruction is printed.
    CString Listing(std::int32_t length, std::int32_t start, std::int32_t lines) {
        return DisassembleCode(code.data(), length, start, lines);
    }

    static constexpr std::int32_t kLength = 400;
    std::array<std::uint8_t, kLength> code{};
    CapturingMessageSink sink;
    CSynth synth;
};

TEST_F(CrashReport, ListingPlacesTheFaultAfterUpToAHundredBytesBeforeIt) {
    struct Case {
        std::int32_t k;
        std::int32_t beforeStart;
    };
    // Bytes listed before the fault start at k minus 100, but not below 0: 150 gives 50, 6 gives
    // 0. At 0 there is nothing before, marked by -1.
    for (const Case& c : {Case{0, -1}, Case{6, 0}, Case{150, 50}}) {
        SCOPED_TRACE(c.k);
        synth.CrashReport().ClearCrashText();
        Fault(c.k);
        synth.CrashReport().ReportStreamCodeCrash();
        CString expected = kCrashHeading;
        if (c.beforeStart >= 0) expected += Listing(c.k, c.beforeStart, 400);
        expected += ">>>  ";
        // From the fault on, 60 lines at most are listed; 400 bytes of two-byte instructions hold
        // 200, enough to reach that limit.
        expected += Listing(kLength, c.k, 60);
        EXPECT_EQ(synth.CrashReport().GetCrashText(), expected);
    }
}

TEST_F(CrashReport, FaultOutsideTheCodeGivesOnlyTheHeading) {
    // Offset 400 is the first one past the code and -1 the last one before it, the two nearest
    // misses.
    for (const std::ptrdiff_t at : {std::ptrdiff_t{kLength}, std::ptrdiff_t{-1}}) {
        synth.CrashReport().ClearCrashText();
        Fault(at);
        synth.CrashReport().ReportStreamCodeCrash();
        EXPECT_EQ(synth.CrashReport().GetCrashText(), CString(kCrashHeading));
    }
}

TEST_F(CrashReport, NoFaultNoText) {
    synth.CrashReport().ReportStreamCodeCrash();
    EXPECT_TRUE(synth.CrashReport().GetCrashText().IsEmpty());
}

TEST_F(CrashReport, ReportedOnceUntilClearedAndPublishedDirectSoundFirst) {
    constexpr ConnectorTypeId kTrigger = 9;
    CInstCustom* root = synth.GetRootModule();
    auto add = [&] {
        return static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
    };
    ScriptedComponent* directSound = add();
    ScriptedComponent* asio = add();
    ScriptedComponent* listener = add();
    directSound->AddOutput(kTrigger);
    asio->AddOutput(kTrigger);
    listener->AddInput(kTrigger);
    listener->AddInput(kTrigger);
    // Each selector drives its own listener input, so the recorded index tells which one fired: 0
    // for direct sound, 1 for asio.
    root->LinkPins(directSound, listener, 0, 0);
    root->LinkPins(asio, listener, 0, 1);
    synth.CrashReport().SetCrashReportSelectors(directSound, asio);

    Fault(8);
    synth.SetTriggerCounter(100);
    synth.CrashReport().ReportStreamCodeCrash();
    ASSERT_EQ(listener->triggers.size(), 2u);
    EXPECT_EQ(listener->triggers[0].index, 0);
    // Publishing takes a new id per selector, so a counter of 100 gives 101 and then 102.
    EXPECT_EQ(listener->triggers[0].id, 101u);
    EXPECT_EQ(listener->triggers[1].index, 1);
    EXPECT_EQ(listener->triggers[1].id, 102u);

    // A second fault while the text stands is not reported.
    const CString first = synth.CrashReport().GetCrashText();
    Fault(20);
    synth.CrashReport().ReportStreamCodeCrash();
    EXPECT_EQ(synth.CrashReport().GetCrashText(), first);
    EXPECT_EQ(listener->triggers.size(), 2u);

    synth.CrashReport().ClearCrashText();
    // No new fault is recorded here: the one at 20, ignored above, is still on record and gives a
    // different text and two more triggers.
    synth.CrashReport().ReportStreamCodeCrash();
    EXPECT_NE(synth.CrashReport().GetCrashText(), first);
    EXPECT_EQ(listener->triggers.size(), 4u);
}

}  // namespace
