/*
 * Keeps a USB unit's outputs and inputs in step with the component's connectors. Triggers on the
 * bit inputs merely edit m_outputMask; Tick sends it through Update, which compares the answers
 * with m_inputBits and m_analogValues and fires the outputs that differ. Connect opens the unit
 * and enters it in EmacsysDeviceList, where other components find it by number, and Stop or the
 * destructor takes it out. m_connected holds the last known connection state, so Tick notices a
 * lost unit.
 */
#include "components/io/devices/CInstEmacsys.h"

#include "components/io/devices/EmacsysDeviceList.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

namespace {

constexpr WORD kConnectIn = 0;
constexpr WORD kFirstBitIn = 1;
constexpr WORD kConnectedOut = 0;
constexpr WORD kFirstDigitalOut = 1;
constexpr WORD kFirstAnalogOut = 1 + CEmacsysDevice::kDigitalInputCount;
// With 16 digital and 8 analog inputs, the analog outputs start at 17 and this one is 25.
constexpr WORD kDeviceNumberOut = kFirstAnalogOut + CEmacsysDevice::kAnalogInputCount;

bool IsBitInput(WORD index) { return index >= kFirstBitIn && index < kFirstBitIn + CEmacsysDevice::kDigitalInputCount; }

}  // namespace

CInstEmacsys::CInstEmacsys(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstIOComponentTickerBase(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

CInstEmacsys::CInstEmacsys(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                           IHidBackend& backend)
    : CInstIOComponentTickerBase(typeId, synth, parent, x, y), m_device(backend) {
    AddToAfterLoadList();
}

// A component torn down without a stop must not leave its unit in the list for others to reach.
CInstEmacsys::~CInstEmacsys() { Unlist(); }

void CInstEmacsys::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstEmacsys::Unlist() {
    EmacsysDeviceList::Remove(&m_device);
    m_deviceNumber = 0;
}

void CInstEmacsys::Connect() {
    if (m_device.IsOpen()) return;
    const TriggerId id = NextTriggerId();
    m_device.Close();
    if (!m_device.Open()) return;
    // Set here so that the next Tick sees no change and does not fire the connected output a
    // second time.
    m_connected = true;
    Unlist();  // a unit that was lost and opens again keeps one place
    m_deviceNumber = EmacsysDeviceList::Add(&m_device);
    // The mask is rebuilt from the inputs, so levels that were already true before the connection
    // reach the unit with the first exchange.
    m_outputMask = 0;
    for (int bit = 0; bit < CEmacsysDevice::kDigitalInputCount; ++bit) {
        CConnectorIn* input = InputAt(kFirstBitIn + bit);
        if (input && input->R2L_GetBoolean(id)) m_outputMask = static_cast<std::uint16_t>(m_outputMask | (1u << bit));
    }
    Fire(kConnectedOut, id);
}

void CInstEmacsys::Update() {
    m_device.ExchangeIo(m_outputMask);
    for (int n = 0; n < CEmacsysDevice::kDigitalInputCount; ++n) {
        const bool value = m_device.GetDigitalInput(n);
        if (value == m_inputBits[static_cast<std::size_t>(n)]) continue;
        // The new value is stored before the trigger, since receivers read it back through
        // R2L_GetBoolean.
        m_inputBits[static_cast<std::size_t>(n)] = value;
        Fire(static_cast<WORD>(kFirstDigitalOut + n), NextTriggerId());
    }
    for (int n = 0; n < CEmacsysDevice::kAnalogInputCount; ++n) {
        const std::int32_t value = m_device.GetAnalogInput(n);
        if (value == m_analogValues[static_cast<std::size_t>(n)]) continue;
        m_analogValues[static_cast<std::size_t>(n)] = value;
        Fire(static_cast<WORD>(kFirstAnalogOut + n), NextTriggerId());
    }
}

void CInstEmacsys::Tick() {
    // A unit before this one left the list: the text-message components wired here must learn
    // the new number, or they would talk to the wrong unit.
    if (m_deviceNumber != 0) {
        const std::int32_t number = EmacsysDeviceList::NumberOf(&m_device);
        if (number != m_deviceNumber) {
            m_deviceNumber = number;
            // An open unit's number fires further down in this same tick, so only a closed one
            // needs it here.
            if (!m_device.IsOpen()) Fire(kDeviceNumberOut, NextTriggerId());
        }
    }
    const bool open = m_device.IsOpen();
    if (open != m_connected) {
        m_connected = open;
        Fire(kConnectedOut, NextTriggerId());
        Fire(kDeviceNumberOut, NextTriggerId());
        if (open) Update();
        // For a unit that has just opened, the number and the exchange are done; going on would do
        // both twice in one tick.
        return;
    }
    if (open) {
        Fire(kDeviceNumberOut, NextTriggerId());
        Update();
    }
}

void CInstEmacsys::Stop() {
    CInstIOComponentTickerBase::Stop();
    m_outputMask = 0;
    m_device.Close();
    m_connected = false;
    // Leaving the list also zeroes m_deviceNumber, which switches off the renumbering check in
    // Tick.
    Unlist();
}

void CInstEmacsys::OnLoaded() {
    CInstIOComponentTickerBase::OnLoaded();
    const TriggerId id = NextTriggerId();
    for (WORD output = 0; output <= kDeviceNumberOut; ++output) Fire(output, id);
}

// The connect input is left out, so wiring it up does not open the unit.
bool CInstEmacsys::TriggersOnLinkChange(WORD index) { return IsBitInput(index) && ConnectorHasLinks(index); }

bool CInstEmacsys::R2L_GetBoolean(TriggerId, WORD index) {
    if (index == kConnectedOut) return m_connected;
    if (index >= kFirstDigitalOut && index < kFirstAnalogOut) return m_inputBits[index - kFirstDigitalOut];
    return false;
}

std::int32_t CInstEmacsys::R2L_GetInt(TriggerId, WORD index) {
    if (index >= kFirstAnalogOut && index < kDeviceNumberOut) return m_analogValues[index - kFirstAnalogOut];
    return index == kDeviceNumberOut ? m_deviceNumber : 0;
}

void CInstEmacsys::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == kConnectIn) {
        Connect();
        return;
    }
    if (!IsBitInput(index)) return;
    CConnectorIn* input = InputAt(index);
    // Input 1 is bit 0, so input 3 gives 1 << 2 = 4; the other bits keep their values, and the
    // unit gets the change at the next exchange.
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << (index - kFirstBitIn));
    if (input && input->R2L_GetBoolean(id)) m_outputMask = static_cast<std::uint16_t>(m_outputMask | bit);
    else m_outputMask = static_cast<std::uint16_t>(m_outputMask & ~bit);
}
