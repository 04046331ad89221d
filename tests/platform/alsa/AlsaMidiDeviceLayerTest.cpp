/*
 * Tests the ALSA MIDI device layer, first against a sequencer name that does not exist and then
 * against the real sequencer. In the second part the test opens its own sequencer client, whose
 * ports act as the MIDI devices: bytes it plays reach the layer and end in a recording receiver,
 * and messages the layer sends are read back as bytes. Arrival is asynchronous, so the tests wait
 * for a number of messages or bytes, up to a time bound. Where no sequencer opens, the fixture
 * skips its tests. Failure reports are counted through a capturing message sink.
 */
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/CSynth.h"
#include "core/SynthMidiSlots.h"
#include "platform/MidiMessage.h"
#include "platform/alsa/AlsaMidiDeviceLayer.h"
#include "platform/alsa/QuietAlsaErrors.h"
#include "platform/win32/AudioThread.h"
#include "support/CapturingMessageSink.h"
#include "support/ScopedRunMode.h"
#include "support/SysexBlock.h"

namespace {

using Bytes = std::vector<BYTE>;

constexpr const char* kMissingSequencer = "qm-no-such-sequencer";
constexpr const char* kLayerClientName = "QmLayerUnderTest";
constexpr const char* kTestClientName = "QmMidiTest";
constexpr int kEditing = 0;
// Limits a wait that fails; a wait that succeeds returns as soon as the last expected item is
// there.
constexpr auto kArrivalBound = std::chrono::seconds(5);

// The status is the lowest byte, followed by the two data bytes: 0x643C90 stands for the bytes 90
// 3C 64, a note-on for key 0x3C with velocity 0x64.
MidiMessage Packed(DWORD packed) {
    MidiMessage message;
    message.InitFromPacked(packed);
    return message;
}

// Keeps what the layer delivers. Messages arrive while the test's thread waits or reads, so the
// mutex guards both lists, and the readers get copies.
class RecordingReceiver : public IMIDIInReceiver {
public:
    void ReceiveMidi(int device, MidiMessage* message) override {
        {
            std::lock_guard lock(m_mutex);
            m_devices.push_back(device);
            // Copies the message, so that nothing depends on the pointer after the call returns.
            m_messages.push_back(*message);
        }
        // Notifies after the lock is released, so the woken thread does not run straight into a
        // held mutex.
        m_arrived.notify_all();
    }

    // What arrived once `count` messages are there, or after the bound.
    std::vector<MidiMessage> WaitFor(std::size_t count) {
        std::unique_lock lock(m_mutex);
        // Tests the condition before it sleeps, so messages that came early are not missed. A
        // timeout is no error here: the caller sees it by the size of the list.
        m_arrived.wait_for(lock, kArrivalBound, [&] { return m_messages.size() >= count; });
        return m_messages;
    }
    std::vector<int> Devices() {
        std::lock_guard lock(m_mutex);
        return m_devices;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<MidiMessage> m_messages;
    std::vector<int> m_devices;
};

// --- Without a sequencer (as on machines without sound devices)

TEST(MidiLayerWithoutSequencer, HasNoDevicesOpensNothingAndStartsNoThread) {
    // Lives longer than the layer, so a report from the layer's destructor would be caught as
    // well.
    CapturingMessageSink sink;
    RecordingReceiver receiver;
    const MidiMessage note = Packed(0x643C90);
    {
        AlsaMidiDeviceLayer layer(kMissingSequencer, kLayerClientName);
        EXPECT_EQ(layer.GetMidiInputDeviceCount(), 0);
        EXPECT_EQ(layer.GetMidiOutputDeviceCount(), 0);
        EXPECT_EQ(layer.GetClientId(), -1);
        // Indexes below, inside and far above a plausible range have to fail alike when there are
        // no devices.
        for (int device : {-1, 0, 1, 99, 100, 1000}) {
            SCOPED_TRACE(device);
            EXPECT_TRUE(layer.GetMidiInputDeviceName(device).IsEmpty());
            EXPECT_TRUE(layer.GetMidiOutputDeviceName(device).IsEmpty());
            EXPECT_FALSE(layer.OpenMidiInput(&receiver, device));
            EXPECT_FALSE(layer.OpenMidiOutput(device));
            EXPECT_FALSE(layer.SendMidiOutput(device, note));
            EXPECT_FALSE(layer.SendMidiOutput(device, Sysex(SysexDump(2500))));
            EXPECT_FALSE(layer.HasMidiInputDevice(device));
            EXPECT_FALSE(layer.HasMidiOutputDevice(device));
        }
        // Detaching a receiver that was never attached, or a null one, and closing with nothing
        // open must do nothing.
        layer.DetachMidiReceiver(&receiver);
        layer.DetachMidiReceiver(nullptr);
        layer.CloseAllMidiInputs();
        layer.CloseAllMidiOutputs();
        EXPECT_FALSE(layer.IsReceiving());
    }
    // Having no sequencer is no error worth a word.
    EXPECT_TRUE(sink.MessageBoxes().empty());
    EXPECT_TRUE(sink.DebugOutputs().empty());
}

TEST(MidiLayerWithoutSequencer, AnEngineOnItHasOnlyThePcKeyboard) {
    qm::test::ScopedRunMode mode(kEditing);
    AlsaMidiDeviceLayer layer(kMissingSequencer, kLayerClientName);
    SetMidiDeviceLayer(&layer);
    {
        // The inner scope ends the engine before the layer is uninstalled and destroyed, so the
        // engine has its layer to the end.
        CSynth synth;
        std::vector<CString> names;
        synth.Midi().GetMidiInputNames(names);
        // The computer keyboard is offered without any device, so the list of inputs has one entry
        // and not none.
        EXPECT_EQ(names, std::vector<CString>{"PC Keyboard"});
        EXPECT_EQ(synth.Midi().GetMidiOutputCount(), 0);
        EXPECT_FALSE(synth.Midi().IsMidiInputFree(1));
    }
    SetMidiDeviceLayer(nullptr);
}

TEST(MidiLayerInstalling, ALayerUninstallsItselfWhenItGoes) {
    ASSERT_EQ(GetMidiDeviceLayer(), nullptr);
    {
        AlsaMidiDeviceLayer layer(kMissingSequencer, kLayerClientName);
        SetMidiDeviceLayer(&layer);
        EXPECT_EQ(GetMidiDeviceLayer(), &layer);
    }
    // The layer's destructor has to clear the installed pointer, or it would point to an object
    // that is gone.
    EXPECT_EQ(GetMidiDeviceLayer(), nullptr);
}

// --- On a real sequencer (skipped where none opens)

// A second client of the sequencer in this process, with ports of its own, playing the devices.
class TestSequencerClient {
public:
    // Checks each handle, because Open can stop halfway and leave some of them null.
    ~TestSequencerClient() {
        if (m_encoder) snd_midi_event_free(m_encoder);
        if (m_decoder) snd_midi_event_free(m_decoder);
        if (m_sequencer) snd_seq_close(m_sequencer);
    }

    bool Open() {
        int error = 0;
        {
            // Holds ALSA's own error output back for this one call, as a missing sequencer is an
            // expected case here.
            const QuietAlsaErrors quiet;
            // Non-blocking mode makes a read from an empty queue return -EAGAIN, which Heard needs
            // in order to keep its time bound.
            error = snd_seq_open(&m_sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
        }
        if (error < 0) {
            // Leaves the handle null after a failure, so the destructor does not close it.
            m_sequencer = nullptr;
            return false;
        }
        snd_seq_set_client_name(m_sequencer, kTestClientName);
        // The encoder's buffer takes a whole dump of 2500 bytes, so Play can send it as one event.
        snd_midi_event_new(4096, &m_encoder);
        snd_midi_event_new(16, &m_decoder);
        // Turns running status off, so that a decoded message has its status byte even after
        // another with the same status.
        snd_midi_event_no_status(m_decoder, 1);
        return m_encoder && m_decoder;
    }

    // Readable and writable, open to subscriptions: an input and an output of the layer.
    int AddDuplexPort(const char* name) {
        return snd_seq_create_simple_port(
            m_sequencer, name,
            SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    }
    void RemovePort(int port) { snd_seq_delete_simple_port(m_sequencer, port); }

    // The bytes as events from the port to its subscribers.
    void Play(int port, const Bytes& bytes) {
        // Drops a message left unfinished by an earlier call, whose bytes would otherwise mix with
        // these.
        snd_midi_event_reset_encode(m_encoder);
        const BYTE* next = bytes.data();
        long left = static_cast<long>(bytes.size());
        while (left > 0) {
            snd_seq_event_t event;
            snd_seq_ev_clear(&event);
            // Takes bytes up to the end of one message and returns how many it used. For 91 3C 64
            // B2 07 7F the first round uses three bytes and the second the other three.
            const long used = snd_midi_event_encode(m_encoder, next, left, &event);
            if (used <= 0) break;
            next += used;
            left -= used;
            // The bytes so far are no complete message yet, so there is nothing to send.
            if (event.type == SND_SEQ_EVENT_NONE) continue;
            // The port is the sender, its subscribers are the receivers, and direct delivery goes
            // past the queues. The event is written at once, so no flush is needed.
            snd_seq_ev_set_source(&event, port);
            snd_seq_ev_set_subs(&event);
            snd_seq_ev_set_direct(&event);
            snd_seq_event_output_direct(m_sequencer, &event);
        }
    }

    // The bytes of the events that reach this client, until there are `count` of them or the
    // bound has passed.
    Bytes Heard(std::size_t count) {
        Bytes heard;
        // One deadline covers the whole call; a limit per wait would grow with the number of
        // events.
        const auto deadline = std::chrono::steady_clock::now() + kArrivalBound;
        const int descriptorCount = snd_seq_poll_descriptors_count(m_sequencer, POLLIN);
        std::vector<pollfd> descriptors(static_cast<std::size_t>(descriptorCount));
        snd_seq_poll_descriptors(m_sequencer, descriptors.data(), static_cast<unsigned int>(descriptorCount), POLLIN);
        while (heard.size() < count) {
            snd_seq_event_t* event = nullptr;
            const int result = snd_seq_event_input(m_sequencer, &event);
            if (result == -EAGAIN) {
                // The queue is empty, so the call sleeps until something arrives or the rest of
                // the time is over, and then reads again.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) break;
                poll(descriptors.data(), descriptors.size(), static_cast<int>(left.count()));
                continue;
            }
            if (result < 0 || !event) continue;
            if (event->type == SND_SEQ_EVENT_SYSEX) {
                const auto* bytes = static_cast<const BYTE*>(event->data.ext.ptr);
                // Sysex data is copied straight from the event, because the small buffer below
                // could not hold it. The copy is made before the next read, which may reuse the
                // event's memory.
                heard.insert(heard.end(), bytes, bytes + event->data.ext.len);
                continue;
            }
            unsigned char bytes[32];
            // An event that has no MIDI bytes gives no positive length and adds nothing.
            const long length = snd_midi_event_decode(m_decoder, bytes, sizeof bytes, event);
            if (length > 0) heard.insert(heard.end(), bytes, bytes + length);
        }
        return heard;
    }

private:
    snd_seq_t* m_sequencer = nullptr;
    snd_midi_event_t* m_encoder = nullptr;
    snd_midi_event_t* m_decoder = nullptr;
};

class MidiLayerOnSequencer : public testing::Test {
protected:
    // The ports are created before the layer, so they are there when it looks for devices. The
    // asserts stop a test early if the layer does not list them, as the indexes would then be -1.
    void SetUp() override {
        if (!m_client.Open())
            GTEST_SKIP() << "No ALSA sequencer opens here (no /dev/snd/seq): the tests with real MIDI ports are "
                            "skipped.";
        m_port = m_client.AddDuplexPort("Duplex");
        m_secondPort = m_client.AddDuplexPort("Second");
        ASSERT_GE(m_port, 0);
        ASSERT_GE(m_secondPort, 0);
        m_layer = std::make_unique<AlsaMidiDeviceLayer>("default", kLayerClientName);
        m_input = InputNamed("Duplex");
        m_output = OutputNamed("Duplex");
        ASSERT_GE(m_input, 0);
        ASSERT_GE(m_output, 0);
    }

    static CString TestPortName(const char* port) { return CString(kTestClientName) + ":" + port; }

    // Finds the device index by name, since other clients on the machine can take indexes before
    // the test's ports.
    int InputNamed(const char* port) {
        for (int i = 0; i < m_layer->GetMidiInputDeviceCount(); ++i)
            if (m_layer->GetMidiInputDeviceName(i) == TestPortName(port)) return i;
        return -1;
    }
    int OutputNamed(const char* port) {
        for (int i = 0; i < m_layer->GetMidiOutputDeviceCount(); ++i)
            if (m_layer->GetMidiOutputDeviceName(i) == TestPortName(port)) return i;
        return -1;
    }

    TestSequencerClient m_client;
    int m_port = -1;
    int m_secondPort = -1;
    // Declared after the client and therefore destroyed before it, so the layer shuts down while
    // the ports it is connected to still exist.
    std::unique_ptr<AlsaMidiDeviceLayer> m_layer;
    int m_input = -1;
    int m_output = -1;
};

TEST_F(MidiLayerOnSequencer, ListsOtherClientsPortsInOrderAndNotTheSystems) {
    // The ports were created one after the other in one client, so their indexes are neighbours in
    // both lists.
    EXPECT_EQ(InputNamed("Second"), m_input + 1);
    EXPECT_EQ(OutputNamed("Second"), m_output + 1);
    // Find gives 0 for a name that starts with the text, so any other result means that the port
    // is not one of the system's.
    for (int i = 0; i < m_layer->GetMidiInputDeviceCount(); ++i)
        EXPECT_NE(m_layer->GetMidiInputDeviceName(i).Find("System:"), 0) << i;
    EXPECT_GE(m_layer->GetClientId(), 0);
}

TEST_F(MidiLayerOnSequencer, TheLocalPortsOfOpenDevicesAreHiddenFromOtherClients) {
    RecordingReceiver receiver;
    ASSERT_TRUE(m_layer->OpenMidiInput(&receiver, m_input));
    ASSERT_TRUE(m_layer->OpenMidiOutput(m_output));
    // Made after the first layer has opened both directions, so its lists would show that layer's
    // local ports if they were visible. Equal counts and the name checks rule this out.
    AlsaMidiDeviceLayer other("default", "QmOtherLayer");
    EXPECT_EQ(other.GetMidiInputDeviceCount(), m_layer->GetMidiInputDeviceCount());
    EXPECT_EQ(other.GetMidiOutputDeviceCount(), m_layer->GetMidiOutputDeviceCount());
    for (int i = 0; i < other.GetMidiInputDeviceCount(); ++i)
        EXPECT_NE(other.GetMidiInputDeviceName(i).Find(kLayerClientName), 0) << i;
    for (int i = 0; i < other.GetMidiOutputDeviceCount(); ++i)
        EXPECT_NE(other.GetMidiOutputDeviceName(i).Find(kLayerClientName), 0) << i;
}

TEST_F(MidiLayerOnSequencer, OpensOnlyListedIndexesBelowTheTableSize) {
    RecordingReceiver receiver;
    const int count = m_layer->GetMidiInputDeviceCount();
    // Valid indexes end at count - 1, so the count itself is the first that must be refused.
    EXPECT_FALSE(m_layer->OpenMidiInput(&receiver, count));
    EXPECT_FALSE(m_layer->HasMidiInputDevice(count));
    EXPECT_FALSE(m_layer->OpenMidiInput(&receiver, AlsaMidiDeviceLayer::kDeviceTableSize));
    EXPECT_FALSE(m_layer->OpenMidiOutput(m_layer->GetMidiOutputDeviceCount()));
    // Refused openings must not start the receiving side; it runs once the first valid input is
    // open.
    EXPECT_FALSE(m_layer->IsReceiving());
    EXPECT_TRUE(m_layer->OpenMidiInput(&receiver, m_input));
    EXPECT_TRUE(m_layer->HasMidiInputDevice(m_input));
    EXPECT_TRUE(m_layer->IsReceiving());
}

TEST_F(MidiLayerOnSequencer, APortThatWentAwayHasNoName) {
    m_client.RemovePort(m_secondPort);
    // The removed port keeps its index with an empty name, and the other device does not move.
    // Otherwise an index held by a caller could suddenly mean a different device.
    EXPECT_TRUE(m_layer->GetMidiInputDeviceName(m_input + 1).IsEmpty());
    EXPECT_EQ(m_layer->GetMidiInputDeviceName(m_input), TestPortName("Duplex"));
}

TEST_F(MidiLayerOnSequencer, InputArrivesAsPackedMessagesForItsDevice) {
    RecordingReceiver receiver;
    ASSERT_TRUE(m_layer->OpenMidiInput(&receiver, m_input));
    // Ten bytes that make four messages: a note, a controller, a pitch bend and the single-byte
    // clock. The packed form puts later bytes higher, so E0 00 40 becomes 0x4000E0.
    m_client.Play(m_port, {0x91, 0x3C, 0x64, 0xB2, 0x07, 0x7F, 0xE0, 0x00, 0x40, 0xF8});
    const std::vector<MidiMessage> messages = receiver.WaitFor(4);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], Packed(0x643C91));
    EXPECT_EQ(messages[1], Packed(0x7F07B2));
    EXPECT_EQ(messages[2], Packed(0x4000E0));
    EXPECT_EQ(messages[3], Packed(0xF8));
    EXPECT_EQ(receiver.Devices(), std::vector<int>(4, m_input));
}

TEST_F(MidiLayerOnSequencer, ALongSysexArrivesInPiecesInOrder) {
    RecordingReceiver receiver;
    ASSERT_TRUE(m_layer->OpenMidiInput(&receiver, m_input));
    const Bytes dump = SysexDump(2500);
    // The dump is longer than one piece of 1000 bytes, so 2500 bytes arrive as 1000, 1000 and 500.
    // The pieces joined must equal the dump, which also proves their order.
    m_client.Play(m_port, dump);
    const std::vector<MidiMessage> messages = receiver.WaitFor(3);
    ASSERT_EQ(messages.size(), 3u);
    Bytes joined;
    for (const MidiMessage& message : messages) {
        ASSERT_TRUE(message.sysex);
        joined.insert(joined.end(), message.sysex.get(), message.sysex.get() + message.sysexLength);
    }
    EXPECT_EQ(messages[0].sysexLength, 1000u);
    EXPECT_EQ(messages[1].sysexLength, 1000u);
    EXPECT_EQ(messages[2].sysexLength, 500u);
    EXPECT_EQ(joined, dump);
}

TEST_F(MidiLayerOnSequencer, AfterDetachingNothingArrivesUntilThePortIsOpenedAgain) {
    RecordingReceiver receiver;
    RecordingReceiver marker;
    const int second = InputNamed("Second");
    ASSERT_TRUE(m_layer->OpenMidiInput(&receiver, m_input));
    ASSERT_TRUE(m_layer->OpenMidiInput(&marker, second));
    m_client.Play(m_port, {0x90, 0x3C, 0x64});
    ASSERT_EQ(receiver.WaitFor(1).size(), 1u);

    m_layer->DetachMidiReceiver(&receiver);
    m_client.Play(m_port, {0x90, 0x3E, 0x64});
    // Both ports deliver in one order, so the marker comes after the dropped note.
    m_client.Play(m_secondPort, {0xF8});
    // Waiting for the marker replaces a fixed sleep: once it is there, the note sent before it has
    // been dealt with, and a count of still one shows that it was dropped.
    ASSERT_EQ(marker.WaitFor(1).size(), 1u);
    EXPECT_EQ(receiver.WaitFor(1).size(), 1u);

    ASSERT_TRUE(m_layer->OpenMidiInput(&receiver, m_input));
    m_client.Play(m_port, {0x90, 0x40, 0x64});
    const std::vector<MidiMessage> messages = receiver.WaitFor(2);
    ASSERT_EQ(messages.size(), 2u);
    // The second message is the note played after reopening, 0x40. A note kept back during the
    // detached time, 0x3E, would stand here instead.
    EXPECT_EQ(messages[1], Packed(0x644090));
}

TEST_F(MidiLayerOnSequencer, SendsOnlyToOpenedOutputsAndArriveUnchanged) {
    // A listed output that has not been opened refuses messages, and the bytes read back below
    // must not contain this one.
    EXPECT_FALSE(m_layer->SendMidiOutput(m_output, Packed(0x643C92)));
    ASSERT_TRUE(m_layer->OpenMidiOutput(m_output));
    EXPECT_TRUE(m_layer->SendMidiOutput(m_output, Packed(0x643C92)));
    EXPECT_TRUE(m_layer->SendMidiOutput(m_output, Packed(0x7F07B0)));
    EXPECT_TRUE(m_layer->SendMidiOutput(m_output, Packed(0x2000E5)));
    EXPECT_TRUE(m_layer->SendMidiOutput(m_output, Packed(0xF8)));
    // Three messages of three bytes and one of a single byte make ten. They come back in the order
    // of sending with their channels unchanged.
    EXPECT_EQ(m_client.Heard(10), (Bytes{0x92, 0x3C, 0x64, 0xB0, 0x07, 0x7F, 0xE5, 0x00, 0x20, 0xF8}));
}

TEST_F(MidiLayerOnSequencer, ASysexIsCopiedBeforeSendReturns) {
    ASSERT_TRUE(m_layer->OpenMidiOutput(m_output));
    const Bytes dump = SysexDump(2500);
    {
        MidiMessage message = Sysex(dump);
        EXPECT_TRUE(m_layer->SendMidiOutput(m_output, message));
        // Overwrites the sender's buffer right after the call. If the layer still referred to it,
        // zeros would arrive in place of the dump.
        std::memset(message.sysex.get(), 0, message.sysexLength);
    }
    EXPECT_EQ(m_client.Heard(dump.size()), dump);
}

TEST_F(MidiLayerOnSequencer, AFailedSendIsReportedOncePerOpening) {
    CapturingMessageSink sink;
    const int second = OutputNamed("Second");
    ASSERT_TRUE(m_layer->OpenMidiOutput(second));
    // Takes the port away behind the layer's back, so the device is still open there while sending
    // to it fails.
    m_client.RemovePort(m_secondPort);
    EXPECT_FALSE(m_layer->SendMidiOutput(second, Packed(0x643C90)));
    EXPECT_FALSE(m_layer->SendMidiOutput(second, Packed(0x643C90)));
    // Two failures give one message box, because the layer remembers that it has reported this
    // opening.
    EXPECT_EQ(sink.MessageBoxes().size(), 1u);
    // The port is gone, so it does not open again.
    EXPECT_FALSE(m_layer->OpenMidiOutput(second));
    EXPECT_FALSE(m_layer->SendMidiOutput(second, Packed(0x643C90)));
    // The refused opening must not reset that memory, so a further failure adds no second box.
    EXPECT_EQ(sink.MessageBoxes().size(), 1u);
}

TEST_F(MidiLayerOnSequencer, AFailedSendOnAnAudioThreadIsNoMessageBox) {
    CapturingMessageSink sink;
    const int second = OutputNamed("Second");
    ASSERT_TRUE(m_layer->OpenMidiOutput(second));
    m_client.RemovePort(m_secondPort);
    {
        // Marks this thread as an audio thread for the scope. A message box would block it, so the
        // report has to go to the debug output.
        AudioThreadScope audio;
        EXPECT_FALSE(m_layer->SendMidiOutput(second, Packed(0x643C90)));
        EXPECT_FALSE(m_layer->SendMidiOutput(second, Packed(0x643C90)));
    }
    EXPECT_TRUE(sink.MessageBoxes().empty());
    // The limit of one report per opening holds for this path too: two failed sends, one line.
    EXPECT_EQ(sink.DebugOutputs().size(), 1u);
}

}  // namespace
