// Stream to float: the newest sample of a mono stream sent as a number on a trigger.
#include "core/SynthListenerRegistries.h"
#include "stream/CInstStreamToFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "catalogue/ComponentCreation.h"
#include "support/ScriptedComponent.h"
#include "support/StreamSection.h"
#include "support/TestModule.h"

using qm::test::Lanes;
using qm::test::StreamSection;

namespace {

// Links a constant to the component, puts a scripted sink behind it to count triggers, and renders
// one sample, so each test starts with a newest sample in place.
struct Rig {
    explicit Rig(const Lanes& input) {
        op = static_cast<CInstStreamToFloat*>(section.Root()->GetContents().AddComponent(
            CreateComponent(CInstStreamToFloat::kTypeId, &section.synth, section.Root(), 50, 10)));
        section.Link(section.AddConstant(input), 0, op, 0);
        sink = static_cast<ScriptedComponent*>(section.Root()->GetContents().AddComponent(
            std::make_unique<ScriptedComponent>(&section.synth, section.Root())));
        sink->AddInput(9);
        ConnectComponents(*section.Root(), *static_cast<CConnectorOut*>(op->GetOutputForLink(0)), sink->In(0));
        section.Build();
        section.Run(1);
    }
    // The section owns the components; op and sink are plain pointers into it and are valid as
    // long as it lives.
    StreamSection section;
    CInstStreamToFloat* op = nullptr;
    ScriptedComponent* sink = nullptr;
};

// Lane 0 carries the mono stream, hence 0.75 and not 9. The second trigger finds the value already
// sent and passes nothing on, but the value can still be read.
TEST(StreamToFloat, TheFirstTriggerSendsAndLaterOnesOnlyChanges) {
    Rig rig(Lanes{0.75f, 9, 9, 9});
    EXPECT_EQ(rig.op->GetNewestSample(), 0.75f);
    rig.op->L2R_TriggerId(10, 1);
    rig.op->L2R_TriggerId(11, 1);
    EXPECT_EQ(rig.sink->triggers.size(), 1u);
    EXPECT_EQ(rig.op->R2L_GetFloat(12, 0), 0.75f);
}

// NaN compares unequal to itself, so each trigger looks like a change.
TEST(StreamToFloat, ANaNSendsOnEveryTrigger) {
    Rig rig(Lanes{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0});
    for (TriggerId id : {10u, 11u, 12u}) rig.op->L2R_TriggerId(id, 1);
    EXPECT_EQ(rig.sink->triggers.size(), 3u);
    EXPECT_TRUE(std::isnan(rig.op->R2L_GetFloat(13, 0)));
}

// The value is 0 from the start, yet the first trigger sends it: a first send does not depend on
// the value having changed.
TEST(StreamToFloat, WithoutAnEngineItSendsZeroOnce) {
    TestModule module(nullptr);
    auto* op = static_cast<CInstStreamToFloat*>(module.GetContents().AddComponent(
        CreateComponent(CInstStreamToFloat::kTypeId, nullptr, &module, 0, 0)));
    auto* sink = static_cast<ScriptedComponent*>(
        module.GetContents().AddComponent(std::make_unique<ScriptedComponent>(nullptr, &module)));
    sink->AddInput(9);
    ConnectComponents(module, *static_cast<CConnectorOut*>(op->GetOutputForLink(0)), sink->In(0));
    EXPECT_EQ(op->GetCodeUnit(), nullptr);
    op->L2R_TriggerId(1, 1);
    op->L2R_TriggerId(2, 1);
    EXPECT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(op->R2L_GetFloat(3, 0), 0.0f);
}

TEST(StreamToFloat, ItIsAStreamEndPointOfItsEngineUntilStopped) {
    StreamSection section;
    auto* op = static_cast<CInstStreamToFloat*>(section.Root()->GetContents().AddComponent(
        CreateComponent(CInstStreamToFloat::kTypeId, &section.synth, section.Root(), 50, 10)));
    // Held by reference, so the later counts see the list as Stop and Start change it. Adding the
    // component to the module is enough to register it.
    const auto& endPoints = section.synth.Listeners().GetStreamEndPoints();
    // The list holds interface pointers, so the component is cast to that base before the
    // addresses are compared.
    EXPECT_EQ(std::count(endPoints.begin(), endPoints.end(), static_cast<IStreamEndPoint*>(op)), 1);
    op->Stop();
    EXPECT_EQ(std::count(endPoints.begin(), endPoints.end(), static_cast<IStreamEndPoint*>(op)), 0);
    op->Start();
    // A repeated Start must not enter the component twice.
    op->Start();
    EXPECT_EQ(std::count(endPoints.begin(), endPoints.end(), static_cast<IStreamEndPoint*>(op)), 1);
    EXPECT_TRUE(op->L2R_StreamIsActive(1, 0));
}

}  // namespace
