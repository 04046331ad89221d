/*
 * Tests a component that follows one controller number, pulled from input 1 on a trigger or after
 * loading. Output 0 triggers when the controller's value changes, output 1 whenever a matching
 * message arrives.
 */
#include "components/midiaudio/CInstMidiCC.h"

#include "core/ProcessGlobals.h"
#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

class MidiCC : public MidiComponentTest {};

TEST_F(MidiCC, ControllerValueSendsOnChangeAndReceivedEveryTime) {
    auto* cc = Make<CInstMidiCC>(166);
    ScriptedComponent* number = Source(*cc, 1, kInt);
    ScriptedComponent* value = Sink(*cc, 0, kInt);
    ScriptedComponent* received = Sink(*cc, 1, kTrigger);
    number->intValue = 7;
    cc->L2R_TriggerId(cc->NextTriggerId(), 1);

    bool flagDuringTrigger = false;
    // The flag is sampled inside the handler because it is set only while the message is being
    // handled.
    received->onTrigger = [&](TriggerId, WORD) { flagDuringTrigger = ExternalEventInProgress; };
    ASSERT_FALSE(ExternalEventInProgress);
    Play(*cc, 0xB0, 1, 7, 100);
    Play(*cc, 0xB0, 1, 7, 100);
    Play(*cc, 0xB0, 1, 8, 50);   // another controller
    Play(*cc, 0x90, 1, 7, 100);  // not a controller
    // The same value 100 arrives twice: one change, but two receipts.
    EXPECT_EQ(value->triggers.size(), 1u);
    EXPECT_EQ(received->triggers.size(), 2u);
    EXPECT_EQ(cc->R2L_GetInt(0, 0), 100);
    EXPECT_TRUE(flagDuringTrigger);
    EXPECT_FALSE(ExternalEventInProgress) << "restored";
}

TEST_F(MidiCC, ControllerNumberIsReadAfterLoad) {
    auto* cc = Make<CInstMidiCC>(166);
    Source(*cc, 1, kInt)->intValue = 11;
    ScriptedComponent* received = Sink(*cc, 1, kTrigger);
    cc->OnLoaded();
    Play(*cc, 0xB0, 1, 11, 1);
    EXPECT_EQ(received->triggers.size(), 1u);
}

}  // namespace
