/*
 * Checks a sample counter in its float form (343) and its double form (1144). The first test
 * renders a plain section sample by sample and mixes rebuilds and resets into the run, so each
 * expected list continues from the state the previous step left. The second puts the counter among
 * polyphonic voices and checks that each lane counts from the start of its own voice, while one
 * reset restarts them together.
 */
#include "stream/CInstStreamCounter.h"

#include <gtest/gtest.h>

#include "catalogue/ComponentCreation.h"
#include "support/PolySection.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

// Lane 0 of the counter's output per sample.
std::vector<double> Counts(StreamSection& section, CInstStreamBase* counter, int frames) {
    // Rendering one frame per pass lets each sample be read from the counter's output before the
    // next one replaces it. The two forms differ in lane type, so the read has to match the type
    // id.
    std::vector<double> counts;
    for (int n = 0; n < frames; ++n) {
        section.RenderInto(1, true);
        counts.push_back(counter->GetTypeId() == 343 ? section.OutputLanes<float>(counter)[0]
                                                     : section.OutputLanes<double>(counter)[0]);
    }
    return counts;
}

TEST(StreamCounter, CountsFromTheLastResetAndSurvivesARebuild) {
    for (int typeId : {343, 1144}) {
        SCOPED_TRACE(typeId);
        StreamSection section;
        auto* counter = static_cast<CInstStreamBase*>(
            section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
        section.LinkToSink(counter, 0);
        section.Build();
        EXPECT_EQ(Counts(section, counter, 4), (std::vector<double>{0, 1, 2, 3}));
        // Building again must not restart the count: the last sample was 3, so the next is 4.
        section.Build();
        EXPECT_EQ(Counts(section, counter, 2), (std::vector<double>{4, 5}));
        // The reset lands between two samples of the running section.
        counter->L2R_TriggerId(counter->NextTriggerId(), 0);
        EXPECT_EQ(Counts(section, counter, 3), (std::vector<double>{0, 1, 2}));
        // A trigger on input 1 is no reset, so the count goes on from 2 to 3.
        counter->L2R_TriggerId(counter->NextTriggerId(), 1);
        EXPECT_EQ(Counts(section, counter, 1), (std::vector<double>{3}));
        // The double form carries the same count in all four lanes, not just in the lane that
        // Counts reads.
        if (typeId == 1144) {
            EXPECT_EQ(section.OutputLanes<double>(counter), (std::array<double, 4>{3, 3, 3, 3}));
        }
        // A reset while no section runs still starts the next one at 0.
        counter->L2R_TriggerId(counter->NextTriggerId(), 0);
        section.Build();
        EXPECT_EQ(Counts(section, counter, 2), (std::vector<double>{0, 1}));
    }
}

}  // namespace

namespace {

TEST(StreamCounter, EveryVoiceCountsFromItsOwnStart) {
    for (int typeId : {343, 1144}) {
        SCOPED_TRACE(typeId);
        qm::test::PolySection poly;
        CInst* counter = poly.AddType(static_cast<std::int16_t>(typeId));
        // Joined to the voices through input 0, sends the counter (narrowed to float) on.
        qm::test::TextPrimitive* pass = poly.section.Add<qm::test::TextPrimitive>(
            typeId == 343 ? "CounterPass" : "CounterPassDouble",
            typeId == 343 ? "movaps xmm0,in1;movaps out0,xmm0;"
                          : "streamdoublein in1;cvtpd2ps xmm0,in1[0];cvtpd2ps xmm1,in1[2];movlhps xmm0,xmm1;movaps out0,xmm0;");
        pass->AddIn(5);
        pass->AddIn(typeId == 343 ? 5 : 46);
        pass->AddOut(5);
        CInst* endPoint = poly.AddType(1173);
        poly.Link(poly.voices, 1, pass, 0);
        poly.Link(counter, 0, pass, 1);
        poly.Link(pass, 0, endPoint, 0);
        poly.section.LinkToSink(endPoint, 0);
        poly.section.Build();
        poly.Start(1, 60);
        std::vector<Lanes> lanes = poly.section.Run(3);
        // Three samples after its start the first voice has counted 0, 1, 2.
        EXPECT_EQ(lanes[2][0], 2.0f);
        poly.Start(2, 62);
        lanes = poly.section.Run(2);
        // Lane 0 has gone on through 3 to 4, while the second voice, in lane 1, has counted 0 and
        // 1 since its later start.
        EXPECT_EQ(lanes[1][0], 4.0f);
        EXPECT_EQ(lanes[1][1], 1.0f);
        // A reset reaches every voice.
        counter->L2R_TriggerId(counter->NextTriggerId(), 0);
        lanes = poly.section.Run(2);
        EXPECT_EQ(lanes[0][0], 0.0f);
        EXPECT_EQ(lanes[0][1], 0.0f);
        EXPECT_EQ(lanes[1][1], 1.0f);
    }
}

}  // namespace
