/*
 * Exercises the component that turns voice events into four-lane processes and links the code of
 * its poly end points into one body. The fixture connects it to a TestEndPoint and rebuilds the
 * section, which lays out the voice data and makes the code. Voice events then write into the data
 * area of a process, and the tests read the lanes at fixed offsets. A release only marks the lane;
 * RetireAtBlockEnd frees it, tells the listener and moves empty processes to the spares. The order
 * event, block end, check therefore matters throughout.
 */
#include "stream/CInstVoicesToPoly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "asm/Assembler.h"
#include "asm/CompiledCodeUnit.h"
#include "streamcode/GlueSnippets.h"
#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "streamcode/CodeBuffer.h"
#include "platform/StringUtils.h"
#include "core/CSynth.h"
#include "core/NoteFrequencyTable.h"
#include "core/ProcessGlobals.h"
#include "modules/CInstCustom.h"
#include "streamcode/IPolyStreamEndPoint.h"
#include "streamcode/IVoices.h"
#include "support/AddedConnectors.h"
#include "support/CapturingMessageSink.h"
#include "support/PolySection.h"
#include "support/ScopedRunMode.h"

using qm::test::ScopedRunMode;

namespace {

// A poly end point of the tests: its init code copies the note-frequency row into its own row at
// 0x3140; it can bring an envelope record along.
class TestEndPoint : public AddedConnectors<CInst>, public IPolyStreamEndPoint {
public:
    // The displacements in the text are decimal: 4256 is 0x10A0, the frequency row, and 12608 is
    // 0x3140, the first row after the component's own data. The move in stage 2 only serves as a
    // recognisable piece of sample code.
    TestEndPoint(CSynth* synth, CInstCustom* parent) : AddedConnectors<CInst>(14, synth, parent, 100, 10) {
        AddIn(5);
        m_code = Assemble("stage0;movaps xmm0,[rbp+4256];movaps [rbp+12608],xmm0;stage2;mov eax,4711;", 2);
    }
    void L2R_GetPolyStreamEndPoints(TriggerId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override {
        if (index == 0) endPoints.insert(this);
    }
    void AttachVoices(CInstVoicesToPoly* voices) override { attached = voices; }
    // Only the component that is attached can detach itself; a call from another one leaves the
    // link alone.
    void DetachVoices(CInstVoicesToPoly* voices) override {
        if (attached == voices) attached = nullptr;
    }
    // Takes rows of 16 bytes, one float for each of four lanes, and moves the shared offset on for
    // whoever allocates next. The init text has 0x3140 written into it, so row matches it only
    // while this end point allocates first.
    void AllocateOffsets(TriggerId, int* offset) override {
        row = *offset;
        *offset += 16;
        if (withEnvelope) {
            envelope.stageOffset = *offset;
            *offset += 16;
        }
    }
    // Hands over the address of a member, so the record lives exactly as long as the end point.
    void InitSound(TriggerId, PolySectionContext* context) override {
        if (withEnvelope) context->AddEnvelope(&envelope);
    }
    void Compile(TriggerId, int stage, char* code, int* writePosition) override {
        AppendStageCode(*m_code, stage, code, writePosition);
    }
    void CodeLinked(TriggerId) override { ++linked; }

    CInstVoicesToPoly* attached = nullptr;
    bool withEnvelope = false;
    EnvelopeVoiceRecord envelope;
    int row = 0;
    // Counts CodeLinked calls, so a test can tell that a rebuild reports the finished code once.
    int linked = 0;

private:
    std::unique_ptr<CompiledCodeUnit> m_code;
};

// Keeps the ids in the order in which they were reported, so tests can check who was told and
// when.
class EndedVoices : public IVoices {
public:
    void OnVoiceEnded(int voiceId) override { ended.push_back(voiceId); }
    std::vector<int> ended;
};

// A row holds the four lanes side by side, so lane 2 of row 0x10B0 is at 0x10B8. memcpy reads the
// float from raw bytes without an aliasing problem.
float LaneFloat(const std::uint8_t* data, int offset, int lane) {
    float value;
    std::memcpy(&value, data + offset + 4 * lane, 4);
    return value;
}
std::int32_t LaneInt(const std::uint8_t* data, int offset, int lane) {
    std::int32_t value;
    std::memcpy(&value, data + offset + 4 * lane, 4);
    return value;
}

class VoicesToPoly : public ::testing::Test {
protected:
    explicit VoicesToPoly(bool withEnvelope = false) {
        // The voice number is global and outlives a test; without the reset the expected numbers,
        // which count from 1, would depend on the tests run before.
        ResetGlobalVoiceNumber();
        CInstCustom* root = synth.GetRootModule();
        voices = static_cast<CInstVoicesToPoly*>(root->GetContents().AddComponent(CreateComponent(610, &synth, root, 10, 10)));
        endPoint = static_cast<TestEndPoint*>(root->GetContents().AddComponent(std::make_unique<TestEndPoint>(&synth, root)));
        // Has to be set before the rebuild, since AllocateOffsets and InitSound look at it there.
        endPoint->withEnvelope = withEnvelope;
        root->LinkPins(voices, endPoint, 0, 0);
        voices->RebuildPolySection(77);
    }
    void Start(int id, int note = 60, int velocity = 127) {
        voices->L2R_VoiceNew(1, id, static_cast<BYTE>(note), static_cast<BYTE>(velocity), 0, &listener, 0);
    }
    // Takes the position in the active list, which shifts when a process goes, so the pointer
    // should be fetched again after a retirement. at() throws if there is no such process.
    const std::uint8_t* Area(int process) { return voices->GetVoices().GetActive().at(static_cast<std::size_t>(process))->GetData(); }

    // Stands before the engine so that the mode is already set when the engine is constructed and
    // is given back only after it is destroyed.
    ScopedRunMode mode{2};
    // Outlives the engine, whose voices tell it when they go.
    EndedVoices listener;
    CSynth synth;
    CInstVoicesToPoly* voices = nullptr;
    TestEndPoint* endPoint = nullptr;
};

TEST_F(VoicesToPoly, OutputsReadFixedOffsetsOfTheVoiceData) {
    const int expected[] = {0x10A0, 0x10B0, 0x10C0, 0x1010, 0x1020, 0x10D0, 0x10E0, 0x1060};
    for (WORD i = 0; i < 8; ++i) EXPECT_EQ(voices->R2L_GetOffset(12345, i), expected[i]) << i;
    // The end point without an envelope adds a single row to the component's own 0x3140 bytes.
    EXPECT_EQ(voices->GetPolyDataSize(), 0x3140 + 16);
    EXPECT_EQ(endPoint->attached, voices);
    EXPECT_EQ(voices->GetCaption(), ResourceString(25996));
}

TEST_F(VoicesToPoly, VoiceStartWritesTheLaneFields) {
    voices->L2R_VoiceNew(1, 9, 69, 127, 5, &listener, 0);
    const std::uint8_t* area = Area(0);
    // Row by row: frequency divided by 22050, note, velocity divided by 127, the note-on mask (-1,
    // all bits set), the trigger count, the tag, the lane's channel number and the global voice
    // number.
    EXPECT_NEAR(LaneFloat(area, 0x10A0, 0), 440.0f / 22050.0f, 1e-7f);
    EXPECT_EQ(LaneFloat(area, 0x10B0, 0), 69.0f);
    EXPECT_EQ(LaneFloat(area, 0x10C0, 0), 1.0f);
    EXPECT_EQ(LaneInt(area, 0x1010, 0), -1);
    EXPECT_EQ(LaneFloat(area, 0x1020, 0), 1.0f);
    EXPECT_EQ(LaneFloat(area, 0x10D0, 0), 5.0f);
    EXPECT_EQ(LaneFloat(area, 0x10E0, 0), 0.0f);
    EXPECT_EQ(LaneFloat(area, 0x1060, 0), 1.0f);
    EXPECT_EQ(LaneInt(area, 0x1050, 0), -1);
    EXPECT_EQ(LaneInt(area, 0x1090, 0), -1);
    // The other lanes carry the default record.
    EXPECT_EQ(LaneFloat(area, 0x10B0, 1), 1.0f);
    EXPECT_EQ(LaneFloat(area, 0x10C0, 3), 100.0f / 127.0f);
    EXPECT_EQ(LaneInt(area, 0x1050, 1), 0);
}

TEST_F(VoicesToPoly, VoicesFillTheLowestFreeLaneAndTheFifthOpensAProcess) {
    for (int id = 1; id <= 5; ++id) Start(id, 60 + id);
    ASSERT_EQ(voices->GetVoices().GetActive().size(), 2u);
    EXPECT_EQ(voices->GetVoices().GetActive()[1]->GetIndex(), 1);
    // Channel numbers run on across processes: process 1, lane 0 is 4 * 1 + 0 = 4.
    EXPECT_EQ(LaneFloat(Area(1), 0x10E0, 0), 4.0f);
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(LaneFloat(Area(0), 0x10B0, lane), 61.0f + lane);
        EXPECT_EQ(LaneFloat(Area(0), 0x1060, lane), 1.0f + lane);
    }
    EXPECT_EQ(voices->GetVoices().GetTable().count, 2);
    EXPECT_EQ(voices->GetVoices().GetTable().areas[1], Area(1));
    // A lane freed in the first process is taken before any other.
    voices->L2R_VoiceRelease(1, 2, 0, 0, 0, 0);
    qm::test::RetireAtBlockEnd(*voices);
    // Voice 2 had lane 1 of the first process. The new voice goes there although the second
    // process has free lanes too, and the lane keeps its channel number 1.
    Start(6, 90);
    EXPECT_EQ(LaneFloat(Area(0), 0x10B0, 1), 90.0f);
    EXPECT_EQ(LaneFloat(Area(0), 0x10E0, 1), 1.0f);
}

TEST_F(VoicesToPoly, ReleaseWithoutEnvelopeFreesTheLaneAtTheEndOfTheBlock) {
    Start(7);
    Start(8);
    voices->L2R_VoiceRelease(1, 7, 0, 0, 0, 0);
    // The note-on mask drops at once, but the lane stays occupied and the listener hears nothing
    // until the block ends.
    EXPECT_EQ(LaneInt(Area(0), 0x1010, 0), 0);
    EXPECT_TRUE(listener.ended.empty());
    qm::test::RetireAtBlockEnd(*voices);
    EXPECT_EQ(listener.ended, std::vector<int>{7});
    EXPECT_EQ(LaneInt(Area(0), 0x1050, 0), 0);
    EXPECT_EQ(LaneFloat(Area(0), 0x1020, 0), 0.0f);
    // The voice number row of a free lane holds the integer -1, so it is read as an integer here
    // and not as a float.
    EXPECT_EQ(LaneInt(Area(0), 0x1060, 0), -1);
    EXPECT_TRUE(voices->GetVoices().GetActive()[0]->GetLane(0).free);
    // The process goes when its last voice does, to the spares.
    voices->L2R_VoiceRelease(1, 8, 0, 0, 0, 0);
    // Counted before the last voice goes, so that the check does not depend on how many spares
    // there were already.
    const std::size_t spares = voices->GetVoices().GetSpareCount();
    qm::test::RetireAtBlockEnd(*voices);
    EXPECT_TRUE(voices->GetVoices().GetActive().empty());
    EXPECT_EQ(voices->GetVoices().GetTable().count, 0);
    EXPECT_EQ(voices->GetVoices().GetSpareCount(), spares + 1);
    EXPECT_EQ(voices->R2L_GetString(1, 0), CString("No Sound Processes"));
}

TEST_F(VoicesToPoly, AtMostSixteenSparesAreKept) {
    // 68 voices at four to a process fill 17 processes, one more than the spares can take.
    for (int id = 1; id <= 17 * 4; ++id) Start(id);
    EXPECT_EQ(voices->GetVoices().GetActive().size(), 17u);
    for (int id = 1; id <= 17 * 4; ++id) voices->L2R_VoiceRelease(1, id, 0, 0, 0, 0);
    qm::test::RetireAtBlockEnd(*voices);
    EXPECT_EQ(voices->GetVoices().GetSpareCount(), 16u);
    EXPECT_EQ(listener.ended.size(), 68u);
}

// Processes past the spares still go (and tell their voices), but their areas wait for the next
// new processes, which start from the template as if their memory were fresh.
TEST_F(VoicesToPoly, AreasOfProcessesPastTheSparesAreReusedFromTheTemplate) {
    for (int id = 1; id <= 20 * 4; ++id) Start(id, 70);
    for (int id = 1; id <= 20 * 4; ++id) voices->L2R_VoiceRelease(1, id, 0, 0, 0, 0);
    // Of the 20 processes that end, 16 become spares and the areas of the other 4 are set aside.
    qm::test::RetireAtBlockEnd(*voices);
    EXPECT_EQ(voices->GetVoices().GetSpareCount(), 16u);
    EXPECT_EQ(voices->GetVoices().GetFreedAreaCount(), 4u);
    EXPECT_EQ(listener.ended.size(), 80u);

    // 65 voices need 17 processes: 16 come from the spares and the last takes one of the 4
    // set-aside areas, which leaves 3.
    for (int id = 101; id <= 100 + 16 * 4 + 1; ++id) Start(id, 50);
    ASSERT_EQ(voices->GetVoices().GetActive().size(), 17u);
    EXPECT_EQ(voices->GetVoices().GetSpareCount(), 0u);
    EXPECT_EQ(voices->GetVoices().GetFreedAreaCount(), 3u);
    EXPECT_EQ(voices->GetVoices().GetTable().areas[16], Area(16));
    EXPECT_EQ(LaneFloat(Area(16), 0x10B0, 0), 50.0f);
    // The first lane of process 16 has channel number 16 * 4 = 64. The unused lanes must show the
    // default record, not the note 70 of the area's former voices.
    EXPECT_EQ(LaneFloat(Area(16), 0x10E0, 0), 64.0f);
    for (int lane = 1; lane < 4; ++lane) {
        EXPECT_EQ(LaneFloat(Area(16), 0x10B0, lane), 1.0f) << lane;
        EXPECT_EQ(LaneInt(Area(16), 0x1050, lane), 0) << lane;
        EXPECT_EQ(LaneInt(Area(16), 0x1090, lane), -1) << lane;
    }
    // A rebuild lets go of the set-aside areas, so none made for the earlier layout is used again.
    voices->RebuildPolySection(78);
    EXPECT_EQ(voices->GetVoices().GetFreedAreaCount(), 0u);
}

TEST_F(VoicesToPoly, AttackAndUpdateRetriggerAndVelocityZeroOnlyFastReleases) {
    Start(3, 60, 64);
    // An attack on a playing voice keeps its lane, raises the trigger count from 1 to 2 and draws
    // the next global voice number.
    voices->L2R_VoiceAttack(1, 3, 62, 127, 4, 0);
    EXPECT_EQ(LaneFloat(Area(0), 0x1020, 0), 2.0f);
    EXPECT_EQ(LaneFloat(Area(0), 0x10B0, 0), 62.0f);
    EXPECT_EQ(LaneFloat(Area(0), 0x1060, 0), 2.0f);
    // An update of a held voice does not retrigger; of a released one it does.
    voices->L2R_VoiceUpdate(1, 3, 63, 100, 4, 0);
    EXPECT_EQ(LaneFloat(Area(0), 0x1020, 0), 2.0f);
    voices->L2R_VoiceRelease(1, 3, 0, 0, 0, 0);
    voices->L2R_VoiceUpdate(1, 3, 64, 100, 4, 0);
    EXPECT_EQ(LaneFloat(Area(0), 0x1020, 0), 3.0f);
    EXPECT_EQ(LaneInt(Area(0), 0x1010, 0), -1);
    // With velocity 0 the new note is not taken over: the lane keeps 64, not 65.
    voices->L2R_VoiceUpdate(1, 3, 65, 0, 4, 0);
    EXPECT_EQ(LaneFloat(Area(0), 0x10B0, 0), 64.0f);
}

TEST_F(VoicesToPoly, InitCodeOfANewVoiceReachesItsLaneOnly) {
    Start(1, 69);
    // The init code copied the frequency row into the end point's row, so equal values show that
    // it ran for this lane.
    EXPECT_EQ(LaneFloat(Area(0), endPoint->row, 0), LaneFloat(Area(0), 0x10A0, 0));
    Start(2, 81);
    const std::uint8_t* area = Area(0);
    EXPECT_EQ(LaneFloat(area, endPoint->row, 1), LaneFloat(area, 0x10A0, 1));
    EXPECT_EQ(LaneFloat(area, endPoint->row, 0), LaneFloat(area, 0x10A0, 0));
    // Lanes 2 and 3 ran the init code with the first voice (default records) and kept it.
    EXPECT_EQ(LaneFloat(area, endPoint->row, 2), GetNoteFrequencyTable()[1] / 22050.0f);
}

TEST_F(VoicesToPoly, PolyCodeIsPrologueSamplePositionEndPointsPopAndEpilogue) {
    std::vector<std::uint8_t> expected;
    // Appends the bytes of one stage. The sample code is expected as an exact sequence of such
    // pieces, so a changed order or an extra byte fails the comparison.
    const auto append = [&expected](const CompiledCodeUnit& unit, int stage) {
        expected.insert(expected.end(), unit.GetStageData(stage), unit.GetStageData(stage) + unit.GetStageLength(stage));
    };
    append(*GetGlueSnippet(0), 1);
    append(*GetGlueSnippet(2), 1);
    // Without a stage directive the text is found in stage 1, whereas the end point holds the same
    // instruction in its stage 2.
    append(*Assemble("mov eax,4711;", 2), 1);
    append(*Assemble("pop ecx;", 2), 1);
    append(*GetGlueSnippet(1), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(voices->GetSampleCode(), voices->GetSampleCode() + voices->GetSampleCodeSize()),
              expected);
    EXPECT_FALSE(voices->IsSampleCodeEmpty());
    EXPECT_FALSE(voices->IsInitCodeEmpty());
    EXPECT_EQ(endPoint->linked, 1);
    // The first end point of a pass gets the code, the others nothing.
    EXPECT_EQ(voices->TakeSampleCodeForPass(5), voices->GetSampleCode());
    EXPECT_EQ(voices->TakeSampleCodeForPass(5), nullptr);
    EXPECT_NE(voices->GetCodeListing().Find("Data Size="), -1);
}

TEST(VoicesToPolyBuild, OutsideAudioNothingIsBuiltAndVoicesAreIgnored) {
    // The run mode has to be set before the engine is made. In mode 0 the rebuild collects no end
    // points, and the voice event that follows starts no process.
    ScopedRunMode mode(0);
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* voices = static_cast<CInstVoicesToPoly*>(root->GetContents().AddComponent(CreateComponent(610, &synth, root, 10, 10)));
    voices->RebuildPolySection(3);
    EXPECT_TRUE(voices->GetEndPoints().empty());
    EndedVoices listener;
    voices->L2R_VoiceNew(1, 1, 60, 100, 0, &listener, 0);
    EXPECT_TRUE(voices->GetVoices().GetActive().empty());
    EXPECT_EQ(voices->GetCodeListing(), CString("No compiled yet"));
}

class VoicesWithEnvelope : public VoicesToPoly {
protected:
    VoicesWithEnvelope() : VoicesToPoly(true) {}
    // Points into the first process's data, so a test can set the envelope stage as running
    // envelope code would. It needs an active process and is stale once that process is gone.
    float* Stage(int lane) {
        return reinterpret_cast<float*>(voices->GetVoices().GetActive()[0]->GetData() + endPoint->envelope.stageOffset + 4 * lane);
    }
};

TEST_F(VoicesWithEnvelope, ARequiredEnvelopeKeepsTheLaneUntilItsStageReachesFourAndAHalf) {
    endPoint->envelope.required = true;
    Start(1);
    Start(2);
    *Stage(0) = 2.0f;
    *Stage(1) = 1.0f;
    voices->L2R_VoiceRelease(1, 1, 0, 0, 0, 0);
    voices->L2R_VoiceRelease(1, 2, 0, 0, 0, 0);
    // A release moves a stage above 1.0 straight to 4.0. A stage of exactly 1.0 is left for the
    // end of the block, which then raises it to 4.0.
    EXPECT_EQ(*Stage(0), 4.0f);
    EXPECT_EQ(*Stage(1), 1.0f);  // exactly 1.0 stays
    qm::test::RetireAtBlockEnd(*voices);
    EXPECT_TRUE(listener.ended.empty());
    EXPECT_EQ(*Stage(1), 4.0f);
    *Stage(0) = 4.5f;
    // Lane 0 has reached 4.5 and ends; lane 1 stands at 4.0 and keeps its voice, so only id 1 is
    // reported.
    qm::test::RetireAtBlockEnd(*voices);
    EXPECT_EQ(listener.ended, std::vector<int>{1});
}

TEST(GlobalVoiceNumber, CountsFromOneAndStartsAgainAfterSixteenAndAHalfMillion) {
    ResetGlobalVoiceNumber();
    EXPECT_EQ(NextGlobalVoiceNumber(), 1.0f);
    EXPECT_EQ(NextGlobalVoiceNumber(), 2.0f);
    float last = 0;
    // The two calls above used up 1 and 2. The largest count, 16500001, is below 2^24 = 16777216,
    // so a float still holds each whole number exactly.
    for (int i = 3; i <= 16500001; ++i) last = NextGlobalVoiceNumber();
    EXPECT_EQ(last, 16500001.0f);
    EXPECT_EQ(NextGlobalVoiceNumber(), 1.0f);
    ResetGlobalVoiceNumber();
}

}  // namespace

namespace {

TEST_F(VoicesToPoly, AnIdPlayingTwiceIsFoundInPlayOrderAndEachEventReachesOneLane) {
    // Two allocators count from 1 each: the first voice in play order takes the event.
    for (int id = 1; id <= 5; ++id) Start(id);
    // The second voice with id 1 lands in process 1, lane 1, next to voice 5.
    Start(1, 70);
    voices->L2R_VoiceRelease(1, 1, 0, 0, 0, 0);
    EXPECT_EQ(LaneInt(Area(0), 0x1010, 0), 0);
    EXPECT_EQ(LaneInt(Area(1), 0x1010, 1), -1);
    // The first voice is released but still has its lane until the block ends, so it takes this
    // event too and the second voice plays on.
    voices->L2R_VoiceRelease(1, 1, 0, 0, 0, 0);
    EXPECT_EQ(LaneInt(Area(1), 0x1010, 1), -1);
    qm::test::RetireAtBlockEnd(*voices);
    // Now the first voice is gone and the id leads to the second one.
    voices->L2R_VoiceRelease(1, 1, 0, 0, 0, 0);
    EXPECT_EQ(LaneInt(Area(1), 0x1010, 1), 0);
    // A freed lane answers to its id no more; the lane's next voice does.
    Start(9, 80);
    voices->L2R_VoiceAttack(1, 9, 81, 100, 0, 0);
    EXPECT_EQ(LaneFloat(Area(0), 0x10B0, 0), 81.0f);
}

}  // namespace

namespace {

TEST_F(VoicesToPoly, StatusTextListsEveryProcessAndLane) {
    voices->L2R_VoiceNew(1, 9, 69, 127, 5, &listener, 0);
    // Lane 1 shows the event's values. The unused lanes print the default record, note 1 with
    // velocity 100, together with their own channel numbers.
    EXPECT_EQ(voices->R2L_GetString(1, 0),
              CString("Sound Processes = 1\r\n\r\n***** Process 1 : Notes = 1 ****\r\n\r\n"
                      "Channel 1 pitch=69 velocity=127 note=On tag=5 chanId=0 channel=Used "
                      "Channel 2 pitch=1 velocity=100 note=Off tag=0 chanId=1 channel=Free "
                      "Channel 3 pitch=1 velocity=100 note=Off tag=0 chanId=2 channel=Free "
                      "Channel 4 pitch=1 velocity=100 note=Off tag=0 chanId=3 channel=Free "));
}

TEST(VoicesToPolyBuild, PolyCodeLargerThanItsBufferIsReported) {
    const struct {
        std::int32_t limit;
        std::vector<UINT> messages;
    } cases[] = {{8, {19228, 19227}}, {49, {19228}}};  // the sample code is 50 bytes, the init code 48
    // A limit of 8 is too small for both codes and gives two messages, the one for the sample code
    // first. A limit of 49 holds the 48 bytes of init code but not the 50 of sample code, so only
    // 19228 appears.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        CapturingMessageSink messages;
        SetHeaderCodeBufferSize(c.limit);
        ScopedRunMode mode(2);
        EndedVoices listener;
        CSynth synth;
        CInstCustom* root = synth.GetRootModule();
        auto* voices = static_cast<CInstVoicesToPoly*>(root->GetContents().AddComponent(CreateComponent(610, &synth, root, 10, 10)));
        auto* endPoint = static_cast<TestEndPoint*>(root->GetContents().AddComponent(std::make_unique<TestEndPoint>(&synth, root)));
        root->LinkPins(voices, endPoint, 0, 0);
        voices->RebuildPolySection(5);
        // Taken back before the first ASSERT, which returns from the test on failure and would
        // leave the small limit in force for later tests.
        SetHeaderCodeBufferSize(-1);
        ASSERT_EQ(messages.MessageBoxes().size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(messages.MessageBoxes()[i].text, ResourceString(c.messages[i]));
        EXPECT_TRUE(voices->IsSampleCodeEmpty());
        // 0xC3 is the x86 return instruction, so a call into the empty sample code comes straight
        // back.
        EXPECT_EQ(voices->GetSampleCode()[0], 0xC3);
    }
}

}  // namespace

namespace {

TEST_F(VoicesToPoly, DroppedStarterLosesItsProcessesUntold) {
    EndedVoices other;
    for (int id = 1; id <= 5; ++id) Start(id);
    voices->L2R_VoiceNew(1, 6, 70, 100, 0, &other, 0);  // joins the second process, whose starter is listener
    // Voices 6 to 8 fill the second process and voice 9 opens a third, the only one that other has
    // started.
    for (int id = 7; id <= 9; ++id) voices->L2R_VoiceNew(1, id, 70, 100, 0, &other, 0);
    ASSERT_EQ(voices->GetVoices().GetActive().size(), 3u);
    {
        // As the allocator that goes does it.
        CSingleLock audio(&AudioMutex, true);
        voices->DropVoicesOf(&listener);
    }
    // Processes go by their starter: both of listener's are dropped, and voices 6 to 8 of other go
    // with the second one. Only the process of voice 9 is left.
    ASSERT_EQ(voices->GetVoices().GetActive().size(), 1u);
    EXPECT_EQ(voices->GetVoices().GetActive()[0]->GetListener(), &other);
    EXPECT_EQ(voices->GetVoices().GetTable().count, 1);
    EXPECT_TRUE(listener.ended.empty());
    {
        CSingleLock audio(&AudioMutex, true);
        // Their ids play nowhere now.
        int lane = -1;
        EXPECT_EQ(voices->GetVoices().FindVoice(1, lane), nullptr);
        EXPECT_NE(voices->GetVoices().FindVoice(9, lane), nullptr);
        voices->DropVoicesOf(&other);  // it goes before the engine
    }
    EXPECT_TRUE(voices->GetVoices().GetActive().empty());
}

}  // namespace
