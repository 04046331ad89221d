#include "modules/CInstAllIn.h"

#include <utility>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "modules/BorderForwarding.h"
#include "modules/CInstCustom.h"
#include "modules/PortRecord.h"
#include "platform/mfc/CArchive.h"

namespace {

// Input port records older than this store the label and the connector name the other way round.
constexpr std::int16_t kLabelNameSwapVersion = 127;

}  // namespace

CInstAllIn::CInstAllIn(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(kGenericInputPortTypeId, synth, parent, x, y), m_typeId(typeId) {
    if (const auto type = FixedTypeOfInputPortId(typeId)) {
        CInst::SetOutputType(0, *type);
        m_portFlags = kPortFixedType;
        // Re-typing the enclosing module's inputs comes with border typing.
    }
}

CInstAllIn::~CInstAllIn() {
    if (m_parent && m_inIndex != -1 && !m_savedConnector) m_parent->ForgetPort(this);
}

std::unique_ptr<CInstAllIn> CreateModuleInputPort(int typeId, CSynth* synth, CInstCustom* parent, std::int16_t x,
                                                  std::int16_t y) {
    auto port = std::make_unique<CInstAllIn>(static_cast<std::int16_t>(typeId), synth, parent, static_cast<WORD>(x),
                                             static_cast<WORD>(y));
    if (parent) parent->RegisterInputPort(*port);
    return port;
}

// --- Record

void CInstAllIn::LoadData(CArchive& ar, std::int16_t version) {
    if (version >= kCurrentPortRecordVersion) {
        const PortRecordFields fields = ReadCurrentPortRecord(ar, m_connectorName);
        m_portFlags = fields.flags;
        CInst::SetOutputType(0, fields.type);
    } else if (m_typeId == kGenericInputPortTypeId) {
        BYTE type = 0;
        ar >> type;
        CInst::SetOutputType(0, MapStoredPortType(type));
        if (version >= 6) {
            BYTE flags = 0;
            ar >> flags;
            m_portFlags = OldPortFlags(flags, version);
        }
        if (version >= 11) ar >> m_connectorName;
    }
    if (version < kLabelNameSwapVersion && !m_connectorName.IsEmpty()) std::swap(m_label, m_connectorName);
}

void CInstAllIn::SaveData(CArchive& ar) {
    const CConnectorOut* own = GetPortConnector();
    WriteCurrentPortRecord(ar, own ? own->GetType() : 0, m_portFlags, m_connectorName);
}

// --- Deletion and undo

void CInstAllIn::DetachLinks() {
    CInst::DetachLinks();
    if (m_inIndex == -1 || !m_parent || m_savedConnector) return;
    const auto& ports = m_parent->GetInputPorts();
    if (static_cast<std::size_t>(m_inIndex) >= ports.size() || ports[static_cast<std::size_t>(m_inIndex)] != this)
        return;
    CConnectorIn* connector = m_parent->GetModuleInput(m_inIndex);
    if (!connector) return;
    connector->DetachLinks();
    m_savedConnector = m_parent->TakeInputPort(m_inIndex);
    m_parent->ArrangeConnectors();
}

void CInstAllIn::ReattachLinks() {
    if (m_inIndex != -1 && m_savedConnector && m_parent) {
        CConnectorIn* connector = m_savedConnector.get();
        m_parent->RestoreInputPort(m_inIndex, *this, std::move(m_savedConnector));
        connector->ReattachLinks();
    }
    for (const auto& output : m_outputs) output->ReattachLinks();
}

// --- Geometry and typing

Gdiplus::RectF CInstAllIn::GetLabelRect(float x, float y) { return CInst::GetLabelRect(x - 1, y); }

void CInstAllIn::SetInPortIndex(std::int16_t i) { m_inIndex = i; }

bool CInstAllIn::CanSetOutputType(WORD) { return true; }

std::vector<ConnectorTypeId> CInstAllIn::GetAllowedOutputTypes(WORD index) {
    if (index != 0) return {};
    return GetConnectorTypeDisplayOrder();
}

bool CInstAllIn::IsPropertyPort() { return false; }

// --- Pulls from inside

CConnectorIn* CInstAllIn::ModuleInput() const { return m_parent ? m_parent->GetModuleInput(m_inIndex) : nullptr; }

bool CInstAllIn::IsRegistered(const char* operation) {
    if (m_inIndex != -1) return true;
    if (operation) m_message.Report("CInstAllIn", operation, "m_inIndex==-1");
    return false;
}

template <typename R, typename... Params, typename... Args>
R CInstAllIn::Pull(const char* operation, R (CConnectorIn::*call)(Params...), Args&&... args) {
    if (!IsRegistered(operation)) return R();
    return ForwardToConnector(ModuleInput(), call, std::forward<Args>(args)...);
}

// Several pulls report under the name of another: the texts are the ones users have always seen.

void CInstAllIn::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD) {
    Pull("R2L_AllocateOffsets", &CConnectorIn::R2L_AllocateOffsets, passId, offset);
}
void CInstAllIn::R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset, WORD) {
    Pull("R2L_AllocateOffsets", &CConnectorIn::R2L_BusAllocateOffsets, member, passId, offset);
}
void CInstAllIn::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD) {
    Pull("R2L_Compile", &CConnectorIn::R2L_Compile, passId, stage, code, writePosition);
}
void CInstAllIn::R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code, int* writePosition,
                                WORD) {
    Pull("R2L_Compile", &CConnectorIn::R2L_BusCompile, member, passId, stage, code, writePosition);
}
void CInstAllIn::R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD) {
    Pull("R2L_InitSound", &CConnectorIn::R2L_InitSound, passId, context);
}
void CInstAllIn::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD) {
    if (!IsRegistered("R2L_InitData")) return;
    SetSoundProcess(process);
    ForwardToConnector(ModuleInput(), &CConnectorIn::R2L_InitData, passId, process);
}
void CInstAllIn::R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process, WORD) {
    Pull("R2L_BusInitData", &CConnectorIn::R2L_BusInitData, member, passId, process);
}
void CInstAllIn::R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context, WORD) {
    Pull("R2L_BusInitSound", &CConnectorIn::R2L_BusInitSound, member, passId, context);
}
int CInstAllIn::R2L_GetOffset(TriggerId passId, WORD) {
    return Pull("R2L_GetOffset", &CConnectorIn::R2L_GetOffset, passId);
}
int CInstAllIn::R2L_BusGetOffset(const CString& member, TriggerId passId, WORD) {
    return Pull("R2L_GetOffset", &CConnectorIn::R2L_BusGetOffset, member, passId);
}
void CInstAllIn::R2L_SetMouseCapture(TriggerId id, CLink*, WORD) {
    Pull("R2L_Compile", &CConnectorIn::R2L_SetMouseCapture, id);
}
void CInstAllIn::R2L_ReleaseMouseCapture(TriggerId id, WORD) {
    Pull("R2L_Compile", &CConnectorIn::R2L_ReleaseMouseCapture, id);
}
bool CInstAllIn::R2L_GetBoolean(TriggerId id, WORD) {
    return Pull("R2L_GetBoolean", &CConnectorIn::R2L_GetBoolean, id);
}
std::int32_t CInstAllIn::R2L_GetInt(TriggerId id, WORD) { return Pull("R2L_GetFloat", &CConnectorIn::R2L_GetInt, id); }
float CInstAllIn::R2L_GetFloat(TriggerId id, WORD) { return Pull("R2L_GetFloat", &CConnectorIn::R2L_GetFloat, id); }
CString CInstAllIn::R2L_GetString(TriggerId id, WORD) {
    return Pull("R2L_GetString", &CConnectorIn::R2L_GetString, id);
}
const Gdiplus::RectF* CInstAllIn::R2L_GetArea(TriggerId id, WORD) {
    return Pull("R2L_GetArea", &CConnectorIn::R2L_GetArea, id);
}
Gdiplus::StringFormat* CInstAllIn::R2L_GetStringFormat(TriggerId id, WORD) {
    return Pull("R2L_BusGetArea", &CConnectorIn::R2L_GetStringFormat, id);
}
const Gdiplus::ARGB* CInstAllIn::R2L_GetColor(TriggerId id, WORD) {
    return Pull("R2L_GetColor", &CConnectorIn::R2L_GetColor, id);
}
Gdiplus::Pen* CInstAllIn::R2L_GetPen(TriggerId id, float zoom, WORD) {
    return Pull("R2L_GetPen", &CConnectorIn::R2L_GetPen, id, zoom);
}
Gdiplus::Font* CInstAllIn::R2L_GetFont(TriggerId id, float zoom, WORD) {
    return Pull("R2L_GetFloat", &CConnectorIn::R2L_GetFont, id, zoom);
}
Gdiplus::Bitmap* CInstAllIn::R2L_GetBitmap(TriggerId id, WORD) {
    return Pull("R2L_GetBitmap", &CConnectorIn::R2L_GetBitmap, id);
}
MemData* CInstAllIn::R2L_GetMem(TriggerId id, WORD) { return Pull("R2L_GetMemArray", &CConnectorIn::R2L_GetMem, id); }
std::vector<std::int32_t>* CInstAllIn::R2L_GetIntArray(TriggerId id, WORD) {
    return Pull("R2L_GetIntArray", &CConnectorIn::R2L_GetIntArray, id);
}
std::vector<float>* CInstAllIn::R2L_GetFloatArray(TriggerId id, WORD) {
    return Pull("R2L_GetFloatArray", &CConnectorIn::R2L_GetFloatArray, id);
}
std::vector<CString>* CInstAllIn::R2L_GetStringArray(TriggerId id, WORD) {
    return Pull("R2L_GetStringArray", &CConnectorIn::R2L_GetStringArray, id);
}
std::vector<Gdiplus::Bitmap*>* CInstAllIn::R2L_GetBitmapArray(TriggerId id, WORD) {
    return Pull("R2L_GetBitmapArray", &CConnectorIn::R2L_GetBitmapArray, id);
}
std::vector<MemData*>* CInstAllIn::R2L_GetMemArray(TriggerId id, WORD) {
    return Pull("R2L_GetMemArray", &CConnectorIn::R2L_GetMemArray, id);
}
float CInstAllIn::R2L_BusGetFloat(const CString& member, TriggerId id, WORD) {
    return Pull("R2L_BusGetFloat", &CConnectorIn::R2L_BusGetFloat, member, id);
}
std::int32_t CInstAllIn::R2L_BusGetInt(const CString& member, TriggerId id, WORD) {
    return Pull("R2L_BusGetInt", &CConnectorIn::R2L_BusGetInt, member, id);
}
CString CInstAllIn::R2L_BusGetString(const CString& member, TriggerId id, WORD) {
    return Pull("R2L_BusGetString", &CConnectorIn::R2L_BusGetString, member, id);
}
const Gdiplus::RectF* CInstAllIn::R2L_BusGetArea(const CString& member, TriggerId id, WORD) {
    return Pull("R2L_BusGetArea", &CConnectorIn::R2L_BusGetArea, member, id);
}
const Gdiplus::ARGB* CInstAllIn::R2L_BusGetColor(const CString& member, TriggerId id, WORD) {
    return Pull("R2L_BusGetArea", &CConnectorIn::R2L_BusGetColor, member, id);
}
Gdiplus::Pen* CInstAllIn::R2L_BusGetPen(const CString& member, TriggerId id, float zoom, WORD) {
    return Pull("R2L_BusGetPen", &CConnectorIn::R2L_BusGetPen, member, id, zoom);
}
std::vector<std::int32_t>* CInstAllIn::R2L_BusGetIntArray(const CString& member, TriggerId id, WORD) {
    return Pull("R2L_BusGetIntArray", &CConnectorIn::R2L_BusGetIntArray, member, id);
}
std::vector<float>* CInstAllIn::R2L_BusGetFloatArray(const CString& member, TriggerId id, WORD) {
    return Pull("R2L_BusGetFloatArray", &CConnectorIn::R2L_BusGetFloatArray, member, id);
}
std::vector<CString>* CInstAllIn::R2L_BusGetStringArray(const CString& member, TriggerId id, WORD) {
    return Pull("R2L_BusGetStringArray", &CConnectorIn::R2L_BusGetStringArray, member, id);
}
CInstCustom* CInstAllIn::R2L_GetInstCustom(TriggerId id, WORD) {
    return Pull("R2L_GetInstCustom", &CConnectorIn::R2L_GetInstCustom, id);
}
void CInstAllIn::R2L_Redraw(TriggerId id, WORD) { Pull("R2L_GetFloat", &CConnectorIn::R2L_Redraw, id); }
void CInstAllIn::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD) {
    Pull("R2L_GetFloat", &CConnectorIn::R2L_RedrawArea, id, area);
}
void CInstAllIn::R2L_PresetFloatAutomation(TriggerId id, float value, WORD) {
    Pull("]R2L_PresetFloatAutomation", &CConnectorIn::R2L_PresetFloatAutomation, id, value);
}
void CInstAllIn::R2L_PresetFloatAutomationRecording(TriggerId id, bool on, WORD) {
    Pull("]R2L_PresetFloatAutomationRecording", &CConnectorIn::R2L_PresetFloatAutomationRecording, id, on);
}
CViewWndArea* CInstAllIn::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD) {
    return Pull("R2L_GetWndArea", &CConnectorIn::R2L_GetWndArea, id, area, zoom);
}
Gdiplus::RectF* CInstAllIn::R2L_GetViewArea(TriggerId id, WORD) {
    return Pull("R2L_GetViewArea", &CConnectorIn::R2L_GetViewArea, id);
}
void CInstAllIn::R2L_BusSetInOutType(const CString& member, TriggerId id, ConnectorTypeId type, WORD) {
    Pull("R2L_BusSetInOutType", &CConnectorIn::R2L_BusSetInOutType, member, id, type);
}
float* CInstAllIn::R2L_GetColorMatrix(TriggerId id, WORD) {
    return Pull("R2L_GetColor", &CConnectorIn::R2L_GetColorMatrix, id);
}
float* CInstAllIn::R2L_BusGetColorMatrix(const CString& member, TriggerId id, WORD) {
    return Pull("R2L_BusGetArea", &CConnectorIn::R2L_BusGetColorMatrix, member, id);
}
void CInstAllIn::R2L_BusGetNames(TriggerId id, std::set<CString>& names, WORD) {
    Pull("R2L_BusGetNames", &CConnectorIn::R2L_BusGetNames, id, names);
}
// A view asked of an unregistered port is simply not there: no message.
CInstModuleGui* CInstAllIn::R2L_GetView(TriggerId id, WORD) { return Pull(nullptr, &CConnectorIn::R2L_GetView, id); }
void CInstAllIn::R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    Pull("R2L_GetPolyStreamEndPoints", &CConnectorIn::R2L_GetPolyStreamEndPoints, passId, endPoints);
}
void CInstAllIn::R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                               std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    Pull("R2L_AllocateOffsets", &CConnectorIn::R2L_BusGetPolyStreamEndPoints, member, passId, endPoints);
}
