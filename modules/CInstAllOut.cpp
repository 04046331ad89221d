#include "modules/CInstAllOut.h"

#include <utility>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "modules/BorderForwarding.h"
#include "modules/CInstCustom.h"
#include "modules/PortRecord.h"
#include "platform/mfc/CArchive.h"

namespace {

// Older output port records keep the connector name in the label, after this marker.
constexpr const char* kNameMarker = "{$ss$}";
constexpr int kNameMarkerLength = 6;

}  // namespace

CInstAllOut::CInstAllOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(kGenericOutputPortTypeId, synth, parent, x, y), m_typeId(typeId) {
    if (const auto type = FixedTypeOfOutputPortId(typeId)) {
        CInst::SetInputType(0, *type);
        m_portFlags = kPortFixedType;
        // Re-typing the enclosing module's outputs comes with border typing.
    }
    AddToAfterLoadList();
}

CInstAllOut::~CInstAllOut() {
    if (m_parent && m_outIndex != -1 && !m_savedConnector) m_parent->ForgetPort(this);
}

std::unique_ptr<CInstAllOut> CreateModuleOutputPort(int typeId, CSynth* synth, CInstCustom* parent, std::int16_t x,
                                                    std::int16_t y) {
    auto port = std::make_unique<CInstAllOut>(static_cast<std::int16_t>(typeId), synth, parent, static_cast<WORD>(x),
                                              static_cast<WORD>(y));
    if (parent) parent->RegisterOutputPort(*port);
    return port;
}

// --- Record

void CInstAllOut::LoadData(CArchive& ar, std::int16_t version) {
    if (version >= kCurrentPortRecordVersion) {
        const PortRecordFields fields = ReadCurrentPortRecord(ar, m_connectorName);
        m_portFlags = fields.flags;
        CInst::SetInputType(0, fields.type);
        return;
    }
    if (m_typeId == kGenericOutputPortTypeId) {
        std::int32_t type = 0;
        ar >> type;
        CInst::SetInputType(0, MapStoredPortType(type));
        if (version >= 6) {
            BYTE flags = 0;
            ar >> flags;
            m_portFlags = OldPortFlags(flags, version);
        }
    }
    const int marker = m_label.Find(kNameMarker);
    if (marker >= 0) {
        m_connectorName = m_label.Mid(marker + kNameMarkerLength);
        m_label = m_label.Left(marker);
    }
}

void CInstAllOut::SaveData(CArchive& ar) {
    const CConnectorIn* own = GetPortConnector();
    WriteCurrentPortRecord(ar, own ? own->GetType() : 0, m_portFlags, m_connectorName);
}

// --- Deletion and undo

void CInstAllOut::DetachLinks() {
    CInst::DetachLinks();
    if (m_outIndex == -1 || !m_parent || m_savedConnector) return;
    const auto& ports = m_parent->GetOutputPorts();
    if (static_cast<std::size_t>(m_outIndex) >= ports.size() || ports[static_cast<std::size_t>(m_outIndex)] != this)
        return;
    CConnectorOut* connector = m_parent->GetModuleOutput(m_outIndex);
    if (!connector) return;
    connector->DetachLinks();
    m_savedConnector = m_parent->TakeOutputPort(m_outIndex);
    m_parent->ArrangeConnectors();
}

void CInstAllOut::ReattachLinks() {
    if (m_outIndex != -1 && m_savedConnector && m_parent) {
        CConnectorOut* connector = m_savedConnector.get();
        m_parent->RestoreOutputPort(m_outIndex, *this, std::move(m_savedConnector));
        connector->ReattachLinks();
    }
    for (const auto& input : m_inputs) input->ReattachLinks();
}

// --- Typing

void CInstAllOut::SetOutPortIndex(std::int16_t i) { m_outIndex = i; }

bool CInstAllOut::CanSetInputType(WORD) { return true; }

std::vector<ConnectorTypeId> CInstAllOut::GetAllowedInputTypes(WORD index) {
    if (index != 0) return {};
    return GetConnectorTypeDisplayOrder();
}

bool CInstAllOut::IsPropertyPort() { return false; }

// --- Pushes from inside

CConnectorOut* CInstAllOut::ModuleOutput() const {
    return m_parent ? m_parent->GetModuleOutput(m_outIndex) : nullptr;
}

bool CInstAllOut::IsRegistered(const char* operation) {
    if (m_outIndex != -1) return true;
    m_message.Report("CInstAllOut", operation, "m_outIndex==-1");
    return false;
}

template <typename R, typename... Params, typename... Args>
R CInstAllOut::Push(const char* operation, R (CConnectorOut::*call)(Params...), Args&&... args) {
    if (!IsRegistered(operation)) return R();
    return ForwardToConnector(ModuleOutput(), call, std::forward<Args>(args)...);
}

// Several pushes report under the name of another: the texts are the ones users have always seen.

int* CInstAllOut::L2R_GetMousePositionInfo(TriggerId id, MousePositionInfo* info, WORD) {
    return Push("L2R_GetMousePositionInfo", &CConnectorOut::L2R_GetMousePositionInfo, id, info);
}
void CInstAllOut::L2R_TriggerId(TriggerId id, WORD) { Push("L2R_TriggerId", &CConnectorOut::Send, id); }
void CInstAllOut::L2R_BusTriggerId(const CString& member, TriggerId id, WORD) {
    Push("L2R_BusTriggerId", &CConnectorOut::L2R_BusTriggerId, member, id);
}
void CInstAllOut::L2R_Midi(TriggerId id, MidiMessage* message, WORD) {
    Push("L2R_TriggerId", &CConnectorOut::L2R_Midi, id, message);
}
void CInstAllOut::L2R_MidiAllNotesOff(TriggerId id, WORD) {
    Push("L2R_MidiAllNotesOff", &CConnectorOut::L2R_MidiAllNotesOff, id);
}
void CInstAllOut::L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD) {
    Push("L2R_GetGuiItems", &CConnectorOut::L2R_GetGuiItems, id, items);
}
void CInstAllOut::L2R_GetPresetInsts(std::vector<CInst*>& components, WORD) {
    Push("L2R_GetPresetInsts", &CConnectorOut::L2R_GetPresetInsts, components);
}
void CInstAllOut::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) {
    Push("L2R_TriggerId", &CConnectorOut::L2R_MouseEvent, id, message);
}
void CInstAllOut::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD,
                           const Gdiplus::RectF* clip) {
    Push("L2R_TriggerId", &CConnectorOut::L2R_Draw, id, graphics, zoom, dx, dy, clip);
}
void CInstAllOut::L2R_SetVstParameter(TriggerId id, int parameter, float value, WORD) {
    Push("L2R_SetVstParameter", &CConnectorOut::L2R_SetVstParameter, id, parameter, value);
}
void CInstAllOut::L2R_SetNProgs(TriggerId id, WORD, BYTE count) {
    Push("L2R_SetNProgs", &CConnectorOut::L2R_SetNProgs, id, count);
}
void CInstAllOut::L2R_SetCurrentProg(TriggerId id, WORD, BYTE program) {
    Push("L2R_SetCurrentProg", &CConnectorOut::L2R_SetCurrentProg, id, program);
}
void CInstAllOut::L2R_ClearCurrentProg(WORD, BYTE value) {
    Push("L2R_ClearCurrentProg", &CConnectorOut::L2R_ClearCurrentProg, value);
}
void CInstAllOut::L2R_SaveCurrentProg(WORD) { Push("L2R_SaveCurrentProg", &CConnectorOut::L2R_SaveCurrentProg); }
void CInstAllOut::L2R_SetLock(BYTE lock, WORD) { Push("L2R_SetLock", &CConnectorOut::L2R_SetLock, lock); }
StoredRule* CInstAllOut::L2R_GetRule(TriggerId id, WORD) {
    return Push("L2R_GetRule", &CConnectorOut::L2R_GetRule, id);
}
void CInstAllOut::L2R_StreamReLink(TriggerId passId, WORD) {
    Push("L2R_ReLink", &CConnectorOut::L2R_StreamReLink, passId);
}
void CInstAllOut::L2R_OffsetChange(TriggerId passId, CInst* source, WORD) {
    Push("L2R_OffsetChange", &CConnectorOut::L2R_OffsetChange, passId, source);
}
void CInstAllOut::L2R_BusReLink(const CString& member, TriggerId id, WORD) {
    Push("L2R_BusReLink", &CConnectorOut::L2R_BusReLink, member, id);
}
void CInstAllOut::L2R_BusOffsetChange(TriggerId passId, const CString& member, int offset, WORD) {
    Push("L2R_BusOffsetChange", &CConnectorOut::L2R_BusOffsetChange, passId, member, offset);
}
void CInstAllOut::L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD) {
    Push("L2R_GetWirelessOuts", &CConnectorOut::L2R_GetWirelessOuts, id, outputs);
}
void CInstAllOut::L2R_ViewAreaChanged(TriggerId id, WORD) {
    Push("L2R_ViewAreaChanged", &CConnectorOut::L2R_ViewAreaChanged, id);
}
void CInstAllOut::L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, IVoices* voices, WORD) {
    Push("L2R_VoiceNew", &CConnectorOut::L2R_VoiceNew, id, voice, note, velocity, layer, voices);
}
void CInstAllOut::L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD) {
    Push("L2R_VoiceAttack", &CConnectorOut::L2R_VoiceAttack, id, voice, note, velocity, layer);
}
void CInstAllOut::L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD) {
    Push("L2R_VoiceUpdate", &CConnectorOut::L2R_VoiceUpdate, id, voice, note, velocity, layer);
}
void CInstAllOut::L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, WORD) {
    Push("L2R_VoiceRelease", &CConnectorOut::L2R_VoiceRelease, id, voice, note, velocity, layer);
}
ConnectorTypeId CInstAllOut::L2R_BusGetInputType(const CString& member, TriggerId id, WORD) {
    return Push("L2R_BusGetInputType", &CConnectorOut::L2R_BusGetInputType, member, id);
}
void CInstAllOut::T_Event(CTimedEventBase* event, WORD) { Push("T_Event", &CConnectorOut::T_Event, event); }

bool CInstAllOut::L2R_StreamIsActive(TriggerId passId, WORD) {
    if (!IsRegistered("L2R_StreamIsActive")) return false;
    if (static_cast<std::int32_t>(passId) == m_streamActiveId) return m_streamActive != 0;
    m_streamActiveId = static_cast<std::int32_t>(passId);
    const bool active = ForwardToConnector(ModuleOutput(), &CConnectorOut::L2R_StreamIsActive, passId);
    m_streamActive = active ? 1 : 0;
    return active;
}

void CInstAllOut::L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    Push("L2R_GetPolyStreamEndPoints", &CConnectorOut::L2R_GetPolyStreamEndPoints, passId, endPoints);
}
void CInstAllOut::L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                                std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    Push("L2R_BusGetPolyStreamEndPoints", &CConnectorOut::L2R_BusGetPolyStreamEndPoints, member, passId, endPoints);
}
