#include "stream/CInstStreamDelay.h"

#include <gtest/gtest.h>

#include "catalogue/ComponentCreation.h"
#include "core/CConnectorIn.h"
#include "core/CLink.h"
#include "support/PolySection.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

using DoubleLanes = std::array<double, 4>;

CInstStreamBase* Add(StreamSection& section, int typeId) {
    return static_cast<CInstStreamBase*>(
        section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
}

// A delay line fed by an impulse, its Int input by a scripted value (none when unlinked).
struct DelayRig {
    explicit DelayRig(int typeId, std::optional<std::int32_t> frames) {
        delay = static_cast<CInstStreamDelay*>(Add(section, typeId));
        CInstStreamBase* impulse = Add(section, 36);
        if (typeId == 77) {
            section.Link(impulse, 0, delay, 0);
        } else {
            qm::test::TextPrimitive* widen = section.AddText(
                "DelayImpulseToDouble",
                "streamin in0;streamdoubleout out0;cvtps2pd xmm0,in0;movapd out0[0],xmm0;movapd out0[2],xmm0;", 0, 0);
            widen->AddIn(39);
            widen->AddOut(45);
            section.Link(impulse, 0, widen, 0);
            section.Link(widen, 0, delay, 0);
        }
        if (frames) {
            source = section.Add<ScriptedComponent>();
            source->AddOutput(3);
            source->intValue = *frames;
            ConnectComponents(*section.Root(), source->Out(0), *static_cast<CConnectorIn*>(delay->GetInputConnector(1)));
        }
        section.LinkToSink(delay, 0);
        delay->OnLoaded();
        section.Build();
    }
    // The samples at which lane 0 of the output is not 0, over the frames.
    std::vector<int> Hits(int frames) {
        std::vector<int> hits;
        for (int n = 0; n < frames; ++n) {
            section.RenderInto(1, true);
            const double value = delay->GetTypeId() == 77 ? section.OutputLanes<float>(delay)[0]
                                                          : section.OutputLanes<double>(delay)[0];
            if (value != 0) hits.push_back(n);
        }
        return hits;
    }
    StreamSection section;
    CInstStreamDelay* delay = nullptr;
    ScriptedComponent* source = nullptr;
};

TEST(StreamDelay, OutputLagsTheDelayPlusOneSample) {
    struct Case {
        std::optional<std::int32_t> frames;
        int lag;
    };
    const Case cases[] = {{std::nullopt, 2}, {0, 2}, {-7, 2}, {1, 2}, {5, 6}, {100, 101}};
    for (int typeId : {77, 1141}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << typeId << " " << c.frames.value_or(-1000));
            DelayRig rig(typeId, c.frames);
            EXPECT_EQ(rig.Hits(c.lag + 3), std::vector<int>{c.lag});
        }
    }
}

TEST(StreamDelay, LongestDelayWrapsInsideTheLine) {
    for (int typeId : {77, 1141}) {
        SCOPED_TRACE(typeId);
        DelayRig rig(typeId, 1 << 20);
        EXPECT_EQ(rig.delay->GetDelayFrames(), 262143);
        // The write lands at the position 262143 frames on, which wraps to one frame behind the read.
        EXPECT_EQ(rig.Hits(262146), std::vector<int>{262144});
    }
}

TEST(StreamDelay, NewDelayOrRebuildClearsTheLine) {
    for (int typeId : {77, 1141}) {
        SCOPED_TRACE(typeId);
        DelayRig rig(typeId, 10);
        rig.section.RenderInto(3, true);  // the impulse is in the line
        rig.source->intValue = 4;
        rig.delay->L2R_TriggerId(rig.delay->NextTriggerId(), 1);
        EXPECT_EQ(rig.delay->GetDelayFrames(), 4);
        EXPECT_EQ(rig.Hits(20), std::vector<int>{});
        DelayRig rebuilt(typeId, 10);
        rebuilt.section.RenderInto(3, true);
        rebuilt.section.Build();  // a rebuild restarts the impulse and clears the line
        EXPECT_EQ(rebuilt.Hits(20), std::vector<int>{11});
    }
}

TEST(StreamDelay, OneSampleDelayClosesAFeedbackLoop) {
    for (int typeId : {30, 1143}) {
        SCOPED_TRACE(typeId);
        StreamSection section;
        CInstStreamBase* delay = Add(section, typeId);
        CInstStreamBase* add = Add(section, typeId == 30 ? 15 : 522);
        if (typeId == 30) section.Link(section.AddConstant(Lanes{1, 2, 3, 4}), 0, add, 1);
        else section.Link(section.AddConstant(DoubleLanes{1, 2, 3, 4}), 0, add, 1);
        section.Link(delay, 0, add, 0);
        section.Link(add, 0, delay, 0);
        section.LinkToSink(delay, 0);
        section.Build();
        for (int n = 0; n < 5; ++n) {
            section.RenderInto(1, true);
            const double lane3 = typeId == 30 ? section.OutputLanes<float>(delay)[3] : section.OutputLanes<double>(delay)[3];
            EXPECT_EQ(lane3, 4.0 * n) << n;
        }
    }
}

}  // namespace

namespace {

TEST(StreamDelay, EveryVoiceHasItsOwnLine) {
    qm::test::PolySection poly;
    // Voice note / 16 through a delay of one frame (unlinked: lag 2) into the packed end point.
    CInst* delay = poly.AddType(77);
    CInst* endPoint = poly.AddType(1173);
    poly.Link(poly.AddNoteSixteenths(), 0, delay, 0);
    poly.Link(delay, 0, endPoint, 0);
    poly.section.LinkToSink(endPoint, 0);
    delay->OnLoaded();
    poly.section.Build();
    poly.Start(1, 4);
    std::vector<Lanes> lanes = poly.section.Run(4);
    EXPECT_EQ(lanes[1][0], 0.0f);
    EXPECT_EQ(lanes[2][0], 0.25f);
    EXPECT_EQ(lanes[3][0], 0.25f);
    // A new voice in the lane hears nothing of the old voice's line.
    poly.Release(1);
    poly.section.Run(1);
    poly.Start(2, 8);
    lanes = poly.section.Run(4);
    EXPECT_EQ(lanes[0][0], 0.0f);
    EXPECT_EQ(lanes[1][0], 0.0f);
    EXPECT_EQ(lanes[2][0], 0.5f);
    // A second process (the sixth voice, 0.75) runs its own line beside the first; the packed end
    // point adds the processes lane by lane.
    for (int id = 3; id <= 5; ++id) poly.Start(id, 4);
    poly.Start(6, 12);
    EXPECT_EQ(poly.voices->GetVoices().GetActive().size(), 2u);
    lanes = poly.section.Run(4);
    EXPECT_EQ(lanes[3], (Lanes{1.25f, 0.25f, 0.25f, 0.25f}));
}

}  // namespace
