/*
 * Checks how a MIDI message is normalised, packed into a 32-bit word, unpacked and copied. Short
 * messages pass through the three short initialisers, and the stored fields are compared with both
 * wire forms, the status byte and the packed word. Sysex messages carry a block of bytes in place
 * of those fields, so their tests look at who owns the block and when it is dropped.
 */
#include "platform/MidiMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/SysexBlock.h"

namespace {

// Channels count from 1 to 16 here, while the wire nibble counts from 0 to 15.
struct Fields {
    int status, channel, data1, data2;
};

// Also requires that no sysex block is attached, so it suits short messages only.
void ExpectFields(const MidiMessage& m, Fields expected) {
    EXPECT_EQ(m.status, expected.status);
    EXPECT_EQ(m.channel, expected.channel);
    EXPECT_EQ(m.data1, expected.data1);
    EXPECT_EQ(m.data2, expected.data2);
    EXPECT_EQ(m.sysex, nullptr);
    EXPECT_EQ(m.sysexLength, 0u);
}

}  // namespace

TEST(MidiMessage, ShortMessagesPackInTheWireLayout) {
    struct Case {
        Fields given;
        Fields stored;
        int statusByte;
        DWORD packed;
    };
    // The status keeps its high nibble, and a channel is reduced to a byte and then wrapped into 1
    // to 16. Data bytes lose bit 7, so 200 (0xC8) becomes 72 (0x48). The packed word holds the
    // status byte lowest, then data1, then data2: channel 16 gives nibble 0xF, and 0x9F, 60 and
    // 100 make 0x00643C9F.
    const Case cases[] = {
        {{0x95, 0, 60, 100}, {0x90, 16, 60, 100}, 0x9F, 0x00643C9F},
        {{0x95, 17, 60, 100}, {0x90, 1, 60, 100}, 0x90, 0x00643C90},
        {{0xB0, 1, 200, 255}, {0xB0, 1, 72, 127}, 0xB0, 0x007F48B0},
        {{0x80, 16, 0, 0}, {0x80, 16, 0, 0}, 0x8F, 0x0000008F},
        {{0xE3, 10, 0x7F, 0x40}, {0xE0, 10, 0x7F, 0x40}, 0xE9, 0x00407FE9},
        {{0xC0, 256, 5, 0}, {0xC0, 16, 5, 0}, 0xCF, 0x000005CF},  // 256 is 0 as a byte
        {{0xD0, -1, 1, 2}, {0xD0, 15, 1, 2}, 0xDE, 0x000201DE},  // 255 as a byte
        {{0x00, 0, 0, 0}, {0x00, 16, 0, 0}, 0x0F, 0x0000000F},   // the empty message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.given.status << " channel " << c.given.channel);
        MidiMessage m;
        m.InitShort(c.given.status, c.given.channel, c.given.data1, c.given.data2);
        ExpectFields(m, c.stored);
        EXPECT_EQ(m.GetStatusByte(), c.statusByte);
        EXPECT_EQ(m.ToShortMsg(), c.packed);

        // Unpacking must give the stored fields back, not the given ones, since the packed word
        // only carries normalised values.
        MidiMessage unpacked;
        unpacked.InitFromPacked(c.packed);
        EXPECT_EQ(unpacked, m);
    }
}

// The default channel is 16, not 0, which matches the last row of the table above: channel 0 given
// to InitShort is stored as 16.
TEST(MidiMessage, DefaultIsTheEmptyMessageOfAFreshEvent) {
    ExpectFields(MidiMessage(), {0, 16, 0, 0});
}

TEST(MidiMessage, FullStatusBytesKeepTheirLowNibbleAsChannel) {
    MidiMessage clock;
    // Low nibble 8 is stored as channel 9, so even a status that has no channel on the wire gets
    // its full byte back from GetStatusByte.
    clock.InitFromStatusByte(0xF8, 0, 0);
    ExpectFields(clock, {0xF0, 9, 0, 0});
    EXPECT_EQ(clock.GetStatusByte(), 0xF8);

    MidiMessage noteOn;
    noteOn.InitFromPacked(0x00403C91);
    ExpectFields(noteOn, {0x90, 2, 60, 64});
    EXPECT_EQ(noteOn.ToShortMsg(), 0x00403C91u);

    // Bits 7 of the data bytes and the top byte are not part of the message.
    MidiMessage masked;
    // 0xBC and 0xC0 lose their top bits and become 60 and 64, and the 0xFF above them is dropped.
    masked.InitFromPacked(0xFFC0BC91);
    ExpectFields(masked, {0x90, 2, 60, 64});
    EXPECT_EQ(masked.ToShortMsg(), 0x00403C91u);
}

TEST(MidiMessage, EveryStatusAndChannelSurvivesBothWireForms) {
    for (int status = 0x80; status <= 0xF0; status += 0x10) {
        for (int channel = 1; channel <= 16; ++channel) {
            MidiMessage m;
            // Data values run from 7 to 126, within seven bits, so masking cannot hide a
            // difference between the forms.
            m.InitShort(status, channel, channel * 7, 127 - channel);
            MidiMessage fromPacked;
            fromPacked.InitFromPacked(m.ToShortMsg());
            MidiMessage fromStatusByte;
            fromStatusByte.InitFromStatusByte(m.GetStatusByte(), m.data1, m.data2);
            EXPECT_EQ(fromPacked, m) << status << "/" << channel;
            EXPECT_EQ(fromStatusByte, m) << status << "/" << channel;
        }
    }
}

TEST(MidiMessage, SysexHasNoStatusAndItsCopiesOwnTheirBytes) {
    MidiMessage original;
    // Filling the short fields first proves that InitSysex clears them. It leaves channel 0,
    // unlike an empty short message, which has 16.
    original.InitShort(0x90, 3, 60, 100);
    original.InitSysex(SysexBlock({0xF0, 0x43, 0x10, 0xF7}), 4);
    EXPECT_EQ(original.status, 0);
    EXPECT_EQ(original.channel, 0);
    EXPECT_EQ(original.data1, 0);
    EXPECT_EQ(original.data2, 0);
    EXPECT_EQ(original.GetStatusByte(), 0);
    EXPECT_EQ(original.ToShortMsg(), 0u);

    {
        const std::shared_ptr<MidiMessage> copy = CopyMidiMessage(original);
        ASSERT_NE(copy->sysex, nullptr);
        EXPECT_NE(copy->sysex.get(), original.sysex.get());
        // The blocks have different addresses, so equality has to go by content.
        EXPECT_EQ(*copy, original);
        // Changes the copy's bytes only. If the block were shared, the check of the original after
        // this scope would fail.
        copy->sysex[1] = 0x7E;
        MidiMessage assigned;
        assigned = *copy;
        EXPECT_NE(assigned.sysex.get(), copy->sysex.get());
        EXPECT_EQ(assigned, *copy);
    }
    // The copies are gone; the original's block is whole and unchanged.
    ASSERT_NE(original.sysex, nullptr);
    EXPECT_EQ(original.sysexLength, 4u);
    const BYTE expected[] = {0xF0, 0x43, 0x10, 0xF7};
    EXPECT_TRUE(std::equal(expected, expected + 4, original.sysex.get()));
}

// The source does hold a block, but with length 0 the copy gets a null pointer. Its channel is
// still 0, as in other sysex messages.
TEST(MidiMessage, ABlockOfLengthZeroIsNotCopied) {
    MidiMessage empty;
    empty.InitSysex(SysexBlock({0xF0}), 0);
    MidiMessage copy;
    copy.CopyFrom(empty);
    EXPECT_EQ(copy.sysex, nullptr);
    EXPECT_EQ(copy.sysexLength, 0u);
    EXPECT_EQ(copy.channel, 0);
}

TEST(MidiMessage, ShortMessageReplacesASysexBlock) {
    MidiMessage m;
    m.InitSysex(SysexBlock({0xF0, 0xF7}), 2);
    m.InitShort(0x90, 1, 60, 1);
    ExpectFields(m, {0x90, 1, 60, 1});

    // Assigning a message without a block must also release the block the target already holds.
    MidiMessage sysex;
    sysex.InitSysex(SysexBlock({0xF0, 0xF7}), 2);
    sysex = m;
    ExpectFields(sysex, {0x90, 1, 60, 1});
}
