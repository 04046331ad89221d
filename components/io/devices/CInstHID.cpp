/*
 * Keeps one HID device open by its place in the list and turns its reports and its state into
 * output triggers. Connect checks the place against the lists that RefreshDeviceList filled last,
 * so the list has to be read before a device can be opened. From then on Tick drives the work: it
 * closes a failed device, reports the loss, and otherwise lets Poll compare the latest report text
 * with m_data. Receivers pull their values from the cached members, so these are updated before
 * the matching output fires.
 */
#include "components/io/devices/CInstHID.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/win32/MessageSink.h"

namespace {

enum Input { kIndexIn = 0, kConnectIn = 1, kDisconnectIn = 2, kReportIn = 3, kSendIn = 4, kListIn = 5 };
enum Output { kConnectedOut = 0, kProductsOut = 1, kManufacturersOut = 2, kHardwareIdsOut = 3, kDataOut = 4 };

std::vector<CString> ToCStrings(const std::vector<std::string>& texts) {
    std::vector<CString> result;
    result.reserve(texts.size());
    for (const std::string& text : texts) result.emplace_back(text.c_str());
    return result;
}

}  // namespace

CInstHID::CInstHID(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstIOComponentTickerBase(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

CInstHID::CInstHID(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, IHidBackend& backend)
    : CInstIOComponentTickerBase(typeId, synth, parent, x, y), m_device(backend) {
    AddToAfterLoadList();
}

void CInstHID::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

// The disconnect comes before the index checks, so a refused index still leaves the previous
// device closed.
bool CInstHID::Connect(int index) {
    const TriggerId id = NextTriggerId();
    Disconnect();
    if (index < 0) {
        CConnectorIn* input = InputAt(kIndexIn);
        index = input ? input->R2L_GetInt(id) : 0;
        if (index < 0) return m_connected;
    }
    // Negative values are gone by here, so the cast is exact. With two devices listed, index 2 is
    // refused, and an empty list refuses every index.
    if (static_cast<std::size_t>(index) >= m_hardwareIds.size()) return m_connected;
    m_device.Open(index);
    if (IsOpen()) {
        m_connected = true;
        Fire(kConnectedOut, id);
    }
    return m_connected;
}

void CInstHID::Poll() {
    const CString text = ReadData();
    if (text != m_data) {
        // Stored before the notification, because a receiver triggered by output 4 pulls its text
        // from m_data.
        m_data = text;
        OnDataChanged(text);
    }
    AfterPoll();
}

void CInstHID::RefreshDeviceList() {
    std::vector<std::string> products, manufacturers, hardwareIds;
    m_device.Enumerate(products, manufacturers, hardwareIds);
    m_productNames = ToCStrings(products);
    m_manufacturers = ToCStrings(manufacturers);
    m_hardwareIds = ToCStrings(hardwareIds);
    // Without the system's HID access the lists stay empty; the reason is shown once per process.
    const std::string unavailable = m_device.TakeUnavailableMessage();
    if (!unavailable.empty()) AfxMessageBox(unavailable.c_str(), MB_OK);
}

// A call while closed returns early and fires nothing. Clearing m_data makes the first report
// after a reconnect count as new, even if its text equals the last one shown.
void CInstHID::Disconnect() {
    if (!IsOpen()) return;
    m_device.Close();
    m_connected = false;
    m_data.Empty();
    Fire(kConnectedOut, NextTriggerId());
}

void CInstHID::OnDataChanged(CString) { Fire(kDataOut, NextTriggerId()); }

bool CInstHID::QueueSend(CString hexText) {
    if (!IsOpen()) return false;
    m_device.QueueCommand(std::string(hexText.View()));
    return true;
}

void CInstHID::OnDeviceLost() {}

void CInstHID::DropQueued(CString text) { m_device.RemoveQueuedCommands(std::string(text.View())); }

bool CInstHID::IsOpen() { return m_device.IsOpen(); }

CString CInstHID::ReadData() { return CString(m_device.GetLastReport().c_str()); }

void CInstHID::AfterPoll() {}

// Closes without firing output 0, unlike Disconnect. As m_connected is cleared too, the next Tick
// does not take this for a lost device.
void CInstHID::Stop() {
    CInstIOComponentTickerBase::Stop();
    m_device.Close();
    m_connected = false;
    m_data.Empty();
}

void CInstHID::OnLoaded() {
    CInstIOComponentTickerBase::OnLoaded();
    RefreshDeviceList();
    const TriggerId id = NextTriggerId();
    for (WORD output : {kConnectedOut, kProductsOut, kManufacturersOut, kHardwareIdsOut, kDataOut}) Fire(output, id);
}

bool CInstHID::TriggersOnLinkChange(WORD) { return false; }

// Answers from m_connected and not from IsOpen, so a state that a subclass gives to SetConnected
// shows here.
bool CInstHID::R2L_GetBoolean(TriggerId, WORD index) { return index == kConnectedOut && m_connected; }

CString CInstHID::R2L_GetString(TriggerId, WORD index) { return index == kDataOut ? m_data : CString(); }

std::vector<CString>* CInstHID::R2L_GetStringArray(TriggerId, WORD index) {
    switch (index) {
    case kProductsOut: return &m_productNames;
    case kManufacturersOut: return &m_manufacturers;
    case kHardwareIdsOut: return &m_hardwareIds;
    default: return nullptr;
    }
}

void CInstHID::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
    case kConnectIn: Connect(-1); break;
    case kDisconnectIn:
        Disconnect();
        // Disconnect itself fires output 0 at most, so receivers of the text are told here that it
        // is now empty. This happens even if no device was open.
        Fire(kDataOut, id);
        break;
    case kSendIn:
        if (IsOpen()) {
            CConnectorIn* input = InputAt(kReportIn);
            const CString text = input ? input->R2L_GetString(id) : CString();
            // Goes straight to the device and bypasses the queue that QueueSend and DropQueued
            // work on.
            m_device.WriteReport(std::string(text.View()));
        }
        break;
    case kListIn:
        RefreshDeviceList();
        for (WORD output : {kProductsOut, kManufacturersOut, kHardwareIdsOut}) Fire(output, id);
        break;
    default: break;
    }
}

void CInstHID::Tick() {
    // Must run before the comparison, so that a failure shows in the same tick. A closed device
    // with m_connected still set marks a loss, since Disconnect and Stop clear the flag
    // themselves.
    m_device.CloseIfFailed();
    if (m_connected && !IsOpen()) {
        m_connected = false;
        Fire(kConnectedOut, NextTriggerId());
        OnDeviceLost();
    }
    if (IsOpen()) Poll();
}
