// The transport primitives that read the process-wide playback values.
#include "stream/CInstStreamPlaybackValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "catalogue/ComponentCreation.h"
#include "core/CSynthRuntime.h"
#include "core/PlaybackInfo.h"
#include "core/SynthSampleClock.h"
#include "stream/CInstStreamPPQPos.h"
#include "streamcode/GlueSnippets.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

using DoubleLanes = std::array<double, 4>;

// The values are process-wide: each test puts back the ones it changed.
class PlaybackValueTest : public ::testing::Test {
protected:
    // All values are set before the single notification, so listeners see the complete default
    // state. The play state and beats per sample that one test sets belong to its own engine and
    // need no reset.
    ~PlaybackValueTest() override {
        SetPlaybackTempo(120.0);
        SetPlaybackPpqPosition(0.0);
        SetPlaybackBarStart(0.0);
        SetPlaybackTimeSigNumerator(4.0);
        SetPlaybackTimeSigDenominator(4.0);
        SetPlaybackPlaying(false);
        NotifyPlaybackInfoListeners();
    }

    // Links every requested output to sink input 0, since the tests read the component's outputs
    // and not the sum at the sink. The section must be built after the last call.
    CInstStreamBase* Add(int typeId, int outputs = 1) {
        auto* op = static_cast<CInstStreamBase*>(
            section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
        for (int o = 0; o < outputs; ++o) section.Link(op, o, section.sink, 0);
        return op;
    }

    // Returns the lanes left by the last sample run, so after three samples it shows the third.
    template <typename Value>
    std::array<Value, 4> Read(CInstStreamBase* op, std::size_t output = 0) {
        return section.OutputLanes<Value>(op, output);
    }

    StreamSection section;
};

TEST_F(PlaybackValueTest, WithoutHostTimeInformationTheOutputsAreTheInitialValues) {
    struct Case {
        int typeId;
        std::size_t output;
        double expected;
    };
    // Every test of the suite runs in a process of its own under ctest, so these are the
    // process's initial values.
    const Case cases[] = {{470, 0, 120}, {1156, 0, 120}, {467, 0, 0},  {1153, 0, 0},  {468, 0, 0},
                          {1154, 0, 0},  {469, 0, 4},    {469, 1, 4},  {1155, 0, 4},  {1155, 1, 4}};
    std::vector<CInstStreamBase*> ops;
    for (const Case& c : cases) {
        const bool twoOutputs = c.typeId == 469 || c.typeId == 1155;
        // A row for output 1 reuses the component of the row before it, so in the table it must
        // directly follow the output 0 row of the same type.
        ops.push_back(c.output == 0 ? Add(c.typeId, twoOutputs ? 2 : 1) : ops.back());
    }
    CInstStreamBase* playing = Add(1142);
    section.Build();
    section.Run(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].typeId);
        // In this table the double forms are the ones with ids above 1000. The Is Playing
        // component, 1142, would break that rule and is handled apart.
        const bool isDouble = cases[i].typeId > 1000;
        for (int lane = 0; lane < 4; ++lane) {
            // Float lanes widen to double without loss, and 120, 0 and 4 are exact in float, so
            // one equality check serves both forms.
            const double value = isDouble ? Read<double>(ops[i], cases[i].output)[lane]
                                          : Read<float>(ops[i], cases[i].output)[lane];
            EXPECT_EQ(value, cases[i].expected) << lane;
        }
    }
    EXPECT_EQ(Read<std::uint32_t>(playing), (std::array<std::uint32_t, 4>{0, 0, 0, 0}));
}

TEST_F(PlaybackValueTest, EveryValueReachesAllFourLanesOfItsFloatAndDoubleForm) {
    // Each setting gets a different value, so an output that reads the wrong one shows up. All of
    // them, 97.25 included, are exact in float.
    SetPlaybackTempo(97.25);
    SetPlaybackBarStart(12.0);
    SetPlaybackTimeSigNumerator(7.0);
    SetPlaybackTimeSigDenominator(8.0);
    CInstStreamBase* tempo = Add(470);
    CInstStreamBase* tempoDouble = Add(1156);
    CInstStreamBase* bar = Add(468);
    CInstStreamBase* barDouble = Add(1154);
    CInstStreamBase* signature = Add(469, 2);
    CInstStreamBase* signatureDouble = Add(1155, 2);
    section.Build();
    section.Run(1);
    EXPECT_EQ(Read<float>(tempo), (Lanes{97.25f, 97.25f, 97.25f, 97.25f}));
    EXPECT_EQ(Read<double>(tempoDouble), (DoubleLanes{97.25, 97.25, 97.25, 97.25}));
    EXPECT_EQ(Read<float>(bar), (Lanes{12, 12, 12, 12}));
    EXPECT_EQ(Read<double>(barDouble), (DoubleLanes{12, 12, 12, 12}));
    EXPECT_EQ(Read<float>(signature, 0), (Lanes{7, 7, 7, 7}));
    EXPECT_EQ(Read<float>(signature, 1), (Lanes{8, 8, 8, 8}));
    EXPECT_EQ(Read<double>(signatureDouble, 0), (DoubleLanes{7, 7, 7, 7}));
    EXPECT_EQ(Read<double>(signatureDouble, 1), (DoubleLanes{8, 8, 8, 8}));
}

TEST_F(PlaybackValueTest, WhilePlayingIsPlayingSetsEveryBitOfEveryLane) {
    CInstStreamBase* playing = Add(1142);
    section.Build();
    // Set after the build on purpose: the code must fetch the flag while it runs and not fix it
    // when it is compiled.
    SetPlaybackPlaying(true);
    section.Run(1);
    // Compared as integers because a float with all bits set is a NaN, which is not even equal to
    // itself.
    EXPECT_EQ(Read<std::uint32_t>(playing),
              (std::array<std::uint32_t, 4>{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));
}

TEST_F(PlaybackValueTest, ThePpqPositionAdvancesSampleBySampleWhilePlayingAndAnswersAsAValue) {
    SetPlaybackPpqPosition(2.5);
    CInstStreamBase* ppq = Add(467);
    CInstStreamBase* ppqDouble = Add(1153);
    section.Build();
    // Each sample played moves the position by 0.25, but only with the play state set on the next
    // line. Both are set after the build, so they are read at run time.
    section.synth.Clock().SetBeatsPerSample(0.25);
    section.synth.GetRuntime().SetPlayState(true);
    const auto series = section.OutputSeries<float>(ppq, 3);
    // The output shows the position before the advance: 2.5, 2.75, 3.0. A different lane is taken
    // each time, since all four must agree.
    EXPECT_EQ(series[0][0], 2.5f);
    EXPECT_EQ(series[1][3], 2.75f);
    EXPECT_EQ(series[2][1], 3.0f);
    EXPECT_EQ(Read<double>(ppqDouble)[2], 3.0);
    // Asked as a value, the component answers with the current position. Three samples have moved
    // it to 2.5 + 3 * 0.25 = 3.25, one step past the last output, and the index makes no
    // difference.
    for (WORD index : {0, 1, 7}) EXPECT_EQ(ppq->R2L_GetFloat(1, index), 3.25f);
    EXPECT_EQ(ppqDouble->R2L_GetFloat(1, 0), 3.25f);
}

TEST_F(PlaybackValueTest, TwoTempoPrimitivesShareOneCachedUnitAndReadTheSameTempo) {
    SetPlaybackTempo(140.0);
    CInstStreamBase* first = Add(470);
    CInstStreamBase* second = Add(470);
    ASSERT_NE(FindCachedCode("CInstStreamTempo"), nullptr);
    // The compiled text is shared through the cache, yet each component has a code unit of its
    // own.
    EXPECT_NE(first->GetCodeUnit(), second->GetCodeUnit());
    section.Build();
    section.Run(1);
    EXPECT_EQ(Read<float>(first), Read<float>(second));
    EXPECT_EQ(Read<float>(first)[0], 140.0f);
}

}  // namespace

namespace {

// Creates each type with neither engine nor parent module, so constructors, texts, Start and Stop
// must all cope with null pointers.
TEST(TransportAndValueStreams, EveryTypeComesFromTheFactoryWithItsTextsAndWorksWithoutAnEngine) {
    struct Case {
        int typeId;
        const char* caption;
    };
    const Case cases[] = {{470, "Tempo"},           {1156, "Tempo (Double)"},
                          {467, "PPQ Position"},    {1153, "PPQ Position (Double)"},
                          {468, "Bar Start"},       {1154, "Bar Start (Double)"},
                          {469, "Time Signature"},  {1155, "Time Signature (Double)"},
                          {1142, "Is Playing"},     {180, "Sample Position"},
                          {1152, "Sample Position (Double)"}, {1186, "MIDI Controller Stream"},
                          {1187, "MIDI Aftertouch Stream"},   {1188, "MIDI Pitch Bend Stream"},
                          {227, "Stream to Float"}, {233, "Stream to Float Array"},
                          {553, "Stream to Float Array"},     {1129, "Float Array Read"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeId);
        std::unique_ptr<CInst> loose = CreateComponent(c.typeId, nullptr, nullptr, 0, 0);
        // Catches both an id the factory does not know and one that yields another kind of
        // component. The assertion ends the whole test, so the ids after it go unchecked.
        ASSERT_NE(dynamic_cast<CInstStreamBase*>(loose.get()), nullptr);
        EXPECT_STREQ(loose->GetCaption().GetString(), c.caption);
        EXPECT_FALSE(loose->GetDescription().IsEmpty());
        // Nothing is checked afterwards; the point is that both calls return without an engine.
        loose->Start();
        loose->Stop();
    }
    std::unique_ptr<CInst> eight = CreateComponent(555, nullptr, nullptr, 0, 0);
    // Find returns -1 when the text is absent. The description of this type must state its number
    // of streams.
    EXPECT_NE(eight->GetDescription().Find("8 mono streams"), -1);
}

}  // namespace
