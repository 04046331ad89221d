// MIDI from a device thread while the GUI thread changes who holds the input entries.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "core/SynthListeners.h"
#include "core/SynthMidiSlots.h"
#include "platform/MidiMessage.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/ScopedRunMode.h"

namespace {

constexpr int kEditing = 0;
// Device 0 sits behind the PC keyboard.
constexpr int kDevice = 0;
constexpr int kSlot = 1;

// Checks, as it is handed a message, that it still holds the entry and that the audio mutex is
// held, so the GUI thread could not have let it go in between.
class CheckingInput : public IMidiInputListener {
public:
    explicit CheckingInput(const CSynth& synth) : m_synth(synth) {}
    void OnMidiMessage(MidiMessage*) override {
        ++messages;
        if (!AudioMutex.IsHeldByCurrentThread()) ++withoutTheMutex;
        if (m_synth.Midi().GetMidiInputSlots()[kSlot].listener != this) ++notHolding;
    }

    std::atomic<int> messages{0};
    std::atomic<int> withoutTheMutex{0};
    std::atomic<int> notHolding{0};

private:
    const CSynth& m_synth;
};

// The engine reads the devices when it is made.
struct OneInputDevice : FakeMidiDeviceLayer {
    OneInputDevice() { AddNumberedDevices(1, 0); }
};

struct DeviceMidi : ::testing::Test {
    qm::test::ScopedRunMode mode{kEditing};
    OneInputDevice devices;
    CSynth synth;
    CheckingInput a{synth}, b{synth};
};

TEST_F(DeviceMidi, TheHolderIsHandedTheMessageUnderTheAudioMutex) {
    ASSERT_TRUE(synth.Midi().AttachMidiInputListener(kSlot, &a));
    std::thread device([this] {
        MidiMessage note;
        note.InitShort(0x90, 1, 60, 100);
        synth.Midi().ReceiveMidi(kDevice, &note);
    });
    device.join();
    EXPECT_EQ(a.messages, 1);
    EXPECT_EQ(a.withoutTheMutex, 0);
}

TEST_F(DeviceMidi, HoldersChangingDuringDeliveriesOnlyGetMessagesWhileTheyHold) {
    constexpr int kMessages = 5000;
    constexpr int kMaxSwaps = 100000;
    std::atomic<bool> done{false};
    std::thread device([&] {
        MidiMessage note;
        note.InitShort(0x90, 1, 60, 100);
        for (int i = 0; i < kMessages; ++i) synth.Midi().ReceiveMidi(kDevice, &note);
        done = true;
    });
    for (int swaps = 0; !done && swaps < kMaxSwaps; ++swaps) {
        CheckingInput& holder = swaps % 2 ? b : a;
        const bool attached = synth.Midi().AttachMidiInputListener(kSlot, &holder);
        const bool detached = swaps % 3 ? synth.Midi().DetachMidiInputListener(kSlot, &holder)
                                        : synth.Midi().DetachMidiInputListenerAll(&holder);
        if (!attached || !detached) {
            ADD_FAILURE() << "swap " << swaps << ": attached " << attached << ", detached " << detached;
            break;
        }
    }
    device.join();
    EXPECT_LE(a.messages + b.messages, kMessages);
    EXPECT_EQ(a.notHolding + b.notHolding, 0);
    EXPECT_EQ(a.withoutTheMutex + b.withoutTheMutex, 0);
}

}  // namespace
