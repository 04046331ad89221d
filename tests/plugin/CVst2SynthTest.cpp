/*
 * Checks what a host learns from the plug-in and can change in it apart from its audio and MIDI
 * blocks: texts, programs, parameters, chunks, pins and speaker arrangements. Each test first
 * shapes the rig's settings, module or host, then creates the effect, because the instance is
 * built from what is there at that moment. After that the tests mostly go through the dispatcher
 * and the effect's function pointers, and the rig's host records what the plug-in calls back. Two
 * tests alter the archive's header bytes and install the result themselves.
 */
#include "plugin/CVst2Synth.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "core/SynthHostWrapper.h"
#include "modules/CInstAllIn.h"
#include "modules/ModuleBorderTyping.h"
#include "support/ArchiveBytes.h"
#include "support/PluginRig.h"

using namespace qm::test;
namespace build = qm::pluginbuild;

namespace {

std::string Text(AEffect* effect, VstInt32 opcode, VstInt32 index = 0) { return VstTestHost::Text(effect, opcode, index); }

// A buffer of x's: what the plug-in writes ends where the x's start again.
struct HostBuffer {
    HostBuffer() { std::memset(bytes, 'x', sizeof(bytes)); }
    // Reads up to the first zero byte, so it relies on the plug-in having ended its text. The x's
    // behind that zero show how far the plug-in wrote.
    std::string Written() const { return std::string(bytes); }
    char bytes[128];
};

TEST(CVst2Synth, WithoutPresetManagerTheHostGetsTheFallbackTexts) {
    PluginRig rig;
    AEffect* effect = rig.Create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Text(effect, effGetProgramName), "<no programs>");
    // The same kind of fallback text as for programs, cut to the eight characters a parameter name
    // may have.
    EXPECT_EQ(Text(effect, effGetParamName), "<no para");
    EXPECT_EQ(Text(effect, effGetParamDisplay), "0.0");
    void* chunk = nullptr;
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetChunk, 0, 0, &chunk), 0);
    // The pointer is still null, since there was no chunk to get. A null chunk is refused even
    // though the size says 4.
    EXPECT_EQ(VstTestHost::Dispatch(effect, effSetChunk, 0, 4, chunk), 0);
    char name[32] = {};
    // The answer is 0, for no such program, yet the fallback text is written all the same, so a
    // host that ignores the answer has something to show.
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetProgramNameIndexed, 0, 0, name), 0);
    EXPECT_STREQ(name, "<no programs>");
    EXPECT_EQ(VstTestHost::Dispatch(effect, effCanBeAutomated, 0), 0);
    EXPECT_EQ(PluginRig::Plugin(effect)->getAutomationState(), 4);
    EXPECT_EQ(effect->flags & (effFlagsCanReplacing | effFlagsProgramChunks),
              effFlagsCanReplacing | effFlagsProgramChunks);
    // Without a preset manager the host is still told of one program and one parameter, not zero.
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 1);
}

TEST(CVst2Synth, CanDoAnswersByTheHostMidiComponents) {
    // The expected answer without and with MIDI connectors: 1 for yes, -1 for no. Only the two
    // MIDI event questions depend on the connectors; the others answer the same for both rigs.
    struct Case {
        const char* text;
        int plain, withMidi;
    };
    const Case cases[] = {
        {"receiveVstEvents", 1, 1},   {"sendVstEvents", 1, 1},        {"receiveVstTimeInfo", 1, 1},
        {"receiveVstMidiEvent", -1, 1}, {"sendVstMidiEvent", -1, 1}, {"bypass", -1, -1},
        {"", -1, -1},
    };
    for (bool midi : {false, true}) {
        // A new rig for each pass, because the connectors have to be in the module before the
        // effect is created.
        PluginRig rig;
        if (midi) {
            build::AddPort(rig.Module(), build::kMidiInputPort, 2, 2, "Midi In");
            build::AddPort(rig.Module(), build::kMidiOutputPort, 30, 2, "Midi Out");
        }
        AEffect* effect = rig.Create();
        ASSERT_NE(effect, nullptr);
        for (const Case& c : cases)
            EXPECT_EQ(VstTestHost::Dispatch(effect, effCanDo, 0, 0, const_cast<char*>(c.text)),
                      midi ? c.withMidi : c.plain)
                << c.text;
        // No text at all is answered like an unknown one.
        EXPECT_EQ(VstTestHost::Dispatch(effect, effCanDo), -1);
        // A MIDI connector is wired to the host but is no audio pin.
        EXPECT_EQ(effect->numInputs, 0);
        EXPECT_EQ(effect->numOutputs, 0);
    }
}

// Three programs with two parameters. The lists hold one value for each program, so program 2
// means 1.0 for the first parameter and 0.3 for the second.
class PluginWithPrograms : public ::testing::Test {
protected:
    PluginWithPrograms() {
        manager = build::AddPresetManager(rig.Module(), {"Program with a name of thirty!", "B", "C"});
        build::AddFloatPreset(rig.Module(), *manager, "Gain parameter", {0.25f, 0.5f, 1.0f}, 1.0f, 30, 20);
        build::AddFloatPreset(rig.Module(), *manager, "Tone", {0.1f, 0.2f, 0.3f}, 2.0f, 30, 30);
    }
    // Called by the tests and not by the constructor, so that a test can still change the settings
    // the effect is created from.
    AEffect* Create() {
        AEffect* effect = rig.Create();
        EXPECT_NE(effect, nullptr);
        return effect;
    }

    PluginRig rig;
    CInstPresetManager* manager = nullptr;
};

TEST_F(PluginWithPrograms, TextsAreCutToTheBuffersTheInterfaceGivesThem) {
    // 45 characters, too long for the 32 bytes of the effect name but short enough for the 64 of
    // the product string, so the two answers differ.
    rig.settings.m_name = "An effect name that is longer than thirty-two";
    rig.settings.m_vendor = std::string(70, 'v').c_str();
    AEffect* effect = Create();
    ASSERT_EQ(effect->numPrograms, 3);
    ASSERT_EQ(effect->numParams, 2);

    HostBuffer program;
    VstTestHost::Dispatch(effect, effGetProgramName, 0, 0, program.bytes);
    EXPECT_EQ(program.Written(), "Program with a name of t");
    // 24 characters and the closing zero make 25 bytes; the x behind them must be untouched.
    EXPECT_EQ(program.bytes[24], 0);
    EXPECT_EQ(program.bytes[25], 'x');

    HostBuffer indexed;
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetProgramNameIndexed, 1, 0, indexed.bytes), 1);
    EXPECT_EQ(indexed.Written(), "B");
    // The name has one letter, yet byte 24 is zero as well: the end of the field is closed
    // whatever the length of the text.
    EXPECT_EQ(indexed.bytes[24], 0);
    // With three programs, 3 is the first index past the end. Neither it nor -1 may reach the list
    // of programs.
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetProgramNameIndexed, 3, 0, indexed.bytes), 0);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetProgramNameIndexed, -1, 0, indexed.bytes), 0);

    HostBuffer parameter;
    VstTestHost::Dispatch(effect, effGetParamName, 0, 0, parameter.bytes);
    EXPECT_EQ(parameter.Written(), "Gain par");
    // Eight characters and a zero fill bytes 0 to 8, so byte 9 is the first that must keep its x.
    EXPECT_EQ(parameter.bytes[9], 'x');

    HostBuffer name, vendor, product;
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetEffectName, 0, 0, name.bytes), 1);
    // The zero is counted within the 32 bytes here, which leaves 31 characters and byte 32
    // untouched. The vendor text follows the same rule: 63 of its 70 letters fit.
    EXPECT_EQ(name.Written().size(), 31u);
    EXPECT_EQ(name.bytes[32], 'x');
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetVendorString, 0, 0, vendor.bytes), 1);
    EXPECT_EQ(vendor.Written(), std::string(63, 'v'));
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetProductString, 0, 0, product.bytes), 1);
    EXPECT_EQ(product.Written().size(), rig.settings.m_name.GetLength() < 64 ? std::size_t(rig.settings.m_name.GetLength()) : 63u);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetVendorVersion), 7);

    VstParameterProperties properties;
    // Filled with x's so that each field checked below, the zero ones included, must really have
    // been written.
    std::memset(&properties, 'x', sizeof(properties));
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetParameterProperties, 0, 0, &properties), 1);
    EXPECT_EQ(properties.stepFloat, 0.01f);
    EXPECT_EQ(properties.smallStepFloat, 0.001f);
    EXPECT_EQ(properties.largeStepFloat, 0.01f);
    EXPECT_EQ(properties.flags, 4);
    EXPECT_EQ(properties.minInteger, 0);
    EXPECT_EQ(properties.category, 0);
    EXPECT_STREQ(properties.label, "Gain parameter");
    // The short label counts its zero within eight bytes and keeps seven characters, one fewer
    // than the parameter name above.
    EXPECT_STREQ(properties.shortLabel, "Gain pa");
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetParameterProperties, 0, 0, nullptr), 0);
}

TEST_F(PluginWithPrograms, EmptyNamesAnswerFalse) {
    // The product string is taken from this name too, so clearing it empties two of the three
    // answers.
    rig.settings.m_name = "";
    rig.settings.m_vendor = "";
    AEffect* effect = Create();
    char text[64] = {};
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetEffectName, 0, 0, text), 0);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetVendorString, 0, 0, text), 0);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetProductString, 0, 0, text), 0);
}

TEST_F(PluginWithPrograms, ProgramsParametersAndTheChunkGoToTheManager) {
    AEffect* effect = Create();
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetProgram), 0);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.25f);
    VstTestHost::Dispatch(effect, effSetProgram, 0, 2);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetProgram), 2);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 1.0f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.3f);
    // An index without a parameter reads as 0 instead of reaching past the two that exist.
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 5), 0.0f);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effCanBeAutomated, 1), 1);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effCanBeAutomated, 2), 0);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effCanBeAutomated, -1), 0);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effString2Parameter, 1, 0, const_cast<char*>("0.75")), 1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.75f);
    // Renames the current program, which is 2 by now; the zeros in the call do not select program
    // 0. The name read back below is again that of the current program.
    VstTestHost::Dispatch(effect, effSetProgramName, 0, 0, const_cast<char*>("Renamed"));
    EXPECT_EQ(Text(effect, effGetProgramName), "Renamed");

    void* data = nullptr;
    const VstIntPtr size = VstTestHost::Dispatch(effect, effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    // The data belongs to the plug-in, so it is copied before any further call is made on the
    // effect.
    const std::vector<BYTE> chunk(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    // Moves the parameter away from 0.75, so that finding 0.75 again after the chunk is set proves
    // that the chunk brought it back.
    effect->setParameter(effect, 1, 0.0f);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effSetChunk, 0, size, const_cast<BYTE*>(chunk.data())), 1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.75f);
}

TEST_F(PluginWithPrograms, SetChunkIsForwardedEvenWhenTheHeaderListsNoPrograms) {
    std::vector<BYTE> bytes = rig.Archive();
    // Field 1, the program count.
    bytes[0] = 0;
    bytes[1] = 0;
    // The altered bytes are installed directly, followed by creation through the host, so that the
    // changed header is what the instance reads.
    InstallPluginSchematic(bytes);
    AEffect* effect = rig.host.CreateWith(&CreatePluginInstance);
    ASSERT_NE(effect, nullptr);
    void* data = nullptr;
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetChunk, 0, 0, &data), 0);
    // The host entry has just refused because the header lists no programs, so the chunk is taken
    // from the manager itself, which still has them. Setting it through the host must work
    // nevertheless, while the program name stays the fallback.
    const std::int32_t size = PluginRig::Plugin(effect)->GetPresetManager()->GetChunk(&data, false);
    ASSERT_GT(size, 0);
    const std::vector<BYTE> chunk(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
    EXPECT_EQ(VstTestHost::Dispatch(effect, effSetChunk, 0, size, const_cast<BYTE*>(chunk.data())), 1);
    EXPECT_EQ(Text(effect, effGetProgramName), "<no programs>");
}

TEST_F(PluginWithPrograms, NegativeHeaderCountsReadAsNoProgramsAndNoParameters) {
    std::vector<BYTE> bytes = rig.Archive();
    // Fields 1 and 2, the program and parameter counts: -1 and -32768.
    bytes[0] = 0xFF;
    bytes[1] = 0xFF;
    // The low byte comes first: 0x00 and 0x80 make 0x8000, which is -32768 as a signed 16-bit
    // number. Read as unsigned it would promise the host 32768 parameters.
    bytes[2] = 0x00;
    bytes[3] = 0x80;
    InstallPluginSchematic(bytes);
    AEffect* effect = rig.host.CreateWith(&CreatePluginInstance);
    ASSERT_NE(effect, nullptr);
    // Negative counts end up where a schematic without a preset manager does, at one program and
    // one parameter.
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 1);
    EXPECT_EQ(Text(effect, effGetProgramName), "<no programs>");
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetProgram), 0);
    void* data = nullptr;
    EXPECT_EQ(VstTestHost::Dispatch(effect, effGetChunk, 0, 0, &data), 0);
}

TEST_F(PluginWithPrograms, HostValuesAreClampedToTheUnitRangeAndANaNIsIgnored) {
    // Covers values beyond both ends, both infinities, a NaN and one value in range that must pass
    // unchanged.
    struct Case {
        float value;
        float expected;
    };
    const Case cases[] = {
        {2.0f, 1.0f},
        {-0.5f, 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.25f},
        {0.625f, 0.625f},
    };
    AEffect* effect = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case starts from 0.25. For the NaN that is also the expected result, as it must
        // leave the value standing, and no other case can pass on what the one before it left
        // behind.
        effect->setParameter(effect, 0, 0.25f);
        effect->setParameter(effect, 0, c.value);
        EXPECT_EQ(effect->getParameter(effect, 0), c.expected);
    }
    // The text form goes the same way.
    EXPECT_EQ(VstTestHost::Dispatch(effect, effString2Parameter, 1, 0, const_cast<char*>("5")), 1);
    EXPECT_EQ(effect->getParameter(effect, 1), 1.0f);
}

TEST_F(PluginWithPrograms, TheParameterGuardStopsEchoesInBothDirections) {
    AEffect* effect = Create();
    CVst2Synth* plugin = PluginRig::Plugin(effect);
    effect->setParameter(effect, 0, 0.6f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.6f);
    // The host set this value itself, so it must not hear of it again as automation.
    EXPECT_TRUE(rig.host.automation.empty());

    // A change made inside the schematic: the host hears it once, the schematic not again.
    plugin->GetSynth()->HostWrapper().AutomateHostParameter(0, 0.9f);
    EXPECT_EQ(rig.host.automation, (std::vector<std::pair<VstInt32, float>>{{0, 0.9f}}));
    // Still the 0.6 the host set: telling the host about 0.9 must not come back as a write to the
    // parameter.
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.6f);

    // True opens an edit gesture at the host and false closes it, each reported once and with the
    // parameter's index.
    plugin->GetSynth()->HostWrapper().HostParameterEdit(1, true);
    plugin->GetSynth()->HostWrapper().HostParameterEdit(1, false);
    EXPECT_EQ(rig.host.beginEdits, std::vector<VstInt32>{1});
    EXPECT_EQ(rig.host.endEdits, std::vector<VstInt32>{1});
}

// --- Pins

TEST(CVst2Synth, PinsAreTheAudioConnectorsOfTheTopModule) {
    struct Case {
        int inputs, outputs;
        // The flags go by the number of pins on a side: 1 where there is a single pin, 3 where
        // there are two. The second case swaps the counts, so both values are seen on inputs and
        // on outputs.
        VstInt32 inputFlags, outputFlags;
    };
    for (const Case& c : {Case{1, 2, 1, 3}, Case{2, 1, 3, 1}}) {
        PluginRig rig;
        for (int i = 0; i < c.inputs; ++i)
            build::AddPort(rig.Module(), build::kMonoInputPort, 2, 2 + 6 * i, ("In " + std::to_string(i)).c_str());
        for (int i = 0; i < c.outputs; ++i)
            build::AddPort(rig.Module(), build::kMonoOutputPort, 40, 2 + 6 * i, ("Out " + std::to_string(i)).c_str());
        AEffect* effect = rig.Create();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->numInputs, c.inputs);
        EXPECT_EQ(effect->numOutputs, c.outputs);
        VstPinProperties pin{};
        ASSERT_EQ(VstTestHost::Dispatch(effect, effGetInputProperties, 0, 0, &pin), 1);
        EXPECT_EQ(pin.flags, c.inputFlags);
        EXPECT_STREQ(pin.label, "In 0");
        // Asks for the last output, which in the first case is the second pin of a pair; it
        // carries the flags 3 just like the first pin of the input pair in the other case.
        ASSERT_EQ(VstTestHost::Dispatch(effect, effGetOutputProperties, c.outputs - 1, 0, &pin), 1);
        EXPECT_EQ(pin.flags, c.outputFlags);
        EXPECT_EQ(std::string(pin.label), "Out " + std::to_string(c.outputs - 1));
        // An index equal to the count is already outside, as is a negative one.
        EXPECT_EQ(VstTestHost::Dispatch(effect, effGetInputProperties, c.inputs, 0, &pin), 0);
        EXPECT_EQ(VstTestHost::Dispatch(effect, effGetOutputProperties, -1, 0, &pin), 0);
    }
}

TEST(CVst2Synth, AStreamConnectorBecomesAMonoAudioPin) {
    PluginRig rig;
    auto* port = static_cast<CInstAllIn*>(build::AddPort(rig.Module(), build::kGenericInputPort, 2, 2, "Stream"));
    build::LoadRecord(*port, [](CArchive& ar) { ar << std::int32_t{39} << BYTE{3} << CString("Stream"); });
    // The loaded record changes the connector's type, so the module's inputs are built anew to
    // show it.
    RebuildModuleInputs(rig.Module());
    // Makes sure that the type really is 39 before creation; otherwise the 6 found at the end
    // would say nothing about a conversion.
    ASSERT_EQ(rig.Module().GetInputForLink(0)->GetType(), 39);
    AEffect* effect = rig.Create();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->numInputs, 1);
    EXPECT_EQ(PluginRig::Plugin(effect)->GetTopModule()->GetInputForLink(0)->GetType(), 6);
}

TEST(CVst2Synth, SpeakerArrangementsAreTakenOnlyFromThatOneHost) {
    for (const char* product : {"Test Host", "WaveLab Pro 11"}) {
        PluginRig rig;
        // Set before the effect is created, as the product name decides whether arrangements are
        // taken.
        rig.host.product = product;
        for (int i = 0; i < 4; ++i) {
            build::AddPort(rig.Module(), build::kMonoInputPort, 2, 2 + 6 * i, "In");
            build::AddPort(rig.Module(), build::kMonoOutputPort, 40, 2 + 6 * i, "Out");
        }
        AEffect* effect = rig.Create();
        ASSERT_NE(effect, nullptr);
        VstSpeakerArrangement in{}, out{}, five{};
        in.numChannels = out.numChannels = 2;
        // Five channels are more than the four connectors of a side, so this arrangement is
        // refused by either host.
        five.numChannels = 5;
        const bool wavelab = std::string(product).find("WaveLab") != std::string::npos;
        EXPECT_EQ(VstTestHost::Dispatch(effect, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&five), &out), 0);
        // A null input arrangement is refused too. Both refusals come before the valid request,
        // and the single pin change counted below shows that they changed nothing.
        EXPECT_EQ(VstTestHost::Dispatch(effect, effSetSpeakerArrangement, 0, 0, &out), 0);
        EXPECT_EQ(VstTestHost::Dispatch(effect, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out),
                  wavelab ? 1 : 0);
        // A taken arrangement of 2 and 2 brings the four pins on each side down to two and is
        // reported to the host once. Otherwise all four stay.
        EXPECT_EQ(effect->numInputs, wavelab ? 2 : 4);
        EXPECT_EQ(effect->numOutputs, wavelab ? 2 : 4);
        EXPECT_EQ(rig.host.ioChanges, wavelab ? 1 : 0);
        VstSpeakerArrangement* gotIn = nullptr;
        VstSpeakerArrangement* gotOut = nullptr;
        EXPECT_EQ(VstTestHost::Dispatch(effect, effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&gotIn), &gotOut),
                  wavelab ? 1 : 0);
        // The plug-in hands out a pointer to its arrangement only after it has taken one; on
        // refusal the host's pointer stays null.
        EXPECT_EQ(gotIn != nullptr, wavelab);
        if (wavelab) {
            // Writes stay inside the two buffers the host now passes.
            rig.host.ProcessReplacing(effect, 64);
            EXPECT_EQ(rig.host.outputs.size(), 2u);
        }
    }
}

TEST(CVst2Synth, HostInformationReachesTheProcessAndAHostWithoutVersionGetsNothing) {
    PluginRig rig;
    rig.host.product = "Product X";
    rig.host.vendor = "Vendor Y";
    rig.host.vendorVersion = 42;
    ASSERT_NE(rig.Create(), nullptr);
    // These are globals of the process, filled while the instance is created, so they can be read
    // without going through the effect.
    EXPECT_EQ(HostProductName, CString("Product X"));
    EXPECT_EQ(HostVendorName, CString("Vendor Y"));
    EXPECT_EQ(HostVendorVersion, 42);

    rig.host.version = 0;
    // Installed again so that the null result can only come from the host's version 0 and not from
    // a schematic that is no longer there.
    InstallPluginSchematic(rig.Archive());
    EXPECT_EQ(rig.host.CreateWith(&CreatePluginInstance), nullptr);
    // Without a host callback there is nobody to ask for a version, and creation ends in null as
    // well.
    EXPECT_EQ(CreatePluginInstance(nullptr), nullptr);
}

}  // namespace
