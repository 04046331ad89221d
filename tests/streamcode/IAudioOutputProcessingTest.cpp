/*
 * Builds small stream sections from assembler text, renders them and checks what the linker and
 * the run produce. A test adds text primitives, links them to the sink, calls Build and then Run,
 * which yields the four lanes of each sample; the sink gives access to the linked init and sample
 * code, the data area and the sample counter. Where a test picks a run mode it does so before
 * Build, since the mode decides whether the probe is linked in. The fault record and the code
 * buffer limit outlive a section, so the fixture resets them.
 */
#include "streamcode/IAudioOutputProcessing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "asm/CodeFaultRecord.h"
#include "catalogue/ConnectorTypes.h"
#include "core/CSynthRuntime.h"
#include "core/PlaybackInfo.h"
#include "core/ProcessGlobals.h"
#include "core/SynthSampleClock.h"
#include "platform/StringUtils.h"
#include "platform/win32/Sync.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/CProcessDataArea.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"
#include "support/CapturingMessageSink.h"
#include "support/ScopedRunMode.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::ScopedRunMode;
using qm::test::StreamSection;
using qm::test::TextPrimitive;

namespace {

// The count runs on across the tests, so no two calls return the same string; FaultingSection
// gives both of its primitives one base and still gets two keys.
std::string UniqueKey(const char* base) {
    static int serial = 0;
    return std::string("LinkerTest:") + base + std::to_string(++serial);
}

// Counts up by one per sample in every lane, from 1.
const char* const kCounterText = "float count=0;float step=1;movaps xmm0,count;addps xmm0,step;movaps count,xmm0;"
                                 "movaps out0,xmm0;";

std::vector<std::uint8_t> Bytes(const BYTE* code, std::int32_t size) { return {code, code + size}; }

std::vector<std::uint8_t> GlueBytes(int kind) {
    const CompiledCodeUnit* glue = GetGlueSnippet(kind);
    return {glue->GetStageData(1), glue->GetStageData(1) + glue->GetStageLength(1)};
}

float LaneFloat(const std::uint8_t* data, int offset, int lane) {
    float value = 0;
    std::memcpy(&value, data + offset + 4 * lane, sizeof value);
    return value;
}
std::int32_t LaneInt(const std::uint8_t* data, int offset, int lane) {
    std::int32_t value = 0;
    std::memcpy(&value, data + offset + 4 * lane, sizeof value);
    return value;
}

class Linker : public ::testing::Test {
protected:
    void SetUp() override { ClearCodeFault(); }
    // A recorded fault would keep editing-mode sections from running in the next test, and a small
    // code buffer would make its code too large, so neither may outlast a test.
    void TearDown() override {
        ClearCodeFault();
        SetHeaderCodeBufferSize(-1);
    }
    CapturingMessageSink messages;
};

// --- The data area and the linked buffers

TEST_F(Linker, DataAreaIsZeroedAlignedWithTheMonoDefaultsAndStartsAllocationAt12608) {
    StreamSection section;
    TextPrimitive* counter = section.AddText(UniqueKey("Area"), kCounterText);
    section.LinkToSink(counter, 0);
    section.Build();
    CMonoSoundProcess* process = section.sink->GetSoundProcess();
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(section.sink->GetSoundProcess(), section.synth.GetMainSoundProcess());
    const std::uint8_t* data = process->GetDataArea();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 16, 0u);
    // One output and two private variables after the header.
    EXPECT_EQ(process->GetDataSize(), 12608 + 3 * 16);
    // The output comes first, followed by count at 12608 + 16 and step at 12608 + 32, which makes
    // 12656 bytes in all.
    EXPECT_EQ(section.sink->ChannelOffset(0), 12608);
    for (int i = 0; i < 0x1010; ++i) ASSERT_EQ(data[i], 0) << i;
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(LaneInt(data, 0x1010, lane), 0);
        EXPECT_EQ(LaneInt(data, 0x1020, lane), 0);
        EXPECT_EQ(LaneInt(data, 0x1050, lane), -1);
        EXPECT_EQ(LaneInt(data, 0x1060, lane), -1);
        EXPECT_EQ(LaneInt(data, 0x1090, lane), 0);
    }
    EXPECT_EQ(LaneFloat(data, 12608 + 32, 0), 1.0f);  // "step" initialised
}

TEST_F(Linker, EmptySectionInThePluginModeIsPrologueAndEpilogue) {
    ScopedRunMode mode(2);
    StreamSection section;
    section.Build();
    ASSERT_TRUE(section.sink->IsCodeReady());
    // The 18 bytes of snippet 0 and the 16 of snippet 1, with nothing between them, as mode 2
    // leaves the probe out.
    const std::vector<std::uint8_t> expected = {0x55, 0x48, 0x8B, 0xEA, 0x0F, 0x29, 0xB5, 0x70, 0x10, 0x00, 0x00, 0x0F,
                                                0x29, 0xBD, 0x80, 0x10, 0x00, 0x00, 0x0F, 0x28, 0xBD, 0x80, 0x10, 0x00,
                                                0x00, 0x0F, 0x28, 0xB5, 0x70, 0x10, 0x00, 0x00, 0x5D, 0xC3};
    EXPECT_EQ(Bytes(section.sink->GetSampleCode(), section.sink->GetSampleCodeSize()), expected);
    EXPECT_EQ(Bytes(section.sink->GetInitCode(), section.sink->GetInitCodeSize()), expected);
    // The output writes the zero area.
    for (const Lanes& lanes : section.Run(4)) EXPECT_EQ(lanes, (Lanes{0, 0, 0, 0}));
}

TEST_F(Linker, EditingModeAddsTheProbeBeforeTheEpilogueOfBothBuffers) {
    ScopedRunMode mode(0);
    StreamSection section;
    section.Build();
    std::vector<std::uint8_t> expected = GlueBytes(0);
    // The probe, snippet 3, has to stand before snippet 1, which returns to the caller; code
    // placed after that would not be reached.
    for (int kind : {3, 1}) {
        const std::vector<std::uint8_t> glue = GlueBytes(kind);
        expected.insert(expected.end(), glue.begin(), glue.end());
    }
    EXPECT_EQ(Bytes(section.sink->GetSampleCode(), section.sink->GetSampleCodeSize()), expected);
    EXPECT_EQ(Bytes(section.sink->GetInitCode(), section.sink->GetInitCodeSize()), expected);
}

TEST_F(Linker, InitCodeRunsOnceAfterTheDataIsWrittenAndSampleCodeOncePerSample) {
    StreamSection section;
    // The init code doubles "count" (written 5 by the data pass); each sample adds one.
    TextPrimitive* counter = section.AddText(
        UniqueKey("Init"), "float count=5;float step=1;stage0;movaps xmm0,count;addps xmm0,count;movaps count,xmm0;"
                           "stage2;movaps xmm0,count;addps xmm0,step;movaps count,xmm0;movaps out0,xmm0;");
    section.LinkToSink(counter, 0);
    section.Build();
    // The data pass writes 5, the init code makes it 10 and the samples give 11, 12 and 13. If the
    // init code ran before the data pass, its result would be overwritten and the first sample
    // would be 6.
    const std::vector<Lanes> lanes = section.Run(3);
    ASSERT_EQ(lanes.size(), 3u);
    EXPECT_EQ(lanes[0], (Lanes{11, 11, 11, 11}));
    EXPECT_EQ(lanes[2], (Lanes{13, 13, 13, 13}));
    EXPECT_EQ(section.host[0], (std::vector<float>{11, 12, 13}));
}

TEST_F(Linker, RebuildStartsANewProcessAtCounterZeroAndARelinkKeepsTheData) {
    StreamSection section;
    TextPrimitive* counter = section.AddText(UniqueKey("Rebuild"), kCounterText);
    section.LinkToSink(counter, 0);
    section.Build();
    section.Run(5);
    EXPECT_EQ(section.sink->GetSampleCounter(), 5u);
    // The relink keeps the contents of the data area, so count goes on from 5 to 6; the Build
    // below starts again with count 0.
    section.sink->L2R_StreamReLink(987654, 0);
    EXPECT_EQ(section.Run(1)[0][0], 6.0f);
    section.Build();
    EXPECT_EQ(section.sink->GetSampleCounter(), 0u);
    EXPECT_EQ(section.Run(1)[0][0], 1.0f);
}

// --- Code that does not fit

TEST_F(Linker, CodeLargerThanTheBufferIsReportedAndNeverRuns) {
    struct Case {
        std::int32_t limit;
        std::vector<UINT> messages;
    };
    // The empty init buffer is prologue and epilogue, 34 bytes; the counter's sample code more.
    const Case cases[] = {{10, {19230, 19231}}, {40, {19230}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        messages.Clear();
        SetHeaderCodeBufferSize(c.limit);
        ScopedRunMode mode(2);
        StreamSection section;
        TextPrimitive* counter = section.AddText(UniqueKey("TooLarge"), kCounterText);
        section.LinkToSink(counter, 0);
        section.Build();
        EXPECT_FALSE(section.sink->IsCodeReady());
        ASSERT_EQ(messages.MessageBoxes().size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(messages.MessageBoxes()[i].text, ResourceString(c.messages[i]));
        EXPECT_EQ(section.sink->GetSampleCodeSize(), c.limit);  // kept at its full size
        // 0xC3 is the x86 return instruction, so a call to the buffer would come straight back.
        EXPECT_EQ(section.sink->GetSampleCode()[0], 0xC3);
        // Nothing is run and the block is silent.
        const std::vector<std::vector<float>>& host = section.RenderInto(4, true, 7.0f);
        EXPECT_EQ(host[0], std::vector<float>(4, 0.0f));
        // This is count, which one run of the sample code would have raised to 1.
        EXPECT_EQ(LaneFloat(section.sink->Data(), 12608 + 16, 0), 0.0f);
    }
}

// --- The run

TEST_F(Linker, FramePositionIsWrittenPerPieceAndAdvancesOnlyWhilePlaying) {
    StreamSection section;
    TextPrimitive* frame = section.AddText(UniqueKey("Frame"), "movaps xmm0,_FRAME_POS_OFFSET;movaps out0,xmm0;");
    section.LinkToSink(frame, 0);
    section.Build();
    section.synth.Clock().SetSamplePosition(1000);
    section.synth.Clock().SetBeatsPerSample(0.5);
    std::vector<Lanes> stopped = section.Run(3);
    for (const Lanes& lanes : stopped) EXPECT_EQ(lanes[0], 1000.0f);
    EXPECT_EQ(section.synth.Clock().GetSamplePosition(), 1000);

    {
        CSingleLock audio(&AudioMutex, true);
        section.synth.GetRuntime().SetPlayState(true);
    }
    SetPlaybackPpqPosition(0.0);
    // The samples read 1000, 1001 and 1002. The clock and the position in the data area then stand
    // at 1003, ready for the next piece, and the beat position has moved from 0 by 3 * 0.5 = 1.5.
    std::vector<Lanes> playing = section.Run(3);
    EXPECT_EQ(playing[0][0], 1000.0f);
    EXPECT_EQ(playing[2][0], 1002.0f);
    EXPECT_EQ(section.synth.Clock().GetSamplePosition(), 1003);
    EXPECT_EQ(*PlaybackValueAddress(kPlaybackPpqPosition), 1.5);
    EXPECT_EQ(LaneFloat(section.sink->Data(), 0x1040, 0), 1003.0f);
    {
        CSingleLock audio(&AudioMutex, true);
        section.synth.GetRuntime().SetPlayState(false);
    }
}

TEST_F(Linker, SampleCounterFoldsBackByOneBillionAfterAPiece) {
    StreamSection section;
    section.Build();
    // 999999999 + 2 is 1000000001, which folds back to 1.
    section.sink->SetSampleCounter(999999999);
    section.Run(2);
    EXPECT_EQ(section.sink->GetSampleCounter(), 1u);
    // This run ends at exactly 1000000000 and stays there: only a counter above one billion folds.
    section.sink->SetSampleCounter(999999990);
    section.Run(10);
    EXPECT_EQ(section.sink->GetSampleCounter(), 1000000000u);
}

TEST_F(Linker, ProbeSetsMinimumAndMaximumFromTheFirstSampleAndTheRingWraps) {
    ScopedRunMode mode(0);
    StreamSection section;
    // Lanes 1, -1, 2, -2 times the sample number.
    TextPrimitive* ramp = section.AddText(
        UniqueKey("Probe"), "float count=0;float step={1,-1,2,-2};movaps xmm0,count;addps xmm0,step;"
                            "movaps count,xmm0;movaps out0,xmm0;");
    section.LinkToSink(ramp, 0);
    section.Build();
    std::uint8_t* data = section.sink->Data();
    const std::int32_t probed = section.sink->ChannelOffset(0);
    // The probe finds its value by byte offset in the data area, here the ramp's output, and index
    // -1 makes the next sample a restart.
    std::memcpy(data + kDataProbeOffset, &probed, 4);
    const std::int32_t restart = -1;
    std::memcpy(data + kDataProbeIndex, &restart, 4);
    // Stale extremes that the first sample must replace.
    for (int lane = 0; lane < 4; ++lane) {
        // These lie outside the first sample's range of -2 to 2, so a comparison with them instead
        // of a replacement would leave them in place.
        const float low = -100.0f, high = 100.0f;
        std::memcpy(data + kDataProbeMinimum + 4 * lane, &low, 4);
        std::memcpy(data + kDataProbeMaximum + 4 * lane, &high, 4);
    }
    section.Run(1);
    EXPECT_EQ(LaneInt(data, kDataProbeIndex, 0), 0);
    for (int lane = 0; lane < 4; ++lane) {
        const float first[] = {1, -1, 2, -2};
        EXPECT_EQ(LaneFloat(data, kDataProbeMinimum, lane), first[lane]);
        EXPECT_EQ(LaneFloat(data, kDataProbeMaximum, lane), first[lane]);
        EXPECT_EQ(LaneFloat(data, kDataProbeRing, lane), first[lane]);
    }
    // Sample 1 went to entry 0, so 255 more fill the ring up to entry 255, which holds sample 256
    // at byte 16 * 255 = 4080.
    section.Run(255);
    EXPECT_EQ(LaneInt(data, kDataProbeIndex, 0), 255);
    EXPECT_EQ(LaneFloat(data, kDataProbeRing + 16 * 255, 0), 256.0f);
    // Sample 257 overwrites entry 0. The extremes go on across the wrap: lane 0 keeps minimum 1
    // although that sample has left the ring, lane 1 falls to -257 and lane 3 stays at or below
    // -2.
    section.Run(1);
    EXPECT_EQ(LaneInt(data, kDataProbeIndex, 0), 0);
    EXPECT_EQ(LaneFloat(data, kDataProbeRing, 0), 257.0f);
    EXPECT_EQ(LaneFloat(data, kDataProbeMinimum, 0), 1.0f);
    EXPECT_EQ(LaneFloat(data, kDataProbeMaximum, 0), 257.0f);
    EXPECT_EQ(LaneFloat(data, kDataProbeMinimum, 1), -257.0f);
    EXPECT_EQ(LaneFloat(data, kDataProbeMaximum, 3), -2.0f);
}

// --- Faults

// A counter, then code that reads address 0 through a bound constant.
struct FaultingSection {
    // The counter has to run first in each sample: it stores count and writes its output before
    // the second primitive faults, which lets the tests see how often the code was entered. Build
    // is left to the tests, which set the run mode beforehand.
    explicit FaultingSection(const char* key) {
        counter = section.AddText(UniqueKey(key), kCounterText);
        faulty = section.AddText(UniqueKey(key), "__const p_null;x86_64;mov rax,p_null;movaps xmm0,[rax];x86;", 1);
        faulty->BindConstant("p_null", nullptr);
        section.Link(counter, 0, faulty, 0);
        section.LinkToSink(counter, 0);
        section.LinkToSink(faulty, 0, 1);
    }
    StreamSection section{2};
    TextPrimitive* counter;
    TextPrimitive* faulty;
};

TEST_F(Linker, FaultInTheEditingModeIsRecordedAndStopsTheSectionUntilCleared) {
    ScopedRunMode mode(0);
    FaultingSection faulting("FaultEdit");
    StreamSection& section = faulting.section;
    section.Build();
    const std::vector<Lanes> lanes = section.Run(4);
    const CodeFaultRecord* record = GetCodeFaultRecord();
    ASSERT_NE(record->faultAddress, nullptr);
    EXPECT_EQ(record->codeStart, section.sink->GetSampleCode());
    EXPECT_EQ(record->codeLength, section.sink->GetSampleCodeSize());
    const std::string text = messages.DebugText();
    EXPECT_TRUE(std::regex_search(text, std::regex("Assembler Exception at 0x[0-9A-F]+\r\n"))) << text;
    // The first sample counted; later ones repeat what the data area holds.
    ASSERT_EQ(lanes.size(), 4u);
    for (const Lanes& sample : lanes) EXPECT_EQ(sample[0], 1.0f);
    ClearCodeFault();
    // With the record cleared the code runs again, and count goes from 1 to 2 before the same load
    // faults once more.
    EXPECT_EQ(section.Run(1)[0][0], 2.0f);
}

TEST_F(Linker, FaultInThePluginModeKeepsTheSectionRunning) {
    ScopedRunMode mode(2);
    FaultingSection faulting("FaultPlugin");
    StreamSection& section = faulting.section;
    section.Build();
    // In this mode a recorded fault does not stop the section: the code is entered for all four
    // samples and faults each time, yet count reaches 4.
    const std::vector<Lanes> lanes = section.Run(4);
    ASSERT_NE(GetCodeFaultRecord()->faultAddress, nullptr);
    ASSERT_EQ(lanes.size(), 4u);
    EXPECT_EQ(lanes[3][0], 4.0f);
    EXPECT_EQ(section.host[0], (std::vector<float>{1, 2, 3, 4}));
}

}  // namespace
