// The infrared texts alone: the hexadecimal code, the learned code text's form, and reading it
// back (line splits, field counts, the repeat list's end, bad digits).
#include "components/io/devices/phidgets/PhidgetsIrCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Value-initialised, so the repeat list and the toggle mask are all zero until a test fills them
// in.
PhidgetIRCodeInfo Record() {
    PhidgetIRCodeInfo info{};
    info.bitCount = 32;
    info.encoding = 2;
    info.length = 1;
    info.gap = 108000;
    info.trail = 560;
    info.header[0] = 9000;
    info.header[1] = 4500;
    info.one[0] = 560;
    info.one[1] = 1690;
    info.zero[0] = 560;
    info.zero[1] = 560;
    info.minRepeat = 1;
    info.carrierFrequency = 38000;
    info.dutyCycle = 33;
    return info;
}

const unsigned char kCode[] = {0x00, 0xff, 0x10, 0xef};
// The first eleven ints of Record() in the order the text carries them, with header, one and zero
// as pairs. The expected texts are built from it, so it must change together with Record().
const std::string kTiming = "32,2,1,108000,560,9000,4500,560,1690,560,560";

}  // namespace

TEST(PhidgetsIrCode, TheHexTextIsTwoLowerCaseDigitsPerByte) {
    EXPECT_EQ(PhidgetsIrHex(kCode, 4), "00ff10ef");
    EXPECT_EQ(PhidgetsIrHex(kCode, 0), "");
}

TEST(PhidgetsIrCode, TheRepeatListEndsWithABarUnlessAllTwentySixAreSet) {
    PhidgetIRCodeInfo info = Record();
    EXPECT_EQ(PhidgetsIrLearnedText(kCode, 4, info), "00ff10ef," + kTiming + ",|,1,,38000,33")
        << "an empty repeat list: the bar right after the eleven ints";
    info.repeat[0] = 9000;
    info.repeat[1] = 2250;
    info.repeat[3] = 77;  // after the first zero: not written
    // The mask is written up to its first zero byte, so these two bytes fill the field that was
    // empty in the first text.
    std::memcpy(info.toggleMask, "ab", 2);
    EXPECT_EQ(PhidgetsIrLearnedText(kCode, 4, info), "00ff10ef," + kTiming + ",9000,2250,|,1,ab,38000,33");
    std::string repeats;
    // With all 26 entries set there is no zero to end the list, and the text goes from the 26th
    // number straight to the minimum repeat, with no bar.
    for (int i = 0; i < 26; ++i) {
        info.repeat[i] = i + 1;
        repeats += "," + std::to_string(i + 1);
    }
    std::memset(info.toggleMask, 'x', 16);  // no zero byte: all sixteen, no further
    EXPECT_EQ(PhidgetsIrLearnedText(kCode, 4, info), "00ff10ef," + kTiming + repeats + ",1,xxxxxxxxxxxxxxxx,38000,33");
}

TEST(PhidgetsIrCode, ALearnedTextReadsBackToTheSameCodeAlsoSplitOverLines) {
    PhidgetIRCodeInfo info = Record();
    info.repeat[0] = 9000;
    info.repeat[1] = 2250;
    // Neither byte is printable: the mask travels as raw bytes and must survive the line splitting
    // too.
    std::memcpy(info.toggleMask, "\x01\x7f", 2);
    const std::string text = PhidgetsIrLearnedText(kCode, 4, info);
    std::string splitAfterCommas = text, splitForCommas = text;
    // Stepping by 3 passes the comma and the two characters just inserted after it, so each comma
    // is handled once.
    for (std::size_t at = 0; (at = splitAfterCommas.find(',', at)) != std::string::npos; at += 3)
        splitAfterCommas.insert(at + 1, "\r\n");
    // The line break takes the comma's place here and has to separate the fields alone. No field
    // of this text is empty, so two breaks never meet.
    for (std::size_t at = 0; (at = splitForCommas.find(',', at)) != std::string::npos;) splitForCommas.replace(at, 1, "\r\n");
    for (const std::string& given : {text, splitAfterCommas, splitForCommas, "  " + text + " \r\n"}) {
        PhidgetsIrCode code;
        ASSERT_TRUE(ParsePhidgetsIrText(given, code)) << given;
        EXPECT_EQ(code.data, (std::vector<unsigned char>{0x00, 0xff, 0x10, 0xef}));
        // Comparing the whole record also proves that what the text leaves out, the repeats after
        // the second and the mask after two bytes, reads back as zero.
        EXPECT_EQ(std::memcmp(&code.info, &info, sizeof info), 0) << given;
    }
}

TEST(PhidgetsIrCode, TextsThatDoNotParseSendNothing) {
    // A record needs at least 16 fields: eleven ints, the bar, minimum repeat, mask, carrier and
    // duty cycle. The last two cases do have 16, so a plain count would let them through: one has
    // a repeat before the bar and so only three fields after it, the other has no bar at all.
    const std::string cases[] = {
        "00ff10ef",                                // no comma
        "",                                        // empty
        "00ff10ef," + kTiming + ",|,1,,38000",     // 15 record fields
        "00ff10ef," + kTiming + ",9000,|,1,,38000",// a field missing after the bar
        "00ff10ef," + kTiming + ",1,2,3,4,5",      // runs out of fields before any bar
    };
    for (const std::string& text : cases) {
        PhidgetsIrCode code;
        EXPECT_FALSE(ParsePhidgetsIrText(text, code)) << text;
    }
}

TEST(PhidgetsIrCode, FieldsAreReadAsTheirLeadingNumbersAndTheRepeatsStopAtTwentySix) {
    std::string repeats;
    for (int i = 1; i <= 27; ++i) repeats += "," + std::to_string(i);
    PhidgetsIrCode code;
    // The 27th repeat field is taken as the minimum repeat.
    ASSERT_TRUE(ParsePhidgetsIrText("0a," + kTiming + repeats + ",mask,38000,33", code));
    EXPECT_EQ(code.info.repeat[25], 26);
    EXPECT_EQ(code.info.minRepeat, 27);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(code.info.toggleMask), 4), "mask");
    EXPECT_EQ(code.info.carrierFrequency, 38000);
    EXPECT_EQ(code.info.dutyCycle, 33);

    // Each number is read up to the first character that does not fit: "12abc" gives 12, " x "
    // gives 0 and "1e3" gives 1, not 1000. The closing comma makes the empty sixteenth field.
    ASSERT_TRUE(ParsePhidgetsIrText("0a,12abc, x ,-7,4,5,6,7,8,9,10,11,|,3,abcdefghijklmnopqrs,1e3,", code));
    EXPECT_EQ(code.info.bitCount, 12);
    EXPECT_EQ(code.info.encoding, 0);
    EXPECT_EQ(code.info.length, -7);
    EXPECT_EQ(code.info.repeat[0], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(code.info.toggleMask), 16), "abcdefghijklmnop")
        << "the first sixteen characters";
    EXPECT_EQ(code.info.carrierFrequency, 1);
    EXPECT_EQ(code.info.dutyCycle, 0) << "an empty last field";
}

TEST(PhidgetsIrCode, DataPairsThatAreNotHexGiveZeroAndAnOddLastDigitIsIgnored) {
    const struct {
        const char* hex;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"00ff10ef", {0x00, 0xff, 0x10, 0xef}},
        {"ABcd", {0xab, 0xcd}},
        {"zz12", {0x00, 0x12}},
        {"1g34", {0x00, 0x34}},
        {"123", {0x12}},
        {"7", {}},
        {"", {}},
    };
    // Only the code before the first comma varies, the record after it is valid. One bad digit
    // spoils its whole pair ("1g" is 0x00, not 0x01), a digit without a partner is dropped ("123"
    // is 0x12), and a code that yields no bytes still parses.
    for (const auto& c : cases) {
        PhidgetsIrCode code;
        ASSERT_TRUE(ParsePhidgetsIrText(std::string(c.hex) + "," + kTiming + ",|,1,,38000,33", code)) << c.hex;
        EXPECT_EQ(code.data, c.bytes) << c.hex;
    }
}
