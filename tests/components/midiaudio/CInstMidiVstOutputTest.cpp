/*
 * Checks that a note and a sysex message played into the output component reach the plug-in set on
 * the host wrapper, in the order played, and that a note played before the plug-in is set is not
 * delivered later.
 */
#include "components/midiaudio/CInstMidiVstOutput.h"

#include "support/MidiComponents.h"
#include "support/SynthDoubles.h"
#include "core/SynthHostWrapper.h"

namespace {

using namespace connector_types;

class MidiVstOutput : public MidiComponentTest {};

TEST_F(MidiVstOutput, HostOutputSendsToThePlugin) {
    FakeVstPlugin plugin;
    auto* output = Make<CInstMidiVstOutput>(331);
    Play(*output, 0x90, 1, 60, 100);  // no plug-in yet: nothing to send to
    synth.HostWrapper().SetPluginWrapper(&plugin);
    Play(*output, 0x90, 1, 60, 100);
    MidiMessage sysex = SysexMessage({0xF0, 0x01, 0xF7});
    Play(*output, sysex);
    ASSERT_EQ(plugin.sentMidi.size(), 2u);
    EXPECT_EQ(plugin.sentMidi[0], ShortMessage(0x90, 1, 60, 100));
    EXPECT_EQ(plugin.sentMidi[1], sysex);
    synth.HostWrapper().SetPluginWrapper(nullptr);
}

}  // namespace
