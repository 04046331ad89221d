// The trigger blocker and the trigger switch: pulls pass through to input 0, triggers stop or
// pass by the Boolean.
#include "components/generic/CInstAllPassThrough.h"

#include <gtest/gtest.h>

#include "components/generic/CInstAllTriggerBlocker.h"
#include "components/generic/CInstAllTriggerSwitch.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/GenericComponents.h"

using namespace connector_types;

namespace {

using PassThrough = GenericComponentTest;

// The gate acts on triggers alone. An unlinked Boolean counts as closed, so trigger 40 stops, yet
// the pull still fetches 2.5 from input 0.
TEST_F(PassThrough, TriggerSwitchWithItsBooleanUnlinkedPassesNoTriggerButPassesPulls) {
    auto* gate = Make<CInstAllTriggerSwitch>(1060);
    ScriptedComponent* value = Source(*gate, 0, kFloat);
    ScriptedComponent* sink = Sink(*gate, 0, kFloat);
    sink->triggers.clear();
    value->floatValue = 2.5f;
    gate->L2R_TriggerId(40, 0);
    EXPECT_TRUE(sink->triggers.empty());
    EXPECT_EQ(gate->R2L_GetFloat(41, 0), 2.5f);

    ScriptedComponent* open = Source(*gate, 1, kBoolean);
    open->boolValue = true;
    gate->L2R_TriggerId(42, 0);
    gate->L2R_TriggerId(43, 1);
    // The sink has not been cleared since the first part, so a count of 1 also shows that linking
    // the Boolean sent nothing on. Trigger 43 arrived at the Boolean's own input and stays there,
    // although the gate is open.
    ASSERT_EQ(sink->triggers.size(), 1u) << "only input 0's triggers go on";
    EXPECT_EQ(sink->triggers[0].id, 42u) << "with the id that arrived";
}

TEST_F(PassThrough, BlockerTypedIntAnswersAFloatPullWithZeroAndStopsTriggers) {
    auto* blocker = Make<CInstAllTriggerBlocker>(562);
    EXPECT_EQ(blocker->GetTypeId(), 1056);
    ScriptedComponent* value = Source(*blocker, 0, kInt);
    ScriptedComponent* sink = Sink(*blocker, 0, kInt);
    sink->triggers.clear();
    value->intValue = 7;
    // The source could answer 3.0 to a Float pull. The 0 expected below shows that the blocker
    // neither asks for it nor converts the Int 7 when the getter does not match its type.
    value->floatValue = 3.0f;
    EXPECT_EQ(blocker->R2L_GetInt(1, 0), 7);
    EXPECT_EQ(blocker->R2L_GetFloat(2, 0), 0.0f);
    blocker->L2R_TriggerId(3, 0);
    EXPECT_TRUE(sink->triggers.empty());
}

TEST_F(PassThrough, DrawingValuesAreTheSourcesOwnAtTheCallersScale) {
    auto* blocker = Make<CInstAllTriggerBlocker>(1056);
    ScriptedComponent* value = Source(*blocker, 0, kPen);
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 1.0f);
    value->penValue = &pen;
    // The address must be the source's own: the blocker makes no copy, so the object has to
    // outlive its use by the caller. The zoom of 6 has to reach the source unchanged.
    EXPECT_EQ(blocker->R2L_GetPen(1, 6.0f, 0), &pen);
    EXPECT_EQ(value->lastZoom, 6.0f);
    EXPECT_EQ(blocker->R2L_GetBitmap(2, 0), nullptr) << "the output is no Bitmap";

    // A second blocker, because the first has taken the type Pen from its link.
    auto* bitmaps = Make<CInstAllTriggerBlocker>(1056);
    ScriptedComponent* source = Source(*bitmaps, 0, kBitmap);
    Gdiplus::Bitmap bitmap(2, 2);
    source->bitmapValue = &bitmap;
    EXPECT_EQ(bitmaps->R2L_GetBitmap(3, 0), &bitmap);
}

}  // namespace
