// The infrared transceiver over the fake phidget21: received codes and the repeat count, learned
// codes and their text, lengths the library gives checked on its thread, and transmitting a
// learned text (compared field by field with what was learned).
#include "components/io/devices/phidgets/CInstPhidgetsIR.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "support/PhidgetsRig.h"

using namespace qm::test;

namespace {

using IrRig = PhidgetsRig<CInstPhidgetsIR>;
constexpr std::int16_t kIr = CInstPhidgetsIR::kTypeId;

// Everything not set here is zero. That matters for repeat and toggleMask, because the learned
// text writes both only up to their first zero: three repeat times and two mask bytes.
PhidgetIRCodeInfo Learned() {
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
    info.repeat[0] = 9000;
    info.repeat[1] = 2250;
    info.repeat[2] = 560;
    info.minRepeat = 1;
    info.toggleMask[0] = 0x80;
    info.toggleMask[1] = 0x01;
    info.carrierFrequency = 38000;
    info.dutyCycle = 33;
    return info;
}

// The fields are compared one by one because a comparison of raw memory could also compare padding
// bytes, and because a failure then names the field that differs.
void ExpectSameRecord(const PhidgetIRCodeInfo& sent, const PhidgetIRCodeInfo& learned) {
    EXPECT_EQ(sent.bitCount, learned.bitCount);
    EXPECT_EQ(sent.encoding, learned.encoding);
    EXPECT_EQ(sent.length, learned.length);
    EXPECT_EQ(sent.gap, learned.gap);
    EXPECT_EQ(sent.trail, learned.trail);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sent.header[i], learned.header[i]);
        EXPECT_EQ(sent.one[i], learned.one[i]);
        EXPECT_EQ(sent.zero[i], learned.zero[i]);
    }
    // All 26 entries are compared, including the zeros after the last repeat time, so stray values
    // behind the end would be noticed.
    for (int i = 0; i < 26; ++i) EXPECT_EQ(sent.repeat[i], learned.repeat[i]) << "repeat " << i;
    EXPECT_EQ(sent.minRepeat, learned.minRepeat);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(sent.toggleMask[i], learned.toggleMask[i]) << "mask byte " << i;
    EXPECT_EQ(sent.carrierFrequency, learned.carrierFrequency);
    EXPECT_EQ(sent.dutyCycle, learned.dutyCycle);
}

// Learns the code, feeds output 2's text (changed by `edit`) to input 2 and triggers input 3.
// Answers the count of transmissions; the latest one's bytes and record are written out.
int RoundTrip(IrRig& rig, unsigned char* code, int length, PhidgetIRCodeInfo info, std::string (*edit)(std::string),
              std::vector<unsigned char>& bytes, PhidgetIRCodeInfo& sent) {
    rig.fake.fireIrLearn(rig.Handle(), code, length, &info);
    rig.Drain();
    // The rig must have been made with input 2 linked, or this text is not what the component
    // reads when input 3 is triggered.
    rig.strings[2] = CString(edit(std::string(rig.component->R2L_GetString(0, 2).View())));
    rig.Trigger(3);
    // Sixteen bytes are enough, since that is the longest code the component takes.
    unsigned char data[16] = {};
    int count = 0;
    const int transmits = rig.fake.irTransmitted(rig.Handle(), data, &count, &sent);
    bytes.assign(data, data + count);
    return transmits;
}

// The edit that changes nothing, for callers that want the learned text fed back as it is.
std::string Same(std::string text) { return text; }

}  // namespace

TEST(PhidgetsIR, AReceivedCodeIsShownInHexAndHeldKeysCountTheirRepeats) {
    IrRig rig(kIr);
    rig.OpenAttached(77);
    unsigned char code[] = {0x00, 0xff, 0x10, 0xef};
    // The last argument is the repeat value: 0 marks a new press and 1 a key that is still held.
    rig.fake.fireIrCode(rig.Handle(), code, 4, 32, 0);
    EXPECT_TRUE(rig.Sent().empty()) << "only after the main thread's drain";
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{1, 3}));
    // Each byte becomes two lower-case hex digits, so the leading zero byte is kept as 00.
    EXPECT_EQ(rig.component->R2L_GetString(0, 1), CString("00ff10ef"));
    EXPECT_EQ(rig.Int(3), 0);
    // The three held reports are queued before one drain and still add up: 0 + 1 + 1 + 1 = 3. None
    // of them is lost or merged.
    for (int i = 0; i < 3; ++i) rig.fake.fireIrCode(rig.Handle(), code, 4, 32, 1);
    rig.Drain();
    EXPECT_EQ(rig.Int(3), 3);
    rig.fake.fireIrCode(rig.Handle(), code, 4, 32, 0);
    rig.Drain();
    EXPECT_EQ(rig.Int(3), 0);
    // The first of these already brings the count to INT_MAX. Adding the second without a limit
    // would overflow a signed int, which is undefined behaviour.
    rig.fake.fireIrCode(rig.Handle(), code, 4, 32, INT_MAX);
    rig.fake.fireIrCode(rig.Handle(), code, 4, 32, INT_MAX);
    rig.Drain();
    EXPECT_EQ(rig.Int(3), INT_MAX) << "the count stops at the largest int";
    // A negative repeat value sets the count back to 0 and is not subtracted from the INT_MAX
    // reached before.
    rig.fake.fireIrCode(rig.Handle(), code, 4, 32, -4);
    rig.Drain();
    EXPECT_EQ(rig.Int(3), 0);
    EXPECT_EQ(rig.component->R2L_GetString(0, 2), CString()) << "a received code has no learned text";
}

TEST(PhidgetsIR, ALearnedCodeSendsItsHexAndItsText) {
    IrRig rig(kIr);
    rig.OpenAttached(77);
    unsigned char code[] = {0x00, 0xff, 0x10, 0xef};
    PhidgetIRCodeInfo info = Learned();
    rig.fake.fireIrLearn(rig.Handle(), code, 4, &info);
    rig.Drain();
    EXPECT_EQ(rig.Sent(), (std::vector<WORD>{1, 2})) << "no repeat count for a learned code";
    EXPECT_EQ(rig.component->R2L_GetString(0, 1), CString("00ff10ef"));
    // The order is the hex code, bit count, encoding, length, gap, trail, the header, one and zero
    // pairs, the repeat times, a bar, the minimum repeat, the mask, the carrier frequency and the
    // duty cycle. The bar is needed because the number of repeat times varies. The mask is written
    // as raw bytes and not as hex, and in this literal the comma ends the escape \x01.
    EXPECT_EQ(rig.component->R2L_GetString(0, 2),
              CString("00ff10ef,32,2,1,108000,560,9000,4500,560,1690,560,560,9000,2250,560,|,1,\x80\x01,38000,33"));
}

TEST(PhidgetsIR, LengthsOutsideTheLibrarysCodesAreDroppedOnItsThread) {
    IrRig rig(kIr);
    rig.OpenAttached(77);
    // The array is 32 bytes long, so even the lengths 17 and 32 stay inside it. They have to be
    // refused for their value.
    unsigned char code[32] = {0xab};
    PhidgetIRCodeInfo info = Learned();
    for (int length : {17, 32, -1, INT_MIN}) {
        rig.fake.fireIrCode(rig.Handle(), code, length, 8, 1);
        rig.fake.fireIrLearn(rig.Handle(), code, length, &info);
    }
    // A missing code or a missing record is dropped just as a bad length is, although the length 4
    // is valid.
    rig.fake.fireIrCode(rig.Handle(), nullptr, 4, 8, 1);
    rig.fake.fireIrLearn(rig.Handle(), code, 4, nullptr);
    rig.Drain();
    EXPECT_TRUE(rig.Sent().empty());
    // Sixteen is the largest length accepted: ab followed by fifteen zero bytes, which makes
    // thirty 0 digits.
    rig.fake.fireIrCode(rig.Handle(), code, 16, 128, 0);
    rig.Drain();
    EXPECT_EQ(rig.component->R2L_GetString(0, 1), CString("ab" + std::string(30, '0'))) << "sixteen bytes are taken";
}

TEST(PhidgetsIR, TransmittingTheLearnedTextSendsTheSameBytesAndRecord) {
    const struct {
        const char* how;
        std::string (*edit)(std::string);
    } cases[] = {
        {"as it is", &Same},
        {"split after every comma",
         [](std::string text) {
             // The step of 3 passes the comma and the two characters just inserted. In "a,b" the
             // comma is at 1, the line break goes in at 2, and the search resumes at 4, on the b.
             for (std::size_t at = 0; (at = text.find(',', at)) != std::string::npos; at += 3) text.insert(at + 1, "\r\n");
             return text;
         }},
        {"lines instead of commas",
         [](std::string text) {
             // No step is needed here, because the comma found is gone after the replacement. The
             // case shows that a line break on its own separates fields as a comma does.
             for (std::size_t at = 0; (at = text.find(',', at)) != std::string::npos;) text.replace(at, 1, "\r\n");
             return text;
         }},
        {"with blanks around", [](std::string text) { return " \t" + text + "\r\n"; }},
    };
    for (const auto& c : cases) {
        IrRig rig(kIr, {2});
        rig.OpenAttached(77);
        unsigned char code[] = {0x00, 0xff, 0x10, 0xef};
        std::vector<unsigned char> bytes;
        PhidgetIRCodeInfo sent{};
        // An ASSERT, because the checks below read the bytes and the record of the transmission
        // and would mean nothing without one.
        ASSERT_EQ(RoundTrip(rig, code, 4, Learned(), c.edit, bytes, sent), 1) << c.how;
        EXPECT_EQ(bytes, (std::vector<unsigned char>{0x00, 0xff, 0x10, 0xef})) << c.how;
        ExpectSameRecord(sent, Learned());
        // The 32 is the bit count taken from the text, matching four bytes of eight bits.
        EXPECT_NE(rig.Log().find("CPhidgetIR_Transmit(h,00ff10ef,32)\n"), std::string::npos) << rig.Log();
    }
}

TEST(PhidgetsIR, TextsThatDoNotParseOrADetachedDeviceTransmitNothing) {
    // The eleven fields from the bit count to the zero pair, shared by the texts that are refused
    // and the one that is sent.
    const std::string timing = "32,2,1,108000,560,9000,4500,560,1690,560,560";
    // The first text is a code without any timing and the last is empty. The two between them stop
    // after the carrier frequency, one without and one with a repeat time.
    const std::string cases[] = {"00ff10ef", "00ff10ef," + timing + ",|,1,,38000",
                                 "00ff10ef," + timing + ",9000,|,1,,38000", ""};
    for (const std::string& text : cases) {
        IrRig rig(kIr, {2});
        rig.OpenAttached(77);
        rig.strings[2] = CString(text);
        rig.Trigger(3);
        EXPECT_EQ(rig.fake.irTransmitted(rig.Handle(), nullptr, nullptr, nullptr), 0) << text;
    }
    IrRig rig(kIr, {2});
    rig.Open();
    // This differs from the second refused text only in the duty cycle at its end, and its mask is
    // empty. It is complete, so the first trigger fails for want of a device and the same text
    // goes out once the device is attached.
    rig.strings[2] = CString("00ff10ef," + timing + ",|,1,,38000,33");
    rig.Trigger(3);
    EXPECT_EQ(rig.fake.irTransmitted(rig.Handle(), nullptr, nullptr, nullptr), 0) << "not attached";
    rig.Attach(77);
    rig.Trigger(3);
    EXPECT_EQ(rig.fake.irTransmitted(rig.Handle(), nullptr, nullptr, nullptr), 1);
}

TEST(PhidgetsIR, ToggleMasksTheTextCannotCarryChangeInTheRoundTrip) {
    // The text writes the mask's bytes up to the first zero, separated by commas and trimmed: a
    // comma in it, a blank at its edge, or a zero before a later byte do not come back.
    const struct {
        // In the first row the text reads a,b where the mask belongs. The parser takes a as the
        // mask and b as the carrier frequency, which gives 0. The last row shows that bytes above
        // 0x7f come back intact.
        std::vector<unsigned char> mask, transmitted;
        int carrier;
    } cases[] = {
        {{'a', ',', 'b'}, {'a'}, 0},  // the comma adds a field: the rest shift by one
        {{' ', 'x'}, {'x'}, 38000},
        {{0x01, 0x00, 0x02}, {0x01}, 38000},
        {{0x7e, 0x80, 0xff}, {0x7e, 0x80, 0xff}, 38000},
    };
    for (const auto& c : cases) {
        IrRig rig(kIr, {2});
        rig.OpenAttached(77);
        PhidgetIRCodeInfo info = Learned();
        // The mask has to be zero behind the bytes of the case, since the expected mask is padded
        // with zeros as well.
        std::memset(info.toggleMask, 0, sizeof info.toggleMask);
        std::memcpy(info.toggleMask, c.mask.data(), c.mask.size());
        unsigned char code[] = {0x12, 0x34};
        std::vector<unsigned char> bytes;
        PhidgetIRCodeInfo sent{};
        // A mask that comes back changed does not stop the transmission: each row still counts
        // one.
        ASSERT_EQ(RoundTrip(rig, code, 2, info, &Same, bytes, sent), 1);
        EXPECT_EQ(sent.carrierFrequency, c.carrier);
        std::vector<unsigned char> mask(sent.toggleMask, sent.toggleMask + 16);
        std::vector<unsigned char> expected = c.transmitted;
        // The expected mask is filled up to sixteen bytes, so the comparison also proves that
        // nothing follows the part that came back.
        expected.resize(16, 0);
        EXPECT_EQ(mask, expected);
    }
}
