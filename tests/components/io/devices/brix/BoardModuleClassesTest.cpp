/*
 * Checks the module classes that plug into the claws of a board, in both directions. For commands,
 * a test sets input values in the Plugged record, fires an input with Push and compares the
 * hexadecimal texts from ModuleTexts. For replies, ClawReport or Reply feeds a text to the board,
 * and the test reads the module's outputs and how often each fired. The last tests cover which
 * modules may hold neighbouring claws together, and what a refused module tells the user.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"

#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/CInstBrix7SegLED.h"
#include "components/io/devices/brix/CInstBrix8x8LED.h"
#include "components/io/devices/brix/CInstBrixAccel.h"
#include "components/io/devices/brix/CInstBrixBuzzer.h"
#include "components/io/devices/brix/CInstBrixCapSense.h"
#include "components/io/devices/brix/CInstBrixDigitalIO.h"
#include "components/io/devices/brix/CInstBrixGyro.h"
#include "components/io/devices/brix/CInstBrixLEDStrip.h"
#include "components/io/devices/brix/CInstBrixProximity.h"
#include "components/io/devices/brix/CInstBrixRFID.h"
#include "components/io/devices/brix/CInstBrixRelay.h"
#include "components/io/devices/brix/CInstBrixSegway.h"
#include "components/io/devices/brix/CInstBrixSpeakup.h"
#include "components/io/devices/brix/CInstBrixTempIR.h"
#include "core/MouseMessage.h"
#include "platform/StringUtils.h"
#include "support/BoardModuleRig.h"
#include "support/CapturingMessageSink.h"

using namespace qm::test;

namespace {

class BoardModules : public BoardModuleRig {
protected:
    // Plugging a module in needs a connected board, so this happens before each test body.
    BoardModules() { Connect(*board); }
    // The message a click on the module's tab shows.
    static std::string Clicked(Plugged& p) {
        // Has to exist before the click, since it catches the message box; an empty result means
        // that none was shown.
        CapturingMessageSink sink;
        MouseMessage click(MouseMessage::LeftDown, Gdiplus::PointF(1, 1), 1);
        p.module->HandleMouse(&click);
        return sink.MessageBoxes().empty() ? std::string() : std::string(sink.MessageBoxes()[0].text.View());
    }
    static std::string Message(int id) { return std::string(ResourceString(static_cast<UINT>(id)).View()); }
};

}  // namespace

TEST_F(BoardModules, EachTypeIdMakesItsModuleWithCaptionAndConnectors) {
    struct Case {
        int type;
        std::int32_t moduleType;
        std::size_t inputs, outputs;
    };
    // The counts include input 0, which takes the address word: the relay's three inputs are the
    // address and two switches. The module type is also the byte after the claw number in the
    // commands, as in 2343 04 06 for a relay on claw 4.
    const Case cases[] = {
        {CInstBrix7SegLED::kTypeId, 0, 3, 1},   {CInstBrixBuzzer::kTypeId, 1, 4, 1},
        {CInstBrixCapSense::kTypeId, 2, 1, 4},  {CInstBrix8x8LED::kTypeId, 3, 4, 1},
        {CInstBrixProximity::kTypeId, 4, 1, 2}, {CInstBrixTempIR::kTypeId, 5, 1, 3},
        {CInstBrixRelay::kTypeId, 6, 3, 1},     {CInstBrixAccel::kTypeId, 7, 1, 4},
        {CInstBrixDigitalIO::kTypeId, 8, 5, 4}, {CInstBrixSpeakup::kTypeId, 9, 1, 2},
        {CInstBrixGyro::kTypeId, 10, 1, 4},     {CInstBrixRFID::kTypeId, 11, 1, 2},
        {CInstBrixSegway::kTypeId, 12, 14, 2},  {CInstBrixLEDStrip::kTypeId, 13, 7, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CInst> made = CreateComponent(c.type, &synth, Root(), 5, 5);
        auto* module = dynamic_cast<CInstBrixBase*>(made.get());
        ASSERT_NE(module, nullptr) << c.type;
        EXPECT_EQ(module->GetModuleType(), c.moduleType) << c.type;
        EXPECT_EQ(module->GetInputCount(), c.inputs) << c.type;
        EXPECT_EQ(module->GetOutputCount(), c.outputs) << c.type;
        EXPECT_FALSE(module->GetCaption().IsEmpty()) << c.type;
        EXPECT_FALSE(module->GetDescription().IsEmpty()) << c.type;
    }
}

// --- Commands

TEST_F(BoardModules, TheSevenSegmentDisplaySendsValueAndFlagWhicheverChanged) {
    // Each command carries both values, whichever input fired: the value byte 07, then the flag
    // byte. The first two come from binding, with the flag still false, and the last two from the
    // pushes.
    Plugged& p = Plug<CInstBrix7SegLED>();
    p.ints[1] = 7;
    Link(p, 1);  // binding re-sends both inputs
    p.bools[2] = true;
    p.Push(2);
    p.Push(1);
    // A report's last zero bytes cannot be told from its fill: "00" at the end is not seen.
    EXPECT_EQ(ModuleTexts(4), (std::vector<std::string>{"2343010007", "2343010007", "234301000701",
                                                        "234301000701"}));
}

// One word carries either a sound or a tune number, so the ranges must not meet. 40 on input 1 is
// below fifty and goes out as 0, not as tune 40; 440 goes out as 01B8. On the tune input 60 is cut
// to 49, which is 0031, and 12 is 000C.
TEST_F(BoardModules, TheBuzzerSoundsFromFiftyAndPlaysTunesUpTo49) {
    Plugged& p = Plug<CInstBrixBuzzer>();
    p.ints[1] = 40;
    Link(p, 3);
    auto& buzzer = static_cast<CInstBrixBuzzer&>(*p.module);
    EXPECT_FALSE(buzzer.IsSounding());
    EXPECT_EQ(p.SendsOn(0), 0);
    p.ints[1] = 440;
    p.Push(1);
    EXPECT_TRUE(p.Flag(0));
    EXPECT_EQ(p.SendsOn(0), 1);
    p.ints[2] = 60;
    p.Push(2);  // sends nothing
    p.Push(3);
    p.ints[2] = 12;
    p.Push(3);
    Unlink(p);  // silences the claw it leaves
    EXPECT_FALSE(p.Flag(0));
    // The word 0 at the end of a report is not seen: its zero bytes look like the fill.
    EXPECT_EQ(ModuleTexts(5), (std::vector<std::string>{"23430301", "2343030101B8", "234303010031",
                                                        "23430301000C", "23430301"}));
}

TEST_F(BoardModules, TheMatrixSendsItsTextByMode) {
    Plugged& p = Plug<CInstBrix8x8LED>(1);  // binding sends nothing
    struct Case {
        std::int32_t mode;
        const char* text;
        const char* sent;  // nullptr: nothing
    };
    // Modes 0 and 7 send the mode, a length byte and the characters. Mode 1 sends the first
    // character only, without a length. Mode 2 takes the text as hexadecimal digits and keeps
    // eight bytes, so the final FF is dropped. An empty text sends nothing.
    const Case cases[] = {
        {0, "Hi", "23430103" "00" "02" "4869"},
        {1, "Hi", "23430103" "01" "48"},
        {2, "0102040810204080FF", "23430103" "02" "0102040810204080"},
        {7, "A", "23430103" "07" "01" "41"},
        {0, "", nullptr},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        p.ints[1] = c.mode;
        p.strings[2] = c.text;
        p.Push(3);
        p.Push(2);  // only the trigger sends
        if (c.sent) expected.push_back(c.sent);
    }
    EXPECT_EQ(ModuleTexts(expected.size()), expected);

    p.ints[1] = 0;
    p.strings[2] = CString(std::string(70, 'A').c_str());
    p.Push(3);
    const std::vector<std::string> texts = ModuleTexts(expected.size() + 1);
    ASSERT_EQ(texts.size(), expected.size() + 1);
    // The twelve digits are the command's start, the mode and the length byte, where 3C is 60.
    EXPECT_EQ(texts.back().substr(0, 12), "23430103" "00" "3C");  // cut to 60 characters
}

TEST_F(BoardModules, TheStripSendsItsFiveValuesOnItsTrigger) {
    Plugged& p = Plug<CInstBrixLEDStrip>(2);
    // Input 2 holds more than a byte on purpose: only its low byte 02 is sent, while input 4 goes
    // out as the two bytes 1234. Input 6 is the trigger, so the push on input 1 sends nothing.
    p.ints = {{1, 1}, {2, 0x102}, {3, 3}, {4, 0x1234}, {5, 5}};
    p.Push(1);
    p.Push(6);
    EXPECT_EQ(ModuleTexts(1), (std::vector<std::string>{"2343020D" "01" "02" "03" "1234" "05"}));
}

// Input 1 is bit 0 of the mask and input 2 is bit 1, so the pushes give 01, 03 and 02. Binding
// re-sends both inputs, which accounts for the two commands before them.
TEST_F(BoardModules, TheRelaysSendTheirMask) {
    Plugged& p = Plug<CInstBrixRelay>(4);
    p.bools[1] = true;
    p.Push(1);
    p.bools[2] = true;
    p.Push(2);
    p.bools[1] = false;
    p.Push(1);
    EXPECT_EQ(ModuleTexts(5), (std::vector<std::string>{"23430406", "23430406",  // mask 0, seen as fill
                                                        "2343040601", "2343040603", "2343040602"}));
}

TEST_F(BoardModules, TheDriveClampsItsParametersAndSendsInputsEightAndTen) {
    Plugged& p = Plug<CInstBrixSegway>(1);
    auto& drive = static_cast<CInstBrixSegway&>(*p.module);
    // The first value is sent as 0x8000 plus its thousandfold: 0.5 gives 500, hence 81F4, and 2.0
    // is held to 1.0 and gives 83E8. The 300 on input 10 is held to a byte, FF.
    p.floats[8] = 0.5f;
    p.ints[10] = 300;
    p.Push(11);
    p.floats[8] = 2.0f;
    p.Push(13);
    EXPECT_EQ(ModuleTexts(2), (std::vector<std::string>{"2343010C" "81F4" "FF", "2343010C" "83E8" "FF"}));

    struct Case {
        WORD input;
        double given, kept;
    };
    // Each row passes one end of a range, except input 4 with 0.25, which must come through
    // unchanged. Input 7 takes nothing above 0 and nothing below -65535.
    for (const Case& c : {Case{1, 40000, 32767}, Case{2, -40000, -32767}, Case{3, -1, 0}, Case{5, 7, 5},
                          Case{4, 0.25, 0.25}, Case{6, -3, 0}, Case{7, 5, 0}, Case{7, -70000, -65535},
                          Case{9, 1.5, 1}, Case{10, -1, 0}}) {
        // Both the integer and the float are set, because the table mixes whole and fractional
        // parameters.
        p.ints[c.input] = static_cast<std::int32_t>(c.given);
        p.floats[c.input] = static_cast<float>(c.given);
        p.Push(c.input);
        EXPECT_DOUBLE_EQ(drive.Parameter(c.input), c.kept) << c.input;
    }
    p.Push(12);  // input 10 is now 0; the parameters alone sent nothing
    EXPECT_EQ(ModuleTexts(3), (std::vector<std::string>{"2343010C" "81F4" "FF", "2343010C" "83E8" "FF",
                                                        "2343010C" "83E8"}));
}

// --- Replies

TEST_F(BoardModules, TheAccelerometerReadsEachAxisAroundTheMiddle) {
    Plugged& p = Plug<CInstBrixAccel>(1);
    // Byte 80 is the middle. Bytes above it are divided by 127 and bytes below it by 128, so FF
    // gives exactly 1 and 00 exactly -1.
    ClawReport(1, 7, "80FF00");
    EXPECT_FLOAT_EQ(p.Float(1), 0.0f);
    EXPECT_FLOAT_EQ(p.Float(2), 1.0f);
    EXPECT_FLOAT_EQ(p.Float(3), -1.0f);
    ClawReport(1, 7, "40FF");  // too short: ignored
    EXPECT_FLOAT_EQ(p.Float(1), 0.0f);
    ClawReport(1, 7, "81FF00");
    EXPECT_FLOAT_EQ(p.Float(1), 1.0f / 127.0f);
    // The first reply and the one with 81 each moved this axis; the short reply in between did not
    // count.
    EXPECT_EQ(p.SendsOn(1), 2);
    EXPECT_EQ(p.SendsOn(2), 1);  // only changed axes fire
    // The pairs are 8G, Fx and 00, which read as 8, 15 and 0.
    ClawReport(1, 7, "8GF" "x00");  // read as "%X" reads: the leading hexadecimal digits
    EXPECT_FLOAT_EQ(p.Float(1), (8.0f - 128.0f) / 128.0f);
    EXPECT_FLOAT_EQ(p.Float(2), (15.0f - 128.0f) / 128.0f);
    EXPECT_FLOAT_EQ(p.Float(3), -1.0f);
    board->Disconnect();
    // Without a board the axes read as byte 00 would, which is -1 and not the middle.
    for (WORD axis = 1; axis <= 3; ++axis) EXPECT_FLOAT_EQ(p.Float(axis), -1.0f) << axis;
}

// Words from 8000 up have 32768 taken off, lower ones 32767, so 7FFF and 8000 both mean zero and
// the ends are 32767 and -32767. An output whose value stays 0 does not fire.
TEST_F(BoardModules, TheGyroscopeCentresEachWordOnZero) {
    Plugged& p = Plug<CInstBrixGyro>(2);
    ClawReport(2, 10, "7FFF" "8000" "0000");
    EXPECT_EQ(p.Int(1), 0);
    EXPECT_EQ(p.Int(2), 0);
    EXPECT_EQ(p.Int(3), -32767);
    EXPECT_EQ(p.SendsOn(1), 0);
    EXPECT_EQ(p.SendsOn(3), 1);
    ClawReport(2, 10, "FFFF" "0001" "8001");
    EXPECT_EQ(p.Int(1), 32767);
    EXPECT_EQ(p.Int(2), -32766);
    EXPECT_EQ(p.Int(3), 1);
}

TEST_F(BoardModules, SensorRepliesReachTheirOutputs) {
    Plugged& touch = Plug<CInstBrixCapSense>(3);
    // The first byte holds the two touch flags, bit 0 for output 1 and bit 1 for output 2; the
    // second byte, 10, is the 16 on output 3.
    ClawReport(3, 2, "0210");
    EXPECT_FALSE(touch.Flag(1));
    EXPECT_TRUE(touch.Flag(2));
    EXPECT_EQ(touch.Int(3), 16);
    EXPECT_FALSE(touch.Flag(0));  // bound, but output 0 answers false here
    EXPECT_EQ(touch.SendsOn(1), 0);
    EXPECT_EQ(touch.SendsOn(2), 1);

    Plugged& near = Plug<CInstBrixProximity>(1);
    ClawReport(1, 4, "03E7" "0000");
    EXPECT_NEAR(near.Float(1), 0.6f, 1e-6);

    Plugged& heat = Plug<CInstBrixTempIR>(4);
    // Occupies claw 4 although touch holds claw 3: a partner held alone refuses.
    EXPECT_TRUE(heat.module->HasWarning());
    // Frees claw 3; the refused module does not retry by itself and has to be linked again.
    Unlink(touch);
    Link(heat, 4);
    // Both words are hundredths, in the opposite order to the outputs: 1234 is 4660 and gives
    // 46.60 on output 1, 00C8 is 200 and gives 2.00 on output 2.
    ClawReport(4, 5, "00C8" "1234");
    EXPECT_FLOAT_EQ(heat.Float(1), 46.60f);  // the last four digits
    EXPECT_FLOAT_EQ(heat.Float(2), 2.00f);
}

// These three modules fire even when the value repeats, unlike the accelerometer and the
// gyroscope, so a tag read twice or a word spoken twice is not lost.
TEST_F(BoardModules, TagsWordsAndTheDriveFireOnEveryReply) {
    Plugged& tag = Plug<CInstBrixRFID>(2);
    ClawReport(2, 11, "DEADBEEF");
    EXPECT_EQ(tag.String(1), "DEADBEEF");
    tag.Push(0);  // the same reply read again
    EXPECT_EQ(tag.SendsOn(1), 2);

    Plugged& words = Plug<CInstBrixSpeakup>(3);
    EXPECT_EQ(words.Int(1), -1);
    ClawReport(3, 9, "0007");
    ClawReport(3, 9, "0007");  // the board passes every reply of this module on
    EXPECT_EQ(words.Int(1), 7);
    // The reply held one word only, so the second output keeps -1, its value for no word.
    EXPECT_EQ(words.Int(2), -1);
    EXPECT_EQ(words.SendsOn(1), 2);

    Plugged& drive = Plug<CInstBrixSegway>(1);
    // The reverse of the command's form: 83E8 less 8000 is 1000, which reads as 1.0.
    ClawReport(1, 12, "83E8");
    EXPECT_FLOAT_EQ(drive.Float(1), 1.0f);
    drive.Push(0);
    EXPECT_EQ(drive.SendsOn(1), 2);
    board->Disconnect();
    EXPECT_FLOAT_EQ(drive.Float(1), 0.0f);
    EXPECT_EQ(words.Int(1), -1);
    EXPECT_EQ(tag.String(1), "");
}

TEST_F(BoardModules, TheBuzzerReadsItsStateFromTheExclusiveSlot) {
    Plugged& p = Plug<CInstBrixBuzzer>(3);
    // The state comes from the last byte of this reply, 01 for sounding and 00 for silent. Both
    // replies change it, and each fires output 0 once.
    Reply("235A" "00" "01");
    EXPECT_TRUE(p.Flag(0));
    EXPECT_EQ(p.SendsOn(0), 1);
    Reply("235A" "00" "00");
    EXPECT_FALSE(p.Flag(0));
    EXPECT_EQ(p.SendsOn(0), 2);
}

// --- Claw rules

TEST_F(BoardModules, ShareableSensorsSharePairsAndOthersDoNot) {
    // Claws 1 and 2 are partners. The accelerometer and the gyroscope may hold them together, but
    // the proximity sensor is refused on the free claw 2 as long as the accelerometer has claw 1.
    Plugged& accel = Plug<CInstBrixAccel>(1);
    Plugged& gyro = Plug<CInstBrixGyro>(2);
    EXPECT_TRUE(accel.module->IsBound());
    EXPECT_TRUE(gyro.module->IsBound());
    Unlink(gyro);
    Plugged& near = Plug<CInstBrixProximity>(2);
    EXPECT_FALSE(near.module->IsBound());
    EXPECT_TRUE(near.module->HasWarning());
    EXPECT_EQ(Clicked(near), Message(CInstBrixProximity::kPairTakenMessageId));
    Unlink(accel);
    Link(near, 2);
    EXPECT_TRUE(near.module->IsBound());
    Link(gyro, 1);  // the partner now held alone
    EXPECT_TRUE(gyro.module->HasWarning());
    Link(near, 5);  // the board's own claw is never granted
    EXPECT_FALSE(near.module->IsBound());
    EXPECT_TRUE(near.module->HasWarning());
    // The move to claw 5 also gave up claw 2, so the same link that was refused above now
    // succeeds.
    Link(gyro, 1);
    EXPECT_TRUE(gyro.module->IsBound());
}

TEST_F(BoardModules, ARevisionZeroBoardTakesOneBuzzerOnClawThreeOrFour) {
    // The revision comes from this reply, so it must arrive before the first buzzer is plugged in.
    Reply("2348" "00");  // revision 0
    ASSERT_EQ(board->GetRevision(), 0);
    Plugged& first = Plug<CInstBrixBuzzer>(1);
    EXPECT_FALSE(first.module->IsBound());
    EXPECT_EQ(Clicked(first), Message(CInstBrixBuzzer::kWrongClawMessageId));
    Link(first, 3);
    EXPECT_TRUE(first.module->IsBound());
    // Claw 4 would be allowed here; the refusal comes from the first buzzer, which already has the
    // board's only slot.
    Plugged& second = Plug<CInstBrixBuzzer>(4);
    EXPECT_FALSE(second.module->IsBound());
    EXPECT_EQ(Clicked(second), Message(CInstBrixBuzzer::kSlotTakenMessageId));
    Unlink(first);
    Link(second, 4);
    EXPECT_TRUE(second.module->IsBound());
    // If both ids gave the same text, the two click checks above could not tell the refusals
    // apart.
    EXPECT_NE(Message(CInstBrixBuzzer::kWrongClawMessageId), Message(CInstBrixBuzzer::kSlotTakenMessageId));
}
