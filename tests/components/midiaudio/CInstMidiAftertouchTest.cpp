/*
 * Checks that channel aftertouch triggers the output only when the stored value changes, and that
 * key pressure leaves it alone.
 */
#include "components/midiaudio/CInstMidiAftertouch.h"

#include "support/MidiComponents.h"

namespace {

using namespace connector_types;

class MidiAftertouch : public MidiComponentTest {};

TEST_F(MidiAftertouch, AftertouchSendsOnlyChanges) {
    auto* touch = Make<CInstMidiAftertouch>(234);
    ScriptedComponent* out = Sink(*touch, 0, kInt);
    Play(*touch, 0xD0, 1, 0, 0);  // the stored 0 again
    Play(*touch, 0xD0, 1, 40, 0);
    // The stored value is shared by the channels, so 40 on channel 2 is no change.
    Play(*touch, 0xD0, 2, 40, 0);
    Play(*touch, 0xA0, 1, 50, 0);  // key pressure is not channel pressure
    EXPECT_EQ(out->triggers.size(), 1u);
    EXPECT_EQ(touch->R2L_GetInt(0, 0), 40);
    EXPECT_EQ(touch->R2L_GetFloat(0, 0), 40.0f);
}

}  // namespace
