/*
 * Checks the end points that bring the voices of a poly section back to mono, and the component
 * that carries a mono value into the voices. Voices sit four to a process, one per lane, in a
 * table that the end point's code walks every sample. PolySection supplies the voice source and
 * Start plays a note, so each test links its components, builds, starts voices and then reads the
 * sink. Further tests cover the attachment of end points to their section, collecting at
 * intervals, and picking a single process.
 */
#include "stream/CInstStreamPolyToMono.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/StringUtils.h"
#include "stream/CInstStreamMonoToPoly.h"
#include "stream/CInstStreamPolyToMonoHop.h"
#include "streamcode/GlueSnippets.h"
#include "support/PolySection.h"
#include "support/ScriptedComponent.h"

using qm::test::Lanes;
using qm::test::PolySection;
using qm::test::TextPrimitive;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The expected lanes of one end point type, once with two voices sounding and once with an empty
// table.
struct CollectCase {
    std::int16_t typeId;
    Lanes twoVoices;  // 0.25 in lane 0, 0.5 in lane 1
    Lanes noVoice;
};

class PolyToMonoCollect : public ::testing::TestWithParam<CollectCase> {};

// AddNoteSixteenths outputs the note number divided by 16, so notes 4 and 8 give 0.25 and 0.5. The
// run before any voice starts shows the value the collection begins from.
TEST_P(PolyToMonoCollect, TwoVoicesOfOneProcessAndNoVoice) {
    PolySection poly;
    CInst* endPoint = poly.AddType(GetParam().typeId);
    poly.Link(poly.AddNoteSixteenths(), 0, endPoint, 0);
    poly.section.LinkToSink(endPoint, 0);
    poly.section.Build();
    EXPECT_EQ(poly.section.Run(1).at(0), GetParam().noVoice);
    poly.Start(1, 4);
    poly.Start(2, 8);
    EXPECT_EQ(poly.section.Run(2).at(1), GetParam().twoVoices);
}

// Unused lanes must count as the neutral value of the operation: 0 for a sum, minus infinity for a
// maximum, plus infinity for a minimum. Type 1112 shows why: a plain 0 in lanes 2 and 3 would win
// over 0.25. The types with different lanes keep the voices apart, while the others combine them,
// as 0.25 + 0.5 = 0.75 for type 8.
INSTANTIATE_TEST_SUITE_P(
    PolyToMono, PolyToMonoCollect,
    ::testing::Values(CollectCase{8, {0.75f, 0.75f, 0.75f, 0.75f}, {0, 0, 0, 0}},
                      CollectCase{1173, {0.25f, 0.5f, 0, 0}, {0, 0, 0, 0}},
                      CollectCase{1113, {0.5f, 0.5f, 0.5f, 0.5f}, {-kInf, -kInf, -kInf, -kInf}},
                      CollectCase{1175, {0.25f, 0.5f, -kInf, -kInf}, {-kInf, -kInf, -kInf, -kInf}},
                      CollectCase{1112, {0.25f, 0.25f, 0.25f, 0.25f}, {kInf, kInf, kInf, kInf}},
                      CollectCase{1174, {0.25f, 0.5f, kInf, kInf}, {kInf, kInf, kInf, kInf}},
                      CollectCase{1165, {0.75f, 0.75f, 0.75f, 0.75f}, {0, 0, 0, 0}},
                      CollectCase{1176, {0.25f, 0.5f, 0, 0}, {0, 0, 0, 0}},
                      CollectCase{1177, {0.25f, 0.5f, 0, 0}, {0, 0, 0, 0}}),
    [](const auto& info) { return "Type" + std::to_string(info.param.typeId); });

// With no poly source linked, the end point falls back to a table of its own with count 0, so its
// code can run unchanged and yields the neutral value.
TEST(PolyToMono, UnattachedSeesItsOwnEmptyTable) {
    const struct {
        std::int16_t typeId;
        float expected;
    } cases[] = {{8, 0.0f}, {1177, 0.0f}, {1113, -kInf}, {1112, kInf}};
    for (const auto& c : cases) {
        PolySection poly;
        auto* endPoint = static_cast<CInstStreamPolyToMonoBase*>(poly.AddType(c.typeId));
        poly.section.LinkToSink(endPoint, 0);
        poly.section.Build();
        EXPECT_EQ(endPoint->GetAttachedVoices(), nullptr);
        EXPECT_EQ(endPoint->GetVoiceTableInUse()->count, 0);
        EXPECT_EQ(poly.section.Run(1).at(0)[0], c.expected) << c.typeId;
        // The text must match to the letter, odd wording included.
        EXPECT_EQ(endPoint->R2L_GetString(1, 0), CString("No compiled yet"));
    }
}

TEST(PolyToMono, AttachedEndPointReadsTheVoiceTableAndShowsTheSectionListing) {
    PolySection poly;
    auto* endPoint = static_cast<CInstStreamPolyToMonoBase*>(poly.AddType(8));
    poly.Link(poly.voices, 1, endPoint, 0);
    poly.section.LinkToSink(endPoint, 0);
    poly.section.Build();
    ASSERT_EQ(endPoint->GetAttachedVoices(), poly.voices);
    const VoiceDataTable* table = endPoint->GetVoiceTableInUse();
    EXPECT_EQ(table, &poly.voices->GetVoices().GetTable());
    // Pins the layout: the count lies exactly 8192 bytes after the start of the areas. Adding or
    // moving members of the table breaks this.
    EXPECT_EQ(reinterpret_cast<const char*>(&table->count) - reinterpret_cast<const char*>(table->areas), 8192);
    EXPECT_EQ(endPoint->GetPolyCodePointer(), poly.voices->GetSampleCode());
    EXPECT_EQ(endPoint->R2L_GetString(1, 0), poly.voices->GetCodeListing());
}

TEST(PolyToMono, OutputOneTriggersAfterEveryLinkOfThePolyCode) {
    PolySection poly;
    auto* endPoint = static_cast<CInstStreamPolyToMonoBase*>(poly.AddType(8));
    poly.Link(poly.voices, 1, endPoint, 0);
    poly.section.LinkToSink(endPoint, 0);
    auto* told = poly.section.Add<ScriptedComponent>();
    told->AddInput(1);
    poly.Link(endPoint, 1, told, 0);
    poly.section.Build();
    // The build gives one trigger. The relink below adds two, which makes the three expected at
    // the end.
    ASSERT_EQ(told->triggers.size(), 1u);
    // A relink tells it when the poly code is linked and again once the mono side has relinked.
    poly.voices->RecompilePolySection(endPoint->NextTriggerId());
    EXPECT_EQ(told->triggers.size(), 3u);
}

// Each voice counts the runs of the poly code: with two end points it still runs once per sample,
// and only the first end point compiled gets the code.
TEST(PolyToMono, TwoEndPointsRunThePolyCodeOncePerSample) {
    PolySection poly(2);
    TextPrimitive* counter = poly.AddRunCounter();
    auto* sum = static_cast<CInstStreamPolyToMonoBase*>(poly.AddType(1173));
    auto* max = static_cast<CInstStreamPolyToMonoBase*>(poly.AddType(1175));
    poly.Link(counter, 0, sum, 0);
    poly.Link(counter, 0, max, 0);
    poly.section.LinkToSink(sum, 0, 0);
    poly.section.LinkToSink(max, 0, 1);
    poly.section.Build();
    // Comparing the two null tests with != demands that exactly one end point holds the code;
    // neither or both would fail.
    EXPECT_NE(sum->GetPolyCodePointer() == nullptr, max->GetPolyCodePointer() == nullptr);
    poly.Start(1, 60);
    // After five samples the counter stands at 5. If each end point ran the poly code for itself,
    // it would count twice per sample.
    EXPECT_EQ(poly.section.Run(5, 1).at(4)[0], 5.0f);
}

TEST(PolyToMono, DeletedEndPointLeavesItsSection) {
    PolySection poly;
    CInst* endPoint = poly.AddType(8);
    poly.Link(poly.voices, 1, endPoint, 0);
    poly.section.LinkToSink(endPoint, 0);
    poly.section.Build();
    ASSERT_EQ(poly.voices->GetEndPoints().size(), 1u);
    // RemoveComponent hands over ownership, and reset destroys the end point at once, which must
    // also take it off the section's list.
    poly.section.Root()->GetContents().RemoveComponent(endPoint).reset();
    EXPECT_TRUE(poly.voices->GetEndPoints().empty());
    poly.Start(1, 60);
    // A section without end points has nowhere to send its sound, so the note starts no voice.
    // Stop must cope with that state as well.
    EXPECT_TRUE(poly.voices->GetVoices().GetActive().empty());
    poly.voices->Stop();
}

// The mask is the length rounded up to a power of two, minus 1: length 5 goes to 8 and gives 7.
// Zero and negative lengths give 0, which collects on every sample; length 1 gives the same mask
// as 2; and 4095 is the upper limit.
TEST(PolyToMonoHop, HopLengthGivesAPowerOfTwoMask) {
    const struct {
        std::int32_t length;
        std::int32_t mask;
    } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 7}, {8, 7}, {16, 15}, {2048, 2047}, {2049, 4095},
                 {5000, 4095}};
    for (const auto& c : cases) EXPECT_EQ(CInstStreamPolyToMonoHop::HopMaskFor(c.length), c.mask) << c.length;
}

TEST(PolyToMonoHop, CollectsOnMultiplesOfTheHopAndHoldsInBetween) {
    PolySection poly;
    TextPrimitive* counter = poly.AddRunCounter();
    auto* hop = static_cast<CInstStreamPolyToMonoHop*>(poly.AddType(1165));
    poly.Link(counter, 0, hop, 0);
    auto* length = poly.section.Add<ScriptedComponent>();
    length->AddOutput(3);
    length->intValue = 4;
    poly.Link(length, 0, hop, 1);
    // The length source got its value before it was linked; the trigger makes the end point read
    // it and turn 4 into the mask 3.
    hop->L2R_TriggerId(hop->NextTriggerId(), 1);
    EXPECT_EQ(hop->GetHopMask(), 3);
    poly.section.LinkToSink(hop, 0);
    poly.section.Build();
    poly.Start(1, 60);
    // Collection follows the engine's sample counter and not the start of the note, so the counter
    // is read before the run to know where the multiples of 4 fall.
    const auto start = static_cast<std::uint32_t>(poly.section.synth.GetSampleCounter());
    const auto lanes = poly.section.Run(12);
    ASSERT_EQ(lanes.size(), 12u);
    float held = 0.0f;
    for (std::uint32_t i = 0; i < 12; ++i) {
        // At sample i the voice has run i + 1 times. If the counter starts at 2 modulo 4, samples
        // 0 and 1 give 0, sample 2 collects 3, and that value holds until sample 6 collects 7.
        if (((start + i) & 3u) == 0) held = static_cast<float>(i + 1);
        EXPECT_EQ(lanes[i][0], held) << i;
    }
}

}  // namespace

namespace {

// Three processes; lane 0 of process k plays note 4 (k + 1), so it sums to (k + 1) / 4. The end
// point's code goes in at the early stage, before its selector's source: it reads the selector of
// the sample before.
TEST(PolyToMonoSelective, PicksTheProcessRoundedToEvenAndGivesZeroOutsideTheTable) {
    // Ties go to the even number: 1.5 and 2.5 both pick process 2, and 0.5 picks process 0. -0.4
    // rounds to zero and is still valid, while -1, 3, 1e10 and NaN name no process and give 0.
    const struct {
        float select;
        float expected;
    } cases[] = {{0.0f, 0.25f},   {1.4f, 0.5f},  {1.5f, 0.75f}, {2.5f, 0.75f}, {0.5f, 0.25f},
                 {-1.0f, 0.0f},   {3.0f, 0.0f},  {1e10f, 0.0f}, {-0.4f, 0.25f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        PolySection poly;
        CInst* selective = poly.AddType(1177);
        poly.Link(poly.AddNoteSixteenths(), 0, selective, 0);
        poly.Link(poly.section.AddConstant(Lanes{c.select, 0, 0, 0}), 0, selective, 1);
        poly.section.LinkToSink(selective, 0);
        poly.section.Build();
        // Nine voices fill two processes and start a third. Ids 1, 5 and 9 land in lane 0 and play
        // notes 4, 8 and 12, hence 0.25, 0.5 and 0.75. The rest play note 100, whose 6.25 would
        // stand out if a wrong lane were read.
        for (int id = 1; id <= 9; ++id) poly.Start(id, id % 4 == 1 ? 4 * (id / 4 + 1) : 100);
        ASSERT_EQ(poly.voices->GetVoices().GetTable().count, 3);
        EXPECT_EQ(poly.section.Run(2).at(1)[0], c.expected) << c.select;
    }
}

TEST(MonoToPoly, VoicesGetLaneZeroOfTheInputOneSampleLater) {
    PolySection poly;
    CInst* monoToPoly = poly.AddType(1167);
    // The 7s in the other lanes must not reach any voice.
    poly.Link(poly.section.AddConstant(Lanes{0.5f, 7, 7, 7}), 0, monoToPoly, 0);
    TextPrimitive* pick = poly.AddPolyText("movaps xmm0,in1;movaps out0,xmm0;", 2);
    // The text of pick does not read in0; this link only ties it to the voices, while the value
    // under test comes in through in1.
    poly.Link(poly.voices, 1, pick, 0);
    poly.Link(monoToPoly, 0, pick, 1);
    CInst* packed = poly.AddType(1173);
    poly.Link(pick, 0, packed, 0);
    poly.section.LinkToSink(packed, 0);
    poly.section.Build();
    poly.Start(1, 60);
    poly.Start(2, 61);
    const auto lanes = poly.section.Run(3);
    // In the first sample the voices still read the empty buffer. From the next one on, both
    // sounding lanes hold 0.5 and the unused lanes add 0.
    EXPECT_EQ(lanes.at(0), (Lanes{0, 0, 0, 0}));
    EXPECT_EQ(lanes.at(1), (Lanes{0.5f, 0.5f, 0, 0}));
    EXPECT_EQ(lanes.at(2), (Lanes{0.5f, 0.5f, 0, 0}));
}

// The mono and the poly side each have a cached text, but every instance needs its own unit and
// buffer, or two components would overwrite each other's value.
TEST(MonoToPoly, SharesOneCachedTextPerSideAndBindsItsOwnBuffer) {
    PolySection poly;
    auto* first = static_cast<CInstStreamMonoToPoly*>(poly.AddType(1167));
    auto* second = static_cast<CInstStreamMonoToPoly*>(poly.AddType(1167));
    EXPECT_NE(FindCachedCode("CInstStreamMonoToPolyM"), nullptr);
    EXPECT_NE(FindCachedCode("CInstStreamMonoToPolyP"), nullptr);
    ASSERT_NE(first->GetMonoUnit(), nullptr);
    EXPECT_NE(first->GetMonoUnit(), second->GetMonoUnit());
    EXPECT_NE(first->GetValueBuffer(), second->GetValueBuffer());
    EXPECT_EQ(first->GetCaption(), ResourceString(25000));
}

TEST(MonoToPoly, WithoutAnEngineHasNoCodeButTakesItsOutputRoom) {
    CInstStreamMonoToPoly alone(1167, nullptr, nullptr, 0, 0);
    EXPECT_EQ(alone.GetMonoUnit(), nullptr);
    EXPECT_EQ(alone.GetPolyUnit(), nullptr);
    int offset = 0x3140;
    // The offset is passed by pointer: the output keeps the old value, 0x3140, and the caller's
    // offset moves on by 32 bytes for the next component. The room is taken even though there is
    // no code.
    alone.R2L_AllocateOffsets(1, &offset, 0);
    EXPECT_EQ(offset, 0x3140 + 32);
    EXPECT_EQ(alone.R2L_GetOffset(1, 0), 0x3140);
}

}  // namespace
