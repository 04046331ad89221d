/*
 * Maps triggers on a component's inputs to calls on a USB lighting port and keeps a status text
 * for its output. L2R_TriggerId does the work: the open and send triggers pull their data from a
 * neighbouring input at that moment, so a new index or text has no effect until its trigger comes.
 * m_status is stored before the output fires, because R2L_GetString hands it out on request.
 */
#include "components/io/devices/CInstDMX.h"

#include <algorithm>
#include <array>

#include "components/values/HexText.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/drivers/DriverLibraries.h"

namespace {

enum Input { kIndexIn = 0, kOpenIn = 1, kCloseIn = 2, kValuesIn = 3, kSendIn = 4 };
enum Output { kStatusOut = 0 };

constexpr const char* kNotConnected = "Not Connected";
constexpr const char* kConnected = "Connected";
constexpr const char* kNotFound = "Not found or In Use";

}  // namespace

CInstDMX::CInstDMX(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstDMX(typeId, synth, parent, x, y, CDmxUsbPort::kSettleTime) {}

CInstDMX::CInstDMX(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                   std::chrono::milliseconds settleTime)
    : CInst(typeId, synth, parent, x, y), m_port(settleTime), m_status(kNotConnected) {
    AddToAfterLoadList();
}

void CInstDMX::Stop() {
    CInst::Stop();
    m_port.Close();
    // The port is closed: a status still saying "Connected" would be wrong.
    m_status = kNotConnected;
}

void CInstDMX::OnLoaded() {
    CInst::OnLoaded();
    const TriggerId id = NextTriggerId();
    if (CConnectorOut* out = OutputAt(kStatusOut)) out->Send(id);
}

bool CInstDMX::TriggersOnLinkChange(WORD) { return false; }

CString CInstDMX::R2L_GetString(TriggerId, WORD index) { return index == kStatusOut ? m_status : CString(); }

void CInstDMX::L2R_TriggerId(TriggerId id, WORD index) {
    // This guard covers all the inputs, so without the library even a close leaves the port and
    // the status as they were.
    if (!GetSynth() || !LoadFtd2xxDll(true, true)) return;
    switch (index) {
    case kOpenIn: {
        CConnectorIn* input = InputAt(kIndexIn);
        const int device = input ? input->R2L_GetInt(id) : 0;
        // Closing first means that a failed open leaves no earlier adapter running under a "Not
        // found or In Use" status.
        m_port.Close();
        m_status = m_port.Open(device) > 0 ? kConnected : kNotFound;
        break;
    }
    case kCloseIn:
        m_port.Close();
        m_status = kNotConnected;
        break;
    case kSendIn: {
        CConnectorIn* input = InputAt(kValuesIn);
        const CString text = input ? input->R2L_GetString(id) : CString();
        // Only the first 512 pairs have slots; the rest of the text is not read.
        const std::string_view view = text.View();
        const CString bytes = HexTextToBytes(view.substr(0, std::min<std::size_t>(view.size(), 2 * CDmxUsbPort::kChannels)));
        // std::copy has no bound of its own, so the cut above must keep the bytes within this
        // array. The text "FF80" gives slots 255 and 128, then zeros.
        std::array<std::uint8_t, CDmxUsbPort::kChannels> slots{};
        const std::string_view given = bytes.View();
        std::copy(given.begin(), given.end(), slots.begin());
        m_port.SetData(slots);
        return;  // nothing fires
    }
    default: return;
    }
    if (CConnectorOut* out = OutputAt(kStatusOut)) out->Send(id);
}
