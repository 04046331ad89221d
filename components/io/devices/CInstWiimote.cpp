/*
 * Owns one Wii Remote and links it to the schematic. Connect takes the first available remote and
 * enters it in the WiimoteList, and Tick then copies its refreshed state into members and fires
 * outputs for the getters to answer. OnChange runs on the remote's own thread and therefore keeps
 * to calls on m_remote, leaving the members and outputs alone. Being connected and being listed
 * are tracked apart, since a lost connection ends the first but not the second.
 */
#include "components/io/devices/CInstWiimote.h"

#include <utility>

#include "components/io/devices/WiimoteList.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "devices/wiimote/XwiimoteWiimote.h"

namespace {

enum Input { kConnectIn = 0, kFirstLedIn = 1, kLastLedIn = 4, kRumbleIn = 5 };
enum Output { kConnectedOut = 0, kFirstButtonOut = 1, kFirstMotionOut = 12, kNumberOut = 17, kOutputCount = 18 };

// Outputs 1 to 11: A, B, Up, Down, Left, Right, Minus, Plus, Home, One, Two.
constexpr int kButtonBits[CInstWiimote::kButtons] = {11, 10, 3, 2, 0, 1, 12, 4, 15, 9, 8};

}  // namespace

CInstWiimote::CInstWiimote(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstWiimote(typeId, synth, parent, x, y, std::make_unique<XwiimoteWiimote>()) {}

CInstWiimote::CInstWiimote(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                           std::unique_ptr<IWiimote> remote)
    : CInstIOComponentTickerBase(typeId, synth, parent, x, y), m_remote(std::move(remote)) {
    // The callback captures this, so it may only run while the component exists; the destructor
    // disconnects the remote before the members go.
    m_remote->SetChangeCallback([this](unsigned changes, const WiimoteState&) { OnChange(changes); },
                                wiimote::kCallbackMask);
    AddToAfterLoadList();
}

CInstWiimote::~CInstWiimote() {
    // The list holds a plain pointer to a remote owned here, so the entry has to go before
    // m_remote is destroyed, or a lookup could return a dangling pointer.
    if (m_listed) WiimoteList::Remove(m_remote.get());
    m_remote->Disconnect();
}

void CInstWiimote::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstWiimote::OnLoaded() {
    CInstIOComponentTickerBase::OnLoaded();
    for (WORD output = 0; output < kOutputCount; ++output) Fire(output, NextTriggerId());
}

// Linking the connect input connects nothing; the LED and rumble inputs follow their new links.
bool CInstWiimote::TriggersOnLinkChange(WORD index) {
    return index != kConnectIn && CInstIOComponentTickerBase::TriggersOnLinkChange(index);
}

bool CInstWiimote::R2L_GetBoolean(TriggerId, WORD index) {
    if (index == kConnectedOut) return m_connected;
    // Output 1 maps to m_buttons[0] and output 11 to m_buttons[10].
    if (index >= kFirstButtonOut && index < kFirstButtonOut + kButtons) return m_buttons[index - kFirstButtonOut];
    return false;
}

float CInstWiimote::R2L_GetFloat(TriggerId, WORD index) {
    if (index >= kFirstMotionOut && index < kNumberOut) return m_motion[index - kFirstMotionOut];
    return 0.0f;
}

std::int32_t CInstWiimote::R2L_GetInt(TriggerId, WORD index) { return index == kNumberOut ? m_number : 0; }

void CInstWiimote::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == kConnectIn)
        Connect();
    else if (index >= kFirstLedIn && index <= kLastLedIn)
        ApplyLeds(id);
    else if (index == kRumbleIn)
        ApplyRumble(id);
}

void CInstWiimote::Connect() {
    // A trigger while connected changes nothing, and a failed search leaves the state as it was,
    // without firing.
    if (m_remote->IsConnected() || !m_remote->ConnectFirstAvailable()) return;
    // Lights all four LEDs at first. If the first LED input is linked, ApplyLeds below replaces
    // this with the inputs' values.
    m_remote->SetLeds(0x0F);
    m_connected = true;
    m_remote->InitialiseExtension();
    // A remote connected again after its connection was lost keeps its place.
    if (!m_listed) {
        // The list can assign another number later, and the callback then stores and fires it.
        // Adding the remote only when it isn't listed keeps a reconnect from entering it twice.
        m_number = WiimoteList::Add(m_remote.get(), [this](int number) {
            m_number = number;
            Fire(kNumberOut, NextTriggerId());
        });
        m_listed = true;
    }
    const TriggerId id = NextTriggerId();
    if (ConnectorHasLinks(kFirstLedIn)) ApplyLeds(id);
    if (ConnectorHasLinks(kRumbleIn)) ApplyRumble(id);
    Fire(kConnectedOut, id);
}

// One call sets all four LEDs, so a trigger on one LED input rereads them all. Inputs 1 and 3 true
// give 1 + 4 = 5, and an input without a connector counts as off.
void CInstWiimote::ApplyLeds(TriggerId id) {
    unsigned mask = 0;
    for (WORD input = kFirstLedIn; input <= kLastLedIn; ++input) {
        CConnectorIn* in = InputAt(input);
        if (in && in->R2L_GetBoolean(id)) mask |= 1u << (input - kFirstLedIn);
    }
    m_remote->SetLeds(mask);
}

void CInstWiimote::ApplyRumble(TriggerId id) {
    CConnectorIn* in = InputAt(kRumbleIn);
    m_remote->SetRumble(in && in->R2L_GetBoolean(id));
}

void CInstWiimote::Tick() {
    if (m_remote->ConnectionLost()) {
        // Output 0 fires once per loss, because later ticks find the flag already cleared.
        // m_listed and the number stay for a reconnect.
        if (m_connected) {
            m_connected = false;
            Fire(kConnectedOut, NextTriggerId());
        }
        return;
    }
    if (m_remote->RefreshState() == 0 || !m_remote->IsConnected()) return;
    const WiimoteState& state = m_remote->State();
    const TriggerId buttonsId = NextTriggerId();
    for (int b = 0; b < kButtons; ++b) {
        // With state.buttons at 0x0800, bit 11 is set, so b = 0 (A) is pressed and output 1 fires
        // if it wasn't pressed before.
        const bool pressed = (state.buttons >> kButtonBits[b]) & 1;
        if (pressed == m_buttons[b]) continue;
        m_buttons[b] = pressed;
        Fire(static_cast<WORD>(kFirstButtonOut + b), buttonsId);
    }
    // The order must match outputs 12 to 16, which index this array directly. Unlike the buttons,
    // these fire on every refreshed tick, changed or not.
    m_motion = {state.pitch, state.roll, state.accelX, state.accelY, state.accelZ};
    const TriggerId motionId = NextTriggerId();
    for (WORD output = kFirstMotionOut; output < kNumberOut; ++output) Fire(output, motionId);
    Fire(kNumberOut, NextTriggerId());
}

void CInstWiimote::Stop() {
    CInstIOComponentTickerBase::Stop();
    m_remote->Disconnect();
    m_number = 0;
    m_connected = false;
    // Clearing m_listed lets a later Connect enter the remote anew and get a fresh number, and
    // keeps the destructor from removing it a second time.
    if (m_listed) {
        m_listed = false;
        WiimoteList::Remove(m_remote.get());
    }
    Fire(kNumberOut, NextTriggerId());
}

// On the remote's reader thread: only the report type and the extension, through the remote.
void CInstWiimote::OnChange(unsigned changes) {
    using namespace wiimote;
    const bool otherExtension = m_remote->ExtensionType() == Extension::kOther;
    // Handled ahead of the early returns below, so a new connection gets its report type even when
    // other change bits come with it. An extension of kind kOther leaves the report type alone.
    if ((changes & kConnected) && !otherExtension)
        m_remote->SetReportType(m_remote->HasExtension() ? kReportCoreAccelIrExtension : kReportCoreAccelIr);
    if (changes & kIgnoredChange) return;
    if (changes & kExtensionPartlyInserted) {
        // A partly inserted extension is initialised only once it is ready; until then this change
        // does nothing.
        if (m_remote->ExtensionReadyForInitialisation()) m_remote->InitialiseExtension();
        return;
    }
    if (changes & kExtensionConnected) return;
    if (changes & kExtensionDataChanged) {
        if (!otherExtension) m_remote->SetReportType(kReportCoreAccelIrExtension);
    } else if (changes & kExtensionDisconnected) {
        m_remote->SetReportType(kReportCoreAccelIr);
    }
}
