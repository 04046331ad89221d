// The two LabJack components over the fake UD driver: connecting and reconnecting, the line and
// timer texts and the connector types they leave, the pulls, the poll that sends only changes,
// and the line decorations drawn at zoom 8.
#include "components/io/devices/CInstLabJack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/PrimitiveSymbolData.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/ResourceTable.h"
#include "support/FakeLabJackUd.h"
#include "support/ScriptedComponent.h"

using namespace qm::test;
namespace ct = connector_types;

namespace {

// Puts a LabJack component between a scripted source and a recording sink. Source output i has the
// type of component input i and is linked on request, while each component output i is linked to
// sink input i. The indexes in the value maps and in Sent() are therefore the component's own
// connector numbers.
template <class Component>
class LabJackRig {
public:
    // An input that is not linked can still be triggered, but then the component cannot pull a
    // value from the maps for it. That is why tests name the inputs whose values matter.
    explicit LabJackRig(std::initializer_list<WORD> linkedInputs = {}) {
        CInstCustom* root = synth.GetRootModule();
        component = static_cast<Component*>(root->GetContents().AddComponent(
            std::make_unique<Component>(Component::kTypeId, &synth, root, 0, 0)));
        source = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        sink = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        // The types are copied before any line or timer text has been applied, so they are the
        // ones the model starts with.
        for (std::size_t i = 0; i < component->GetInputCount(); ++i)
            source->AddOutput(Input(static_cast<WORD>(i)).GetType());
        // The texts and numbers of the configurations always come from the source.
        for (WORD input : {2, 4, 5, 6}) Link(input);
        for (WORD input : linkedInputs) Link(input);
        for (std::size_t i = 0; i < component->GetOutputCount(); ++i) {
            auto* output = static_cast<CConnectorOut*>(component->GetOutputForLink(static_cast<std::int16_t>(i)));
            sink->AddInput(output->GetType());
            ConnectComponents(*root, *output, sink->In(static_cast<int>(i)));
        }
        // Reading a map with a missing key adds an empty text, zero or false, so a test sets only
        // the values it needs. The lambdas hold this pointer, which ties them to the rig's
        // address.
        source->onGetString = [this](TriggerId, WORD index) { return strings[index]; };
        source->onGetInt = [this](TriggerId, WORD index) { return ints[index]; };
        source->onGetBoolean = [this](TriggerId, WORD index) { return bools[index]; };
        source->onGetFloat = [this](TriggerId, WORD index) { return floats[index]; };
    }

    CConnectorIn& Input(WORD input) {
        return *static_cast<CConnectorIn*>(component->GetInputForLink(static_cast<std::int16_t>(input)));
    }
    CConnectorOut& Output(WORD output) {
        return *static_cast<CConnectorOut*>(component->GetOutputForLink(static_cast<std::int16_t>(output)));
    }
    void Link(WORD input) { ConnectComponents(*synth.GetRootModule(), source->Out(input), Input(input)); }
    void Trigger(WORD input) { component->L2R_TriggerId(component->NextTriggerId(), input); }
    // Connected, the log and the sink cleared.
    void Connect() {
        Trigger(0);
        EXPECT_TRUE(component->IsConnected());
        Clear();
    }
    void Clear() {
        // Empties the call log but leaves the values set in the fake: the timer test sets its
        // counts before a Clear() and reads them afterwards.
        driver.fake.Reset();
        sink->triggers.clear();
    }
    void Lines(const char* text) {
        // The text must be set before the trigger, because the trigger makes the component pull
        // it.
        strings[2] = CString(text);
        Trigger(3);
    }
    // Sets all three values on each call, so counters or a pin offset from an earlier call cannot
    // carry over.
    void Timers(const char* text, std::int32_t counters = 0, std::int32_t pinOffset = 4) {
        strings[5] = CString(text);
        ints[6] = counters;
        ints[4] = pinOffset;
        Trigger(7);
    }
    std::string Log() const { return driver.fake.Calls(); }
    // The output numbers in the order in which they fired, so a comparison checks the order as
    // well as the choice.
    std::vector<WORD> Sent() const {
        std::vector<WORD> sent;
        for (const auto& push : sink->triggers) sent.push_back(push.index);
        return sent;
    }
    float Float(WORD output) { return component->R2L_GetFloat(0, output); }
    std::int32_t Int(WORD output) { return component->R2L_GetInt(0, output); }
    bool Bool(WORD output) { return component->R2L_GetBoolean(0, output); }

    // Declared first so that the fake driver is in place before the component is built and goes
    // only after the component has gone.
    LabJackDriverScope driver;
    CSynth synth;
    Component* component = nullptr;
    ScriptedComponent* source = nullptr;
    ScriptedComponent* sink = nullptr;
    std::map<WORD, CString> strings;
    std::map<WORD, std::int32_t> ints;
    std::map<WORD, bool> bools;
    std::map<WORD, float> floats;
};

using FixedRig = LabJackRig<CInstLabJack>;
using LinesRig = LabJackRig<CInstLabJackLV>;

}  // namespace

TEST(LabJack, TheTwoModelsConnectorsAndChannels) {
    FixedRig fixed;
    LinesRig lines;
    EXPECT_EQ(fixed.component->GetInputCount(), 27u);
    EXPECT_EQ(lines.component->GetInputCount(), 31u);
    EXPECT_EQ(fixed.component->GetOutputCount(), 22u);
    EXPECT_EQ(lines.component->GetOutputCount(), 22u);
    // In the fixed model the input is the channel plus 7, so 11 is channel 4 and 26 is channel 19.
    // The other model also has inputs for channels 0 to 3 and adds 11, which accounts for its four
    // extra inputs.
    EXPECT_EQ(fixed.component->ChannelOfInput(11), 4);
    EXPECT_EQ(fixed.component->ChannelOfInput(26), 19);
    EXPECT_EQ(lines.component->ChannelOfInput(11), 0);
    EXPECT_EQ(lines.component->ChannelOfInput(30), 19);
    // Input 10 sets an analog output and belongs to no line, which gives -1.
    EXPECT_EQ(fixed.component->ChannelOfInput(10), -1);
    // The mask 15 is bits 0 to 3, the four lines that are analog from the start in the fixed
    // model.
    EXPECT_EQ(fixed.component->GetDevice().GetAnalogMask(), 15u);
    EXPECT_EQ(lines.component->GetDevice().GetAnalogMask(), 0u);
}

TEST(LabJack, ConnectingOpensAndReappliesTheDacsAndDigitalOutputsOnly) {
    FixedRig rig({1, 9, 10, 12, 13});
    rig.strings[1] = CString("320012345");
    // Above the range of the output: the log shows it limited to 5, while 1.25 goes out unchanged.
    rig.floats[9] = 7.5f;
    rig.floats[10] = 1.25f;
    rig.bools[12] = true;  // channel 5
    rig.bools[13] = true;  // channel 6
    const TriggerId id = rig.component->NextTriggerId();
    rig.component->L2R_TriggerId(id, 0);
    EXPECT_EQ(rig.Log(), "OpenLabJack(3,1,\"320012345\",0)\nePut(1,2017,0,0,0)\neDAC(1,0,5,0,0,0)\neDAC(1,1,1.25,0,0,0)\n")
        << "grey line inputs are no digital outputs";
    ASSERT_EQ(rig.Sent(), (std::vector<WORD>{0}));
    EXPECT_TRUE(rig.Bool(0));
    // Turns channel 5 into a digital output, so the next connect has one line to restore. Channel
    // 6 stays an input, and its true value is not written then.
    rig.Lines("DO5,AN4-SP");
    rig.Timers("1,1,PWM8,7");
    rig.component->Stop();
    EXPECT_FALSE(rig.component->IsConnected());
    rig.Clear();
    rig.Trigger(0);
    // Only the eDO call is new compared with the first connect. Neither a mask nor a timer
    // configuration is sent, although both were applied before the stop.
    EXPECT_EQ(rig.Log(), "OpenLabJack(3,1,\"320012345\",0)\nePut(1,2017,0,0,0)\neDAC(1,0,5,0,0,0)\neDAC(1,1,1.25,0,0,0)\n"
                         "eDO(1,5,1)\n")
        << "the line and timer configurations need their triggers again";
    rig.Clear();
    rig.Trigger(0);
    EXPECT_EQ(rig.Log(), "") << "already open";
}

TEST(LabJack, AFailedOpenStaysDisconnectedAndInputsAreIgnored) {
    FixedRig rig({9});
    // Makes the open call return an error, so the component has to stay disconnected with a driver
    // that is present.
    rig.driver.fake.Script("OpenLabJack", 1);
    rig.Trigger(0);
    EXPECT_FALSE(rig.component->IsConnected());
    EXPECT_TRUE(rig.Sent().empty());
    rig.driver.fake.Reset();
    // Covers the line and timer triggers, the input for resets, both analog outputs and a line
    // input. None of them may reach the driver while disconnected, and neither may the tick.
    for (WORD input : {3, 7, 8, 9, 10, 11}) rig.Trigger(input);
    rig.component->Tick();
    EXPECT_EQ(rig.Log(), "");
}

TEST(LabJack, LineTexts) {
    const struct {
        const char* before;
        const char* text;
        // In both masks bit n is channel n. The row AN9,DI2 takes bit 2 out of 15 and adds bit 9,
        // so the analog mask becomes 0x20B, while the input mask keeps all 20 bits.
        std::uint32_t analog, inputs;
        bool sent;
    } cases[] = {
        {"DO5", "", 15, 0xFFFFF, true},
        {"", "DO5", 15, 0xFFFFF & ~(1u << 5), true},
        {"DO5", "DI5", 15, 0xFFFFF, true},
        {"", "AN17-SE", 15 | 1u << 15, 0xFFFFF, true},
        {"", "AN17", 15, 0xFFFFF, false},
        {"", "AN9,DI2", (15 & ~4u) | 1u << 9, 0xFFFFF, true},
        {"", "DO999", 15, 0xFFFFF & ~(1u << 19), true},
        {"", "DO-3", 15 & ~1u, 0xFFFFF & ~1u, true},
        {"", "AN99999999999-SE", 15 | 1u << 15, 0xFFFFF, true},
        {"", "AN12-", 15 | 1u << 12, 0xFFFFF, true},
        {"", "garbage", 15, 0xFFFFF, false},  // channel 0, already analog
        {"DO0", "x", 15, 0xFFFFF, true},      // a short token names channel 0 as the Part reads it
        {"", "AN-1", 15, 0xFFFFF, false},
    };
    for (const auto& c : cases) {
        FixedRig rig;
        rig.Connect();
        rig.Lines(c.before);
        rig.Clear();
        rig.Lines(c.text);
        const CLabJackDevice& device = rig.component->GetDevice();
        EXPECT_EQ(device.GetAnalogMask(), c.analog) << c.before << " then " << c.text;
        EXPECT_EQ(device.GetInputMask(), c.inputs) << c.before << " then " << c.text;
        // The mask call must come first in the log when something changed. When the masks stay as
        // they were, nothing of the kind may be there.
        EXPECT_EQ(rig.Log().find("ePut(1,2015,0,") == 0, c.sent) << c.before << " then " << c.text << ": " << rig.Log();
    }
    LinesRig lines;
    lines.Connect();
    lines.Lines("AN1");
    lines.Lines("");
    EXPECT_EQ(lines.component->GetDevice().GetAnalogMask(), 0u) << "the model's default: no analog channel";
}

TEST(LabJack, NegativeChannelsTravelWithTheNextMaskChange) {
    FixedRig rig;
    rig.Connect();
    // The suffix picks the negative channel: SP is 32, SE is 31, VR is 30, and a plain number is
    // taken as it is up to the limit of 32767.
    const struct {
        const char* text;
        int negative;
    } cases[] = {{"AN4-SP", 32}, {"AN4-SE", 31}, {"AN4-VR", 30}, {"AN4-7", 7}, {"AN4-99999", 32767}};
    for (const auto& c : cases) {
        // Takes channel 4 out of the analog mask, so that the text after it changes the mask and
        // its negative channel is passed on. Without this step the later rows would keep the first
        // one's value.
        rig.Lines("DI4");
        rig.Lines(c.text);
        rig.Clear();
        rig.component->Tick();
        EXPECT_NE(rig.Log().find("AddRequest(1,15,4,0," + std::to_string(c.negative) + ",0)\n"), std::string::npos)
            << c.text << ": " << rig.Log();
    }
    rig.Clear();
    // The last row left channel 4 analog with 32767. This text changes only the suffix, so the
    // masks are equal and the tick still asks with the old number. Adding DO9 changes the input
    // mask, and 31 goes along with it.
    rig.Lines("AN4-SE");
    EXPECT_EQ(rig.Log(), "") << "only a negative channel changed";
    rig.component->Tick();
    EXPECT_NE(rig.Log().find("AddRequest(1,15,4,0,32767,0)\n"), std::string::npos) << "not sent yet";
    rig.Lines("AN4-SE,DO9");
    rig.Clear();
    rig.component->Tick();
    EXPECT_NE(rig.Log().find("AddRequest(1,15,4,0,31,0)\n"), std::string::npos) << "with the mask change";
}

TEST(LabJack, ApplyingLinesRetypesTheLineConnectors) {
    FixedRig rig;
    rig.Connect();
    rig.Lines("DO5,AN6,DI7");
    // Each line has a connector on both sides, and the one that does not fit its direction turns
    // grey. For DO5 the input is live and the output grey; for AN6 and DI7 it is the other way
    // round.
    const struct {
        int channel;
        ConnectorTypeId in, out;
    } cases[] = {{5, ct::kBoolean, ct::kGreyBoolean}, {6, ct::kGreyFloat, ct::kFloat}, {7, ct::kGreyBoolean, ct::kBoolean}};
    for (const auto& c : cases) {
        EXPECT_EQ(rig.Input(rig.component->InputOfChannel(c.channel)).GetType(), c.in) << c.channel;
        // The line outputs start at 2, after the connected flag and the temperature, so channel 5
        // is output 7.
        EXPECT_EQ(rig.Output(static_cast<WORD>(2 + c.channel)).GetType(), c.out) << c.channel;
    }
    EXPECT_EQ(rig.Output(2).GetType(), ct::kFloat) << "the fixed analog outputs stay";
}

TEST(LabJack, TimerTexts) {
    // The text is the number of timers, the clock with an optional divisor, then a mode and a
    // value for each timer. The first row gives timers [1 1], no counters, pin offset 4, clock 26
    // with divisor 4, modes [0 6] and values [100 5].
    const struct {
        // A timer without its value is left out: the row ending in QUAD enables one timer, and
        // PWM8 alone enables none. The number of timers is held between 0 and 2, so 99999999999
        // gives two and -1 gives none.
        const char* text;
        // The pin offset is held between 4 and 8, so 12 becomes 8 and -7 becomes 4. In the 48/2
        // row two counters are asked for but only counter 1 is enabled, since the divisor is in
        // use. In the row with no timers both stay enabled.
        std::int32_t counters, pinOffset;
        const char* config;
    } cases[] = {
        {"2,48/4,PWM16,100,FIRMCOUNTERDEBOUNCE,5", 0, 4, "eTCConfig(1,[1 1],[0 0],4,26,4,[0 6],[100 5],0,0)"},
        {"1,1,PWM8,7", 0, 4, "eTCConfig(1,[1 0],[0 0],4,20,0,[1 0],[7 0],0,0)"},
        {"2,4,PWM8,1,QUAD", 0, 4, "eTCConfig(1,[1 0],[0 0],4,20,0,[1 0],[1 0],0,0)"},
        {"2,4,PWM8", 0, 4, "eTCConfig(1,[0 0],[0 0],4,20,0,[0 0],[0 0],0,0)"},
        {"", 1, 2, "eTCConfig(1,[0 0],[1 0],4,20,0,[0 0],[0 0],0,0)"},
        {"0,48/4,PWM8,1", 2, 12, "eTCConfig(1,[0 0],[1 1],8,20,0,[0 0],[0 0],0,0)"},
        {"1,12/,DUTYCYCLE,3", 2, 4, "eTCConfig(1,[1 0],[1 1],4,25,0,[4 0],[3 0],0,0)"},
        {"1,48/2,FIRMCOUNTER,0", 2, 4, "eTCConfig(1,[1 0],[0 1],4,26,2,[5 0],[0 0],0,0)"},
        {"1,1/99999,pwm8,x", 0, 4, "eTCConfig(1,[1 0],[0 0],4,23,255,[0 0],[0 0],0,0)"},
        {"99999999999,12,SYSTIMERHIGH,1,FALLINGEDGES16,2", 5, -7, "eTCConfig(1,[1 1],[1 1],4,21,0,[11 13],[1 2],0,0)"},
        {"-1,48/4,PWM8,1", 0, 4, "eTCConfig(1,[0 0],[0 0],4,20,0,[0 0],[0 0],0,0)"},
        {"1,9/3,PWM8,1", 0, 4, "eTCConfig(1,[1 0],[0 0],4,20,3,[1 0],[1 0],0,0)"},
    };
    for (const auto& c : cases) {
        FixedRig rig;
        rig.Connect();
        rig.Timers(c.text, c.counters, c.pinOffset);
        // The search ends with the line break, so the whole call has to match. Other calls may
        // stand before it in the log.
        EXPECT_NE(rig.Log().find(std::string(c.config) + "\n"), std::string::npos) << c.text << ": " << rig.Log();
    }
}

TEST(LabJack, TimerModeKeywordsLongestFirstAndCaseSensitive) {
    // FIRMCOUNTERDEBOUNCE begins with FIRMCOUNTER, so testing the shorter word first would give 5
    // instead of 6. Only the start of the field counts: a trailing X is ignored, a leading one
    // spoils the match. An unknown field gives 0, the same as PWM16.
    const struct {
        const char* field;
        int mode;
    } cases[] = {{"PWM16", 0},  {"PWM8", 1},   {"RISINGEDGES32", 2}, {"FALLINGEDGES32", 3}, {"DUTYCYCLE", 4},
                 {"FIRMCOUNTER", 5}, {"FIRMCOUNTERDEBOUNCE", 6}, {"FIRMCOUNTERDEBOUNCEX", 6}, {"FREQOUT", 7},
                 {"QUAD", 8},  {"TIMERSTOP", 9}, {"SYSTIMERLOW", 10}, {"SYSTIMERHIGH", 11}, {"RISINGEDGES16", 12},
                 {"FALLINGEDGES16", 13}, {"quad", 0}, {"", 0}, {"XQUAD", 0}};
    for (const auto& c : cases) EXPECT_EQ(CInstLabJack::LabJackTimerMode(CString(c.field)), c.mode) << c.field;
}

TEST(LabJack, TimerLinesAreSkippedRetypedAndReadAsTheirValues) {
    LinesRig rig;
    rig.Connect();
    rig.Lines("AN4");
    // Two timers and one counter from pin offset 4 take up channels 4, 5 and 6. Channel 4 loses
    // the analog role the line text has just given it.
    rig.Timers("2,48/4,PWM16,100,PWM8,5", 1, 4);
    const CLabJackDevice& device = rig.component->GetDevice();
    EXPECT_EQ(device.GetAnalogMask(), 0u) << "channel 4 became a timer pin";
    for (int channel = 4; channel <= 6; ++channel) {
        EXPECT_EQ(rig.Output(static_cast<WORD>(2 + channel)).GetType(), ct::kInt) << channel;
        EXPECT_EQ(rig.Input(rig.component->InputOfChannel(channel)).GetType(), ct::kGreyBoolean) << channel;
    }
    // Output 9 is channel 7, the first line after the timer pins, and it keeps its type.
    EXPECT_EQ(rig.Output(9).GetType(), ct::kBoolean);
    // The values are timer 0, timer 1, counter 0 and counter 1. Four different numbers show which
    // one each output picked: 33 must not appear, because counter 0 is not enabled.
    rig.driver.fake.setTcValues(11, 22, 33, 44);
    rig.Clear();
    rig.component->Tick();
    // A timer pin must not be polled as a digital line as well.
    EXPECT_EQ(rig.Log().find("AddRequest(1,30,4,"), std::string::npos);
    EXPECT_EQ(rig.Int(6), 11);
    EXPECT_EQ(rig.Int(7), 22);
    EXPECT_EQ(rig.Int(8), 44) << "with the divisor the single counter is counter 1";
    EXPECT_EQ(rig.Int(9), 0);
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{1, 6, 7, 8})) << "the first temperature too";
    rig.sink->triggers.clear();
    rig.component->Tick();
    EXPECT_TRUE(rig.Sent().empty()) << "unchanged";

    // A 2 on input 8 marks the second timer only. The next poll carries it as the second pair, [0
    // 1], in the call; the third pair is counter 1 being read.
    rig.ints[8] = 2;
    rig.Link(8);
    rig.Trigger(8);
    rig.Clear();
    rig.component->Tick();
    EXPECT_NE(rig.Log().find("eTCValues(1,[1 1],[0 1],[0 1],[0 0],0,0)\n"), std::string::npos) << rig.Log();
}

TEST(LabJack, ThePollSendsChangesOnlyWithOneTriggerIdPerPass) {
    FixedRig rig;
    rig.Connect();
    rig.Lines("DO9");
    rig.driver.fake.setValue(10, 30, 300);
    rig.driver.fake.setValue(15, 1, 2.5);
    rig.driver.fake.setValue(30, 7, 1);
    rig.component->Tick();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{1, 3, 9}));
    ASSERT_EQ(rig.sink->triggers.size(), 3u);
    // The outputs of one pass share one trigger id, so a component fed by several of them can see
    // that they belong together.
    EXPECT_EQ(rig.sink->triggers[0].id, rig.sink->triggers[2].id);
    EXPECT_FLOAT_EQ(rig.Float(1), 27) << "300 less 273";
    EXPECT_FLOAT_EQ(rig.Float(3), 2.5f);
    EXPECT_TRUE(rig.Bool(9));
    EXPECT_FALSE(rig.Bool(11)) << "a digital output";
    rig.sink->triggers.clear();
    rig.component->Tick();
    EXPECT_TRUE(rig.Sent().empty());

    // NaN is unequal even to itself, so comparing with the last value finds a change each time.
    // Infinity less 273 is still infinity and equals the one sent before, so it goes out once.
    rig.driver.fake.setValue(15, 0, std::numeric_limits<double>::quiet_NaN());
    rig.driver.fake.setValue(10, 30, std::numeric_limits<double>::infinity());
    rig.sink->triggers.clear();
    rig.component->Tick();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{1, 2}));
    rig.sink->triggers.clear();
    rig.component->Tick();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{2})) << "NaN counts as changed at every pass, an infinity once";
}

TEST(LabJack, ABooleanOnAnInputLinesInputSendsNothing) {
    FixedRig rig({12, 13});
    rig.bools[12] = true;
    rig.bools[13] = true;
    rig.Connect();
    rig.Lines("DO6");
    // Drops the calls made by the connect and the line text, so the log shows only what the two
    // triggers cause.
    rig.Clear();
    rig.Trigger(12);  // channel 5, a digital input
    rig.Trigger(13);  // channel 6, a digital output
    EXPECT_EQ(rig.Log(), "eDO(1,6,1)\n");
}

TEST(LabJack, TheTickMirrorsTheOpenFlagOnOutputZero) {
    FixedRig rig;
    rig.component->Tick();
    // The flag is false and the output already reads false, so there is no change to send.
    EXPECT_TRUE(rig.Sent().empty());
    rig.Connect();
    rig.component->Stop();
    rig.component->Tick();
    EXPECT_TRUE(rig.Sent().empty()) << "a stop clears the flag without sending";
    EXPECT_FALSE(rig.Bool(0));
}

TEST(LabJack, LineDecorationsAtZoomEight) {
    LinesRig rig;
    rig.Connect();
    rig.Lines("DO5,DI6");
    // Two counters are asked for, but the divisor leaves only counter 1. It takes the next pin
    // after the timer, so channels 8 and 9 carry tags and channel 10 stays plain.
    rig.Timers("1,48/4,PWM16,1", 2, 8);  // timer on channel 8, counter 1 (divisor in use) on 9
    const float z = 8;
    CInstLabJack& component = *rig.component;
    // The body is measured in symbol units, and the zoom turns them into pixels. Two pixels are
    // added to each side length for the part of the outline that falls outside.
    const Gdiplus::RectF body = component.GetSymbol()->m_bodyRect;
    const int width = static_cast<int>((body.X + body.Width) * z) + 2;
    const int height = static_cast<int>((body.Y + body.Height) * z) + 2;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        // The inner block destroys the graphics object before the pixels are read, so the drawing
        // on the bitmap is finished by then.
        Gdiplus::Graphics graphics(bitmap.get());
        component.Draw(&graphics, 0, 0, z);
    }
    const float w = body.Width;
    // A row is two units high with its connector in the middle, so its top is one unit above the
    // connector's offset. Taking it from the connector keeps the test right if the rows move.
    auto rowTop = [&](int channel) { return (rig.Input(component.InputOfChannel(channel)).GetYOffset() - 1) * z; };
    auto pixel = [&](float x, float y) {
        Gdiplus::Color colour;
        bitmap->GetPixel(static_cast<int>(x), static_cast<int>(y), &colour);
        return colour.GetValue();
    };
    // Channel 6 is an input: its cover is on the left, channel 5 an output: on the right.
    const float coverLeft = 0.5f * z, coverRight = (w - 7 + 4.5f) * z;
    const float middle6 = rowTop(6) + 0.95f * z, middle5 = rowTop(5) + 0.95f * z;
    // Compares the same column in two rows instead of naming a colour, so the check does not
    // depend on what the cover looks like.
    EXPECT_NE(pixel(coverLeft, middle6), pixel(coverLeft, middle5));
    EXPECT_NE(pixel(coverRight, middle5), pixel(coverRight, middle6));
    // The tags of the timer and counter lines: grey and opaque in their rounded left end, clear of
    // the text and of the output connector drawn over their right end.
    for (int channel : {8, 9}) {
        const float tagLeft = (w - 6.5f) * z;
        EXPECT_EQ(pixel(tagLeft + 4, rowTop(channel) + 1.0f * z), 0xFF808080u) << channel;
        EXPECT_NE(pixel(tagLeft + 4, rowTop(7) + 1.0f * z), 0xFF808080u) << "no tag on a plain line";
    }
    // The lettering of the tags and the channel numbers is there: pixels of their colours.
    auto count = [&](float left, float top, float right, float bottom, auto test) {
        // Adds up the pixels in the rectangle that pass the test; the right and bottom edges are
        // not included. Counting suits lettering, whose exact pixels depend on the font.
        int found = 0;
        for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x)
            for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y) found += test(pixel(x, y));
        return found;
    };
    const float tagLeft = (w - 6.5f) * z;
    // The mask drops the alpha byte. The tag's own grey, 808080, lies below the threshold, so only
    // the much brighter pixels of the lettering are counted.
    EXPECT_GT(count(tagLeft + z, rowTop(9) + 0.2f * z, tagLeft + 4 * z, rowTop(9) + 1.8f * z,
                    [](Gdiplus::ARGB c) { return (c & 0xFFFFFF) > 0xC0C0C0; }),
              0)
        << "white text on the counter's tag";
    EXPECT_GT(count(0, rowTop(12), (w - 2) * z, rowTop(12) + 2 * z,
                    [](Gdiplus::ARGB c) {
                        // Each colour part may differ from 0x8C by up to 0x10, which allows for
                        // smoothed edges. The grey 0x80 of the tags would pass too, so the row
                        // looked at must be one without a tag.
                        for (int shift : {0, 8, 16})
                            if (std::abs(static_cast<int>((c >> shift) & 0xFF) - 0x8C) > 0x10) return false;
                        return true;
                    }),
              0)
        << "the channel number 12";
}

TEST(LabJack, WithoutTheDriverConnectingWarnsOnceAndStaysDisconnected) {
    // Has to exist before the first connect, since it collects the message box that the connect
    // raises.
    CapturingMessageSink messages;
    ScopedDriverFolder folder("incomplete");
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* labjack = static_cast<CInstLabJack*>(
        root->GetContents().AddComponent(std::make_unique<CInstLabJack>(CInstLabJack::kTypeId, &synth, root, 0, 0)));
    labjack->L2R_TriggerId(labjack->NextTriggerId(), 0);
    // The second attempt fails in the same way but must not show the message again.
    labjack->L2R_TriggerId(labjack->NextTriggerId(), 0);
    labjack->Tick();
    EXPECT_FALSE(labjack->IsConnected());
    ASSERT_EQ(messages.MessageBoxes().size(), 1u);
    CString expected;
    // The expected text is loaded from the same resource table, so the test holds whatever the
    // wording is.
    qm::resources::LoadResourceString(19211, expected);
    EXPECT_EQ(messages.MessageBoxes()[0].text, expected);
}
