/*
 * Checks how computer keys become MIDI notes, first as plain lookups from key code to note and
 * scan code, then through an engine's MIDI slots with a listener that records what reaches it. The
 * engine tests set the process-wide run mode before they build the engine, and feed key presses
 * and releases by hand. Which keys are held is engine state, so the order of presses, releases and
 * attaching decides what is sent.
 */
#include "core/PcKeyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/SynthListeners.h"
#include "core/SynthMidiSlots.h"
#include "platform/MidiMessage.h"
#include "support/ScopedRunMode.h"

namespace {

struct KeyNote {
    char key;
    int note;
};

TEST(PcKeyboardLayout, KeysPlayTwoPianoOctavesAndTheRestNothing) {
    const KeyNote cases[] = {
        {'Z', 48}, {'S', 49}, {'X', 50}, {'D', 51}, {'C', 52}, {'V', 53}, {'G', 54}, {'B', 55}, {'H', 56},
        {'N', 57}, {'J', 58}, {'M', 59}, {'Q', 60}, {'2', 61}, {'W', 62}, {'3', 63}, {'E', 64}, {'R', 65},
        {'5', 66}, {'T', 67}, {'6', 68}, {'Y', 69}, {'7', 70}, {'U', 71}, {'I', 72},
        // Keys outside the playable set, or playable codes whose scan code has no note.
        {'L', -1}, {'O', -1}, {'P', -1}, {'1', -1}, {'4', -1}, {'0', -1}, {'8', -1}, {'9', -1}, {'A', -1},
        {'F', -1}, {'K', -1}, {':', -1}, {'@', -1}, {'z', -1}, {' ', -1},
    };
    for (const KeyNote& c : cases) EXPECT_EQ(PcKeyboardNote(static_cast<UINT>(c.key)), c.note) << c.key;
    // The code must not be cut to 16 bits: the low word here is 'Z', which would play 48.
    EXPECT_EQ(PcKeyboardNote(0x10000 + 'Z'), -1);
}

TEST(PcKeyboardLayout, ScanCodesOfTheUsLayout) {
    // Lower-case 'z' is 0x7A, the virtual key code of F11 rather than of a letter, and is expected
    // to give 0.
    const std::pair<char, UINT> cases[] = {{'Z', 44}, {'Q', 16}, {'2', 3}, {'I', 23}, {'L', 38}, {'1', 2},
                                           {'0', 11}, {'A', 30}, {'M', 50}, {' ', 57}, {'z', 0}};
    for (const auto& [key, scanCode] : cases) EXPECT_EQ(VirtualKeyToScanCode(static_cast<UINT>(key)), scanCode) << key;
}

class KeyboardListener : public IMidiInputListener {
public:
    // Copies the message, so the checks do not depend on how long the sender keeps its object.
    void OnMidiMessage(MidiMessage* message) override { messages.push_back(*message); }
    void ReleaseDevice(int slot) override { released.push_back(slot); }
    std::vector<MidiMessage> messages;
    std::vector<int> released;
};

MidiMessage Note(int status, int channel, int note) {
    MidiMessage message;
    message.InitShort(status, channel, note, 127);
    return message;
}

class PcKeyboardPlaying : public ::testing::Test {
protected:
    // The mode member is declared ahead of the engine, so run mode 0 is in force while the engine
    // is built.
    PcKeyboardPlaying() : mode(0), oldChannel(GetPreferences().m_pcKeyboardMidiChannel) {
        GetPreferences().m_pcKeyboardMidiChannel = 5;
        synth.Midi().AttachMidiInputListener(0, &listener);
    }
    ~PcKeyboardPlaying() override { GetPreferences().m_pcKeyboardMidiChannel = oldChannel; }

    qm::test::ScopedRunMode mode;
    std::uint8_t oldChannel;
    CSynth synth;
    KeyboardListener listener;
};

TEST_F(PcKeyboardPlaying, HoldingAKeySendsOneNoteOnAndReleasingItOneNoteOff) {
    // The flags follow the Windows key message: the low byte is the scan code (0x2c, or 44, for
    // Z), bit 14 says the key was already down and bit 15 that it is going up. The two repeats and
    // the second release must add nothing.
    synth.Midi().OnKeyDown('Z', 1, 0x2c);
    synth.Midi().OnKeyDown('Z', 1, 0x402c);
    synth.Midi().OnKeyDown('Z', 1, 0x402c);
    synth.Midi().OnKeyUp('Z', 1, 0xc02c);
    synth.Midi().OnKeyUp('Z', 1, 0xc02c);
    EXPECT_EQ(listener.messages, (std::vector<MidiMessage>{Note(0x90, 5, 48), Note(0x80, 5, 48)}));
    // With flags 0 there is no scan code to read, yet the note is 72, so it comes from the key
    // code.
    synth.Midi().OnKeyDown('I', 1, 0);
    ASSERT_EQ(listener.messages.size(), 3u);
    EXPECT_EQ(listener.messages[2], Note(0x90, 5, 72));
}

TEST_F(PcKeyboardPlaying, KeysWithoutANotePlayNothingAndBadCodesAreIgnored) {
    // 256 and 0xFFFFFFFF lie beyond the 256 virtual key codes and must be ignored on press and
    // release alike.
    for (UINT key : {UINT('L'), UINT('O'), UINT('4'), UINT(13), UINT(255), UINT(256), UINT(0xFFFFFFFF)}) {
        synth.Midi().OnKeyDown(key, 1, 0);
        synth.Midi().OnKeyUp(key, 1, 0);
    }
    EXPECT_TRUE(listener.messages.empty());
}

TEST_F(PcKeyboardPlaying, TheChannelComesFromThePreferenceAndWraps) {
    // There are sixteen channels, so 17 wraps to 17 - 16 = 1.
    GetPreferences().m_pcKeyboardMidiChannel = 17;
    synth.Midi().OnKeyDown('Q', 1, 0);
    ASSERT_EQ(listener.messages.size(), 1u);
    EXPECT_EQ(listener.messages[0].channel, 1);
    EXPECT_EQ(listener.messages[0].GetStatusByte(), 0x90);
}

TEST_F(PcKeyboardPlaying, ToggleReleasesTheKeyboardWhileItIsTaken) {
    // Active because run mode 0 and an attached listener are both in place; the tests below that
    // expect false lack one or both.
    EXPECT_TRUE(synth.Midi().IsPcKeyboardMidiActive());
    synth.Midi().TogglePcKeyboardMidi();
    EXPECT_EQ(listener.released, std::vector<int>{0});
}

TEST(PcKeyboardPlugin, ThePluginPlaysNoNotesAndCannotToggle) {
    qm::test::ScopedRunMode mode(2);
    CSynth synth;
    EXPECT_FALSE(synth.Midi().IsPcKeyboardMidiActive());
    synth.Midi().TogglePcKeyboardMidi();
    synth.Midi().OnKeyDown('Z', 1, 0);
    synth.Midi().OnKeyUp('Z', 1, 0);
}

TEST(PcKeyboardUnattached, WithoutAListenerNothingIsPlayedButTheKeyIsStillTracked) {
    qm::test::ScopedRunMode mode(0);
    CSynth synth;
    EXPECT_FALSE(synth.Midi().IsPcKeyboardMidiActive());
    KeyboardListener listener;
    synth.Midi().OnKeyDown('Z', 1, 0);
    ASSERT_TRUE(synth.Midi().AttachMidiInputListener(0, &listener));
    // Still held from before: no new note-on until released.
    synth.Midi().OnKeyDown('Z', 1, 0);
    EXPECT_TRUE(listener.messages.empty());
    // The release sends a message although its press never reached the listener; the fresh press
    // then sends the note-on, which makes two.
    synth.Midi().OnKeyUp('Z', 1, 0);
    synth.Midi().OnKeyDown('Z', 1, 0);
    ASSERT_EQ(listener.messages.size(), 2u);
    EXPECT_EQ(listener.messages[1].GetStatusByte() & 0xF0, 0x90);
}

}  // namespace
