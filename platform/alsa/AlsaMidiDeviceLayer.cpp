/*
 * Maps device numbers onto sequencer ports and moves MIDI both ways between them and the program.
 * The first query or open connects to the sequencer and fixes the port lists, whose positions are
 * the device numbers from then on. Output runs on the caller's thread under m_sendMutex. Input
 * runs on one receive thread: ReceiveLoop waits for events, and Deliver finds the device by its
 * local port, decodes under m_mutex and calls the receiver with the lock released. Where both
 * locks are taken, m_mutex comes first.
 */
#include "platform/alsa/AlsaMidiDeviceLayer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/Codepage.h"
#include "platform/MidiMessage.h"
#include "platform/alsa/CMIDIInDevice.h"
#include "platform/alsa/CMIDIOutDevice.h"
#include "platform/alsa/MidiDeviceErrors.h"
#include "platform/alsa/QuietAlsaErrors.h"
#include "platform/win32/AudioThread.h"
#include "platform/win32/MessageSink.h"

namespace {

// A port qualifies when it has both bits: direct access and permission for others to subscribe.
constexpr unsigned int kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned int kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

// Set in ReceiveLoop, for that thread alone. It keeps a failed send from opening a box there, and
// DetachMidiReceiver from waiting for its own caller to finish.
thread_local bool t_onReceiveThread = false;

bool ComesBefore(const snd_seq_addr_t& a, const snd_seq_addr_t& b) {
    return a.client != b.client ? a.client < b.client : a.port < b.port;
}

// The number must fit both the fixed table and the ports found: with 3 ports, 0 to 2 pass; with
// 120, 0 to 99 do, although the rest can still be asked for a name.
bool InTable(int device, const std::vector<snd_seq_addr_t>& ports) {
    return device >= 0 && device < AlsaMidiDeviceLayer::kDeviceTableSize &&
           device < static_cast<int>(ports.size());
}

// A box would wait for a user: never on a thread that delivers audio or MIDI.
void ReportSendFailure(const CString& text) {
    if (IsAudioThread() || t_onReceiveThread) {
        OutputDebugString(text + "\n");
    } else {
        AfxMessageBox(text, MB_OK);
    }
}

}  // namespace

AlsaMidiDeviceLayer::AlsaMidiDeviceLayer(std::string sequencerName, std::string clientName)
    : m_sequencerName(std::move(sequencerName)), m_clientName(std::move(clientName)) {}

AlsaMidiDeviceLayer::~AlsaMidiDeviceLayer() {
    if (GetMidiDeviceLayer() == this) SetMidiDeviceLayer(nullptr);
    // Joined before anything is closed, since the thread reads from m_sequencer and walks
    // m_inputs. The ports then go before the handle their devices use.
    StopReceiving();
    CloseAllMidiInputs();
    CloseAllMidiOutputs();
    if (m_sequencer) snd_seq_close(m_sequencer);
}

// --- The sequencer and its ports

void AlsaMidiDeviceLayer::OpenSequencer() {
    if (m_sequencerTried) return;
    // Set before the attempt, so a failed open is not repeated and later queries find empty lists.
    // The caller holds m_mutex.
    m_sequencerTried = true;
    int error = 0;
    {
        // A machine without a sequencer simply has no MIDI devices.
        const QuietAlsaErrors quiet;
        // Not blocking: a full queue makes a send fail instead of holding up the audio thread.
        error = snd_seq_open(&m_sequencer, m_sequencerName.c_str(), SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    }
    if (error < 0) {
        m_sequencer = nullptr;
        return;
    }
    snd_seq_set_client_name(m_sequencer, m_clientName.c_str());
    m_clientId = snd_seq_client_id(m_sequencer);
    ListPorts();
}

void AlsaMidiDeviceLayer::ListPorts() {
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // -1 starts the enumeration before the first client; the port query below restarts the same
    // way for each client.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(m_sequencer, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == m_clientId || id == SND_SEQ_CLIENT_SYSTEM) continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(m_sequencer, port) >= 0) {
            const unsigned int caps = snd_seq_port_info_get_capability(port);
            if (caps & SND_SEQ_PORT_CAP_NO_EXPORT) continue;
            const snd_seq_addr_t address = *snd_seq_port_info_get_addr(port);
            if ((caps & kReadable) == kReadable) m_inputPorts.push_back(address);
            if ((caps & kWritable) == kWritable) m_outputPorts.push_back(address);
        }
    }
    std::stable_sort(m_inputPorts.begin(), m_inputPorts.end(), ComesBefore);
    std::stable_sort(m_outputPorts.begin(), m_outputPorts.end(), ComesBefore);
}

CString AlsaMidiDeviceLayer::PortName(snd_seq_addr_t address) {
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // A client may have left since the ports were listed; its number stays in the list, but there
    // is no name to read any more.
    if (snd_seq_get_any_client_info(m_sequencer, address.client, client) < 0 ||
        snd_seq_get_any_port_info(m_sequencer, address.client, address.port, port) < 0)
        return CString();
    std::string name = snd_seq_client_info_get_name(client);
    name += ':';
    name += snd_seq_port_info_get_name(port);
    return qm::Utf8ToCp1252(name);
}

int AlsaMidiDeviceLayer::GetClientId() {
    std::lock_guard lock(m_mutex);
    OpenSequencer();
    return m_clientId;
}

int AlsaMidiDeviceLayer::GetMidiInputDeviceCount() {
    std::lock_guard lock(m_mutex);
    OpenSequencer();
    return static_cast<int>(m_inputPorts.size());
}

int AlsaMidiDeviceLayer::GetMidiOutputDeviceCount() {
    std::lock_guard lock(m_mutex);
    OpenSequencer();
    return static_cast<int>(m_outputPorts.size());
}

CString AlsaMidiDeviceLayer::GetMidiInputDeviceName(int device) {
    std::lock_guard lock(m_mutex);
    OpenSequencer();
    if (device < 0 || device >= static_cast<int>(m_inputPorts.size())) return CString();
    return PortName(m_inputPorts[static_cast<std::size_t>(device)]);
}

CString AlsaMidiDeviceLayer::GetMidiOutputDeviceName(int device) {
    std::lock_guard lock(m_mutex);
    OpenSequencer();
    if (device < 0 || device >= static_cast<int>(m_outputPorts.size())) return CString();
    return PortName(m_outputPorts[static_cast<std::size_t>(device)]);
}

// --- Opening and closing

bool AlsaMidiDeviceLayer::OpenMidiInput(IMIDIInReceiver* receiver, int device) {
    std::lock_guard lock(m_mutex);
    OpenSequencer();
    if (!InTable(device, m_inputPorts)) return false;
    // An entry from an earlier open is reused: the new receiver replaces the old one, and Open
    // closes the old local port before making another.
    std::unique_ptr<CMIDIInDevice>& entry = m_inputs[static_cast<std::size_t>(device)];
    try {
        if (!entry) entry = std::make_unique<CMIDIInDevice>(m_sequencer, m_inputPorts[static_cast<std::size_t>(device)]);
        entry->SetReceiver(receiver);
        entry->Open(device);
        entry->Start();
        StartReceiving();
        return true;
    } catch (...) {
        entry.reset();
        return false;
    }
}

bool AlsaMidiDeviceLayer::OpenMidiOutput(int device) {
    std::lock_guard lock(m_mutex);
    OpenSequencer();
    if (!InTable(device, m_outputPorts)) return false;
    // Held for the whole open, because replacing or resetting the entry must not overlap a send
    // through it.
    std::lock_guard sendLock(m_sendMutex);
    std::unique_ptr<CMIDIOutDevice>& entry = m_outputs[static_cast<std::size_t>(device)];
    try {
        if (!entry)
            entry = std::make_unique<CMIDIOutDevice>(m_sequencer, m_outputPorts[static_cast<std::size_t>(device)]);
        entry->Open(device);
        return true;
    } catch (...) {
        entry.reset();
        return false;
    }
}

void AlsaMidiDeviceLayer::CloseAllMidiInputs() {
    std::lock_guard lock(m_mutex);
    for (auto& entry : m_inputs) entry.reset();
}

void AlsaMidiDeviceLayer::CloseAllMidiOutputs() {
    std::lock_guard lock(m_mutex);
    std::lock_guard sendLock(m_sendMutex);
    for (auto& entry : m_outputs) entry.reset();
}

bool AlsaMidiDeviceLayer::HasMidiInputDevice(int device) {
    std::lock_guard lock(m_mutex);
    return device >= 0 && device < kDeviceTableSize && m_inputs[static_cast<std::size_t>(device)];
}

bool AlsaMidiDeviceLayer::HasMidiOutputDevice(int device) {
    std::lock_guard lock(m_sendMutex);
    return device >= 0 && device < kDeviceTableSize && m_outputs[static_cast<std::size_t>(device)];
}

// --- Sending

bool AlsaMidiDeviceLayer::SendMidiOutput(int device, const MidiMessage& message) {
    if (device < 0 || device >= kDeviceTableSize) return false;
    CString failure;
    {
        // m_mutex is left alone, so a send does not wait for port queries or for input being
        // decoded.
        std::lock_guard lock(m_sendMutex);
        CMIDIOutDevice* output = m_outputs[static_cast<std::size_t>(device)].get();
        if (!output || output->GetState() != CMIDIOutDevice::opened) return false;
        try {
            output->Send(message);
            return true;
        } catch (const std::exception& error) {
            // The first failure since the port was opened is reported; later ones just return
            // false, so a dead port does not raise a message for each note.
            if (!output->TakeFailureReport()) return false;
            failure = error.what();
        }
    }
    // Outside the lock: a message box stays until the user answers it, and other sends would wait
    // that long.
    ReportSendFailure(failure);
    return false;
}

// --- Receiving

void AlsaMidiDeviceLayer::DetachMidiReceiver(IMIDIInReceiver* receiver) {
    if (!receiver) return;
    // Clearing the receiver and waiting use the same lock under which Deliver reads the receiver
    // and sets m_delivering. A delivery therefore either sees null and drops its input, or is
    // already marked and is waited for. On the receive thread the wait is skipped, as the call
    // would be waiting for itself to return.
    std::unique_lock lock(m_mutex);
    for (auto& entry : m_inputs)
        if (entry && entry->GetReceiver() == receiver) entry->SetReceiver(nullptr);
    // The receiver may be destroyed once this returns.
    if (!t_onReceiveThread) m_deliveryEnded.wait(lock, [&] { return m_delivering != receiver; });
}

bool AlsaMidiDeviceLayer::IsReceiving() {
    std::lock_guard lock(m_mutex);
    return m_receiveThread.joinable();
}

void AlsaMidiDeviceLayer::StartReceiving() {
    // Called with m_mutex held. One thread serves all the inputs, so later opens leave it as it
    // is.
    if (m_receiveThread.joinable()) return;
    m_wakeDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeDescriptor < 0) throw CMIDIInEventFailure();
    try {
        m_receiveThread = std::thread(&AlsaMidiDeviceLayer::ReceiveLoop, this);
    } catch (...) {
        // Without a thread nothing would close the descriptor later, as StopReceiving returns
        // early.
        close(m_wakeDescriptor);
        m_wakeDescriptor = -1;
        throw;
    }
}

void AlsaMidiDeviceLayer::StopReceiving() {
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        if (!m_receiveThread.joinable()) return;
        const std::uint64_t one = 1;
        if (write(m_wakeDescriptor, &one, sizeof one) < 0) {
            // Only a full counter refuses, and that wakes the thread as well.
        }
        // Moved out here and joined after the lock is released: the thread takes m_mutex in
        // Deliver, and joining while holding it could wait forever.
        thread = std::move(m_receiveThread);
    }
    thread.join();
    close(m_wakeDescriptor);
    m_wakeDescriptor = -1;
}

void AlsaMidiDeviceLayer::ReceiveLoop() {
    t_onReceiveThread = true;
    std::vector<pollfd> descriptors(1);
    // Slot 0 is the wake descriptor; the sequencer's own descriptors follow from slot 1.
    descriptors[0] = {m_wakeDescriptor, POLLIN, 0};
    const int count = snd_seq_poll_descriptors_count(m_sequencer, POLLIN);
    if (count > 0) {
        descriptors.resize(1 + static_cast<std::size_t>(count));
        snd_seq_poll_descriptors(m_sequencer, descriptors.data() + 1, static_cast<unsigned int>(count), POLLIN);
    }
    std::vector<MidiMessage> messages;
    for (;;) {
        if (poll(descriptors.data(), descriptors.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (descriptors[0].revents) break;
        bool broken = false;
        for (std::size_t i = 1; i < descriptors.size(); ++i)
            if (descriptors[i].revents & (POLLERR | POLLHUP | POLLNVAL)) broken = true;
        // Reads until -EAGAIN, because one read can fetch several events into the library's
        // buffer, where poll does not see them: it would sleep while they wait.
        for (;;) {
            snd_seq_event_t* event = nullptr;
            const int result = snd_seq_event_input(m_sequencer, &event);
            if (result == -EAGAIN) break;
            // The kernel dropped events for a full input pool; the rest are still there.
            if (result == -ENOSPC) continue;
            if (result < 0) {
                broken = true;
                break;
            }
            if (event) Deliver(*event, messages);
        }
        // Polling a broken sequencer again would only spin.
        if (broken) {
            OutputDebugString("MIDI devices: the sequencer stopped delivering input\n");
            break;
        }
    }
}

void AlsaMidiDeviceLayer::Deliver(const snd_seq_event_t& event, std::vector<MidiMessage>& messages) {
    messages.clear();
    IMIDIInReceiver* receiver = nullptr;
    int device = -1;
    {
        std::lock_guard lock(m_mutex);
        for (auto& entry : m_inputs) {
            // A closed entry has local port -1, which no event carries, so it cannot match.
            if (!entry || entry->GetLocalPort() != event.dest.port) continue;
            receiver = entry->GetReceiver();
            // Input for a detached receiver is dropped.
            if (receiver) entry->Decode(event, messages);
            device = entry->GetPortIndex();
            break;
        }
        if (!receiver || messages.empty()) return;
        // Marked before the lock goes, so that DetachMidiReceiver can see the call coming. From
        // here on the code uses copies and not the entry, which may be closed meanwhile.
        m_delivering = receiver;
    }
    // An exception escaping a thread function would end the process, so it is logged here, and
    // m_delivering is cleared afterwards either way.
    try {
        for (MidiMessage& message : messages) receiver->ReceiveMidi(device, &message);
    } catch (const std::exception& error) {
        OutputDebugString(CString("MIDI devices: a receiver failed: ") + error.what() + "\n");
    } catch (...) {
        OutputDebugString("MIDI devices: a receiver failed\n");
    }
    {
        std::lock_guard lock(m_mutex);
        m_delivering = nullptr;
    }
    m_deliveryEnded.notify_all();
}

// --- The process's layer

void InstallProcessMidiDeviceLayer() {
    static AlsaMidiDeviceLayer layer;
    // The initialiser of a static local runs once even when several threads call, so a layer set
    // by someone else later is not replaced by a repeated call.
    static const bool installed = [] {
        SetMidiDeviceLayer(&layer);
        return true;
    }();
    (void)installed;
}
