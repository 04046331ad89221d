/*
 * Checks the envelope primitive, type 481, from its compiled stage output to its hold on a voice.
 * The first tests run it alone in a stream section and read its lanes, its record and its reaction
 * to triggers. The later ones put it behind a voice source, where a rebuild collects its record
 * and the voices then use the recorded offsets to find the stage inside each voice's data. The
 * last one checks that the required flag survives loading in a plug-in. Links to input 1 have to
 * exist before OnLoaded, which reads them into the record.
 */
#include "stream/CInstStreamEnvelope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "catalogue/ComponentCreation.h"
#include "catalogue/ConnectorTypes.h"
#include "core/CConnectorIn.h"
#include "stream/CInstVoicesToPoly.h"
#include "streamcode/CPolySoundProcess.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/IPolyStreamEndPoint.h"
#include "streamcode/IVoices.h"
#include "support/AddedConnectors.h"
#include "support/PolySection.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

// The section's contents own the component; the returned pointer is only for linking and
// inspection.
CInstStreamEnvelope* AddEnvelope(StreamSection& section) {
    return static_cast<CInstStreamEnvelope*>(
        section.Root()->GetContents().AddComponent(CreateComponent(481, &section.synth, section.Root(), 50, 10)));
}

// The stage is 1 on the first sample and 3 from then on, or 5 in lanes whose input 0 is true. Even
// a true input does not skip the 1, so a start can be seen for one sample.
TEST(StreamEnvelope, StartedThenRunningAndEndedByInputZero) {
    StreamSection section;
    CInstStreamEnvelope* idle = AddEnvelope(section);
    CInstStreamEnvelope* ended = AddEnvelope(section);
    float t;
    // Stream booleans are masks with all bits set. As a float that pattern is a NaN, so it is
    // copied in as bytes. Only lanes 0 and 2 get it, which shows that each lane ends on its own.
    const std::uint32_t allBits = 0xFFFFFFFF;
    std::memcpy(&t, &allBits, 4);
    section.Link(section.AddConstant(Lanes{t, 0, t, 0}), 0, ended, 0);
    section.LinkToSink(idle, 0);
    section.Link(ended, 0, section.sink, 0);
    section.Build();
    const auto idleSeries = section.OutputSeries<float>(idle, 3);
    EXPECT_EQ(idleSeries[0], (Lanes{1, 1, 1, 1}));
    EXPECT_EQ(idleSeries[1], (Lanes{3, 3, 3, 3}));
    EXPECT_EQ(idleSeries[2], (Lanes{3, 3, 3, 3}));
    // Building again restarts both envelopes, so the second series begins at 1 and not where the
    // first one stopped.
    section.Build();
    const auto endedSeries = section.OutputSeries<float>(ended, 3);
    EXPECT_EQ(endedSeries[0], (Lanes{1, 1, 1, 1}));
    EXPECT_EQ(endedSeries[1], (Lanes{5, 3, 5, 3}));
    EXPECT_EQ(endedSeries[2], (Lanes{5, 3, 5, 3}));
    EXPECT_EQ(section.OutputLanes<std::int32_t>(ended, 1), (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

TEST(StreamEnvelope, RecordHoldsTheOffsetsOfStageAndFastRelease) {
    StreamSection section;
    CInstStreamEnvelope* envelope = AddEnvelope(section);
    ASSERT_NE(envelope->GetEnvelopeRecord(), nullptr);
    // Until a build has placed the variables, -1 marks the offset as not yet known.
    EXPECT_EQ(envelope->GetEnvelopeRecord()->stageOffset, -1);
    section.LinkToSink(envelope, 0);
    section.Build();
    const EnvelopeVoiceRecord& record = *envelope->GetEnvelopeRecord();
    EXPECT_EQ(record.stageOffset, envelope->GetCodeUnit()->FindVariable("stage")->GetDataOffset());
    EXPECT_EQ(record.fastReleaseOffset, envelope->GetCodeUnit()->FindVariable("fastRelease")->GetDataOffset());
    EXPECT_GE(record.stageOffset, 0x3140);
}

// The flag is a stored copy of input 1 and is not read live. It is taken in OnLoaded and again
// when a trigger arrives at input 1.
TEST(StreamEnvelope, RequiredFollowsInputOne) {
    StreamSection section;
    CInstStreamEnvelope* envelope = AddEnvelope(section);
    auto* source = section.Add<ScriptedComponent>();
    source->AddOutput(15);
    ConnectComponents(*section.Root(), source->Out(0), *static_cast<CConnectorIn*>(envelope->GetInputConnector(1)));
    source->boolValue = true;
    envelope->OnLoaded();
    EXPECT_TRUE(envelope->GetEnvelopeRecord()->required);
    source->boolValue = false;
    // The source is already false, but a trigger at input 0 does not read input 1 again, so the
    // stored flag stays true.
    envelope->L2R_TriggerId(envelope->NextTriggerId(), 0);
    EXPECT_TRUE(envelope->GetEnvelopeRecord()->required);
    envelope->L2R_TriggerId(envelope->NextTriggerId(), 1);
    EXPECT_FALSE(envelope->GetEnvelopeRecord()->required);
}

// The same sound initialisation call serves plain and poly sections. Only a context with collect
// set receives the envelope's record and variables.
TEST(StreamEnvelope, JoinsAPolySectionOnlyWhileItCollects) {
    StreamSection section;
    CInstStreamEnvelope* envelope = AddEnvelope(section);
    PolySectionContext context;
    envelope->R2L_InitSound(1, &context, 0);
    EXPECT_TRUE(context.envelopes.empty());
    EXPECT_TRUE(context.variables.empty());
    context.collect = true;
    envelope->R2L_InitSound(2, &context, 0);
    // Repeating the call with the same pass id must add nothing. The record is expected once, and
    // comparing the number of variables with the set of their names shows that none was listed
    // twice.
    envelope->R2L_InitSound(2, &context, 0);
    EXPECT_EQ(context.envelopes, std::vector<EnvelopeVoiceRecord*>{envelope->GetEnvelopeRecord()});
    std::set<std::string> names;
    for (CVar* variable : context.variables) names.insert(variable->GetName().GetString());
    EXPECT_EQ(names, (std::set<std::string>{"stage", "stageOn", "stageExecute", "two", "five", "fastRelease", "out0",
                                            "out1"}));
    EXPECT_EQ(context.variables.size(), names.size());
}

// A poly end point that reaches back into the section through its one stream input, as the
// section's real end points do.
class ForwardingEndPoint : public AddedConnectors<CInst>, public IPolyStreamEndPoint {
public:
    ForwardingEndPoint(CSynth* synth, CInstCustom* parent) : AddedConnectors<CInst>(14, synth, parent, 100, 10) { AddIn(39); }
    // The walk to the right stops here: the end point enters itself in the set, and the poly
    // section then works back through it with the three calls below.
    void L2R_GetPolyStreamEndPoints(TriggerId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) override {
        endPoints.insert(this);
    }
    // This call and the two after it keep the pass id they were given, so everything upstream sees
    // one and the same pass.
    void AllocateOffsets(TriggerId passId, int* offset) override { InputAt(0)->R2L_AllocateOffsets(passId, offset); }
    void InitSound(TriggerId passId, PolySectionContext* context) override { InputAt(0)->R2L_InitSound(passId, context); }
    void Compile(TriggerId passId, int stage, char* code, int* writePosition) override {
        InputAt(0)->R2L_Compile(passId, stage, code, writePosition);
    }
};

// Keeps the ids of ended voices in order, so a test can tell both whether and how often a voice
// was reported.
class EndedVoices : public IVoices {
public:
    void OnVoiceEnded(int voiceId) override { ended.push_back(voiceId); }
    std::vector<int> ended;
};

// Follows one voice through release by hand. A required envelope keeps the voice alive while its
// stage is below 4.5: the block end at stage 4 keeps it, and the one at stage 5 ends it and
// reports id 7.
TEST(StreamEnvelope, ARequiredEnvelopeHoldsAReleasedVoiceUntilItsStageReachesFourAndAHalf) {
    qm::test::ScopedRunMode mode{2};
    EndedVoices listener;
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* voices = static_cast<CInstVoicesToPoly*>(root->GetContents().AddComponent(CreateComponent(610, &synth, root, 10, 10)));
    auto* envelope = static_cast<CInstStreamEnvelope*>(root->GetContents().AddComponent(CreateComponent(481, &synth, root, 50, 10)));
    auto* endPoint = static_cast<ForwardingEndPoint*>(root->GetContents().AddComponent(std::make_unique<ForwardingEndPoint>(&synth, root)));
    auto* required = static_cast<ScriptedComponent*>(root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
    required->AddOutput(15);
    required->boolValue = true;
    root->LinkPins(voices, envelope, 0, 0);
    ConnectComponents(*root, required->Out(0), *static_cast<CConnectorIn*>(envelope->GetInputConnector(1)));
    root->LinkPins(envelope, endPoint, 0, 0);
    // Comes after input 1 is linked, because this is where the required flag is read; the rebuild
    // then collects the record.
    envelope->OnLoaded();
    voices->RebuildPolySection(77);
    ASSERT_EQ(voices->GetVoices().GetEnvelopes(), std::vector<EnvelopeVoiceRecord*>{envelope->GetEnvelopeRecord()});
    // Valid only after the rebuild, which fills in the offset used below to reach the stage in the
    // voice's own data.
    const std::int32_t stageOffset = envelope->GetEnvelopeRecord()->stageOffset;
    voices->L2R_VoiceNew(1, 7, 60, 100, 0, &listener, 0);
    std::uint8_t* area = voices->GetVoices().GetActive().at(0)->GetData();
    auto stage = [&] {
        float value;
        // The voice's data is a plain byte area, so the float is copied out and not read through a
        // cast pointer.
        std::memcpy(&value, area + stageOffset, 4);
        return value;
    };
    EXPECT_EQ(stage(), 1.0f);
    // No poly code runs here, so the note is still at its start: the release leaves exactly 1 and the
    // end of the block lifts it to 4.
    voices->L2R_VoiceRelease(1, 7, 0, 0, 0, 0);
    EXPECT_EQ(stage(), 1.0f);
    qm::test::RetireAtBlockEnd(*voices);
    EXPECT_TRUE(listener.ended.empty());
    EXPECT_EQ(stage(), 4.0f);
    const float ended = 5.0f;
    // Stands in for the poly code, which would write 5 into the stage once the envelope has ended.
    std::memcpy(area + stageOffset, &ended, 4);
    qm::test::RetireAtBlockEnd(*voices);
    EXPECT_EQ(listener.ended, std::vector<int>{7});
}

}  // namespace

namespace {

TEST(StreamEnvelope, RunsPerVoiceBehindARealEndPoint) {
    qm::test::PolySection poly;
    auto* envelope = static_cast<CInstStreamEnvelope*>(poly.AddType(481));
    CInst* endPoint = poly.AddType(1173);
    poly.Link(poly.voices, 1, envelope, 0);  // joins the voices; note bits make in0 true
    poly.Link(envelope, 0, endPoint, 0);
    poly.section.LinkToSink(endPoint, 0);
    poly.section.Build();
    // The build alone is enough for the envelope to join the voices, as it lies between the voice
    // source and the end point.
    ASSERT_EQ(poly.voices->GetVoices().GetEnvelopes(), std::vector<EnvelopeVoiceRecord*>{envelope->GetEnvelopeRecord()});
    poly.Start(1, 60);
    const std::vector<Lanes> lanes = poly.section.Run(3);
    // 1 on the voice's first sample, then ended by its (true) note input.
    EXPECT_EQ(lanes[0][0], 1.0f);
    EXPECT_EQ(lanes[1][0], 5.0f);
    EXPECT_EQ(lanes[2][0], 5.0f);
}

}  // namespace

#include "support/PluginRig.h"

namespace {

// A schematic read from its archive links input 1 after the envelope is made; the envelope reads
// it once the whole schematic is there, so a required envelope stays required in a plug-in.
TEST(StreamEnvelope, RequiredIsReadOnceASchematicHasLoaded) {
    namespace build = qm::pluginbuild;
    qm::test::PluginRig rig;
    CInst* envelope = build::AddComponent(rig.Module(), 481, 20, 4);
    // The number 1 counts as true at input 1, so the envelope is a required one.
    rig.Module().LinkPins(build::AddNumberSource(rig.Module(), 1.0f, 10, 4), envelope, 0, 1);
    AEffect* effect = rig.Create();
    ASSERT_NE(effect, nullptr);
    CInstCustom* loaded = nullptr;
    // The plug-in has its own engine, so the envelope must be looked up there, inside the module
    // of type 1, and not in the rig's module where it was put together.
    for (const auto& component : qm::test::PluginRig::Plugin(effect)->GetSynth()->GetRootModule()->GetContents().GetComponents())
        if (component->GetTypeId() == 1) loaded = static_cast<CInstCustom*>(component.get());
    ASSERT_NE(loaded, nullptr);
    int envelopes = 0;
    for (const auto& component : loaded->GetContents().GetComponents()) {
        if (component->GetTypeId() != 481) continue;
        ++envelopes;
        auto* record = static_cast<CInstStreamEnvelope*>(component.get())->GetEnvelopeRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->required);
    }
    // Without this count the test would also pass if the loaded module held no envelope at all.
    EXPECT_EQ(envelopes, 1);
}

}  // namespace
