#include "core/CConnectorOut.h"

#include <algorithm>

#include "catalogue/CPrimitiveSymbol.h"
#include "components/frontpanel/MouseMessage.h"
#include "core/CConnectorIn.h"
#include "core/CLink.h"
#include "core/ComponentEnvironment.h"
#include "core/ConnectorCalls.h"
#include "core/StringUtils.h"
#include "core/ValueConversion.h"

namespace {

constexpr ConnectorTypeId kString = 1;
constexpr ConnectorTypeId kFloat = 2;
constexpr ConnectorTypeId kInt = 3;
constexpr ConnectorTypeId kTrigger = 9;
constexpr ConnectorTypeId kBoolean = 15;
constexpr ConnectorTypeId kTemplate = 20;
constexpr ConnectorTypeId kBus = 21;
constexpr ConnectorTypeId kFloatArray = 23;
constexpr ConnectorTypeId kIntArray = 24;
constexpr ConnectorTypeId kStringArray = 33;
constexpr ConnectorTypeId kValue = 51;

// The I/O board component reads its "Unique..." outputs as integers whatever their type.
constexpr std::int16_t kBrixelTypeId = 1074;

// Every element followed by CR LF.
template <typename T, typename Format>
CString ArrayLines(const std::vector<T>* array, Format format) {
    CString text;
    if (!array) return text;
    for (const T& element : *array) {
        text += format(element);
        text += "\r\n";
    }
    return text;
}

}  // namespace

CConnectorOut::CConnectorOut(CInst* owner, int index, std::int16_t xOffset, std::int16_t yOffset)
    : CConnectorBase(owner, index, xOffset, yOffset) {}

CConnectorOut::~CConnectorOut() {
    DropStreamBinding();
    DestroyLinks();
}

CString CConnectorOut::GetName() const {
    if (!m_label.IsEmpty()) return m_label;
    const SymbolConnectorEntry* entry = GetSymbolEntry();
    return entry ? entry->name : CString();
}

CString CConnectorOut::GetDescription() const {
    const SymbolConnectorEntry* entry = GetSymbolEntry();
    return entry && !entry->bodyLabel.IsEmpty() ? entry->bodyLabel : GetName();
}

bool CConnectorOut::UsesSoundProcess(CMonoSoundProcess* process, bool isDouble) {
    return m_owner && m_owner->OutputUsesSoundProcess(process, OwnerIndexArgument(), isDouble);
}

int CConnectorOut::StoredPosition(const CLink& link) const { return link.GetSourcePosition(); }
void CConnectorOut::StorePosition(CLink& link, int position) const { link.SetSourcePosition(position); }

// --- Link list

int CConnectorOut::AddLink(CLink* link, bool renumber, bool sort) { return AppendLink(link, renumber, sort); }

void CConnectorOut::RemoveLink(CLink* link) {
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
    // The next stream pass binds the output afresh.
    DropStreamBinding();
    RenumberLinks();
}

void CConnectorOut::InsertLinkAtPosition(CLink* link) { InsertAtStoredPosition(link); }

void CConnectorOut::DetachLinks() {
    for (std::size_t i = 0; i < m_links.size(); ++i) m_links[i]->DetachFromTarget();
}

void CConnectorOut::ReattachLinks() {
    for (std::size_t i = 0; i < m_links.size(); ++i) m_links[i]->ReattachTarget();
}

void CConnectorOut::NotifyLinksChanged() {
    if (!m_owner) return;
    m_owner->OnOutputLinksChanged(OwnerIndexArgument());
    L2R_ReLink(NextTriggerId());
}

// --- Pushes

void CConnectorOut::Send(TriggerId id) {
    ++m_activityCount;
    // Remembered, so that a link list changed by the send cannot unbalance the depth.
    int* fanOutDepth = nullptr;
    if (m_links.size() >= 2 && m_owner) {
        if (CSynth* synth = m_owner->GetSynth()) {
            fanOutDepth = &SynthFanOutDepth(*synth);
            ++*fanOutDepth;
        }
    }
    for (std::size_t i = 0; i < m_links.size(); ++i) m_links[i]->L2R_TriggerId(id);
    if (fanOutDepth && *fanOutDepth > 0) --*fanOutDepth;
    if (m_owner && IsValueOutputType(GetType())) WriteValueToStreamData(id);
}

void CConnectorOut::T_Event(CTimedEventBase* event) {
    CallEachLink(m_links, &CLink::T_Event, event);
    if (m_owner && GetType() == kValue) WriteValueToStreamData(NextTriggerId());
}

void CConnectorOut::L2R_ReLink(TriggerId id) { CallEachLink(m_links, &CLink::L2R_ReLink, id); }

void CConnectorOut::L2R_StreamReLink(TriggerId passId) { CallEachLink(m_links, &CLink::L2R_StreamReLink, passId); }

void CConnectorOut::L2R_OffsetChange(TriggerId passId, CInst* source) {
    CallEachLink(m_links, &CLink::L2R_OffsetChange, passId, source);
}

void CConnectorOut::L2R_BusReLink(const CString& member, TriggerId id) {
    CallEachLink(m_links, &CLink::L2R_BusReLink, member, id);
}

void CConnectorOut::L2R_BusOffsetChange(TriggerId passId, const CString& member, int offset) {
    CallEachLink(m_links, &CLink::L2R_BusOffsetChange, passId, member, offset);
}

void CConnectorOut::L2R_BusTriggerId(const CString& member, TriggerId id) {
    CallEachLink(m_links, &CLink::L2R_BusTriggerId, member, id);
}

void CConnectorOut::L2R_Midi(TriggerId id, MidiMessage* message) {
    CallEachLink(m_links, &CLink::L2R_Midi, id, message);
}

void CConnectorOut::L2R_MidiAllNotesOff(TriggerId id) { CallEachLink(m_links, &CLink::L2R_MidiAllNotesOff, id); }

void CConnectorOut::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy,
                             const Gdiplus::RectF* clip) {
    CallEachLink(m_links, &CLink::L2R_Draw, id, graphics, zoom, dx, dy, clip);
}

void CConnectorOut::L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items) {
    CallEachLink(m_links, &CLink::L2R_GetGuiItems, id, items);
}

void CConnectorOut::L2R_GetPresetInsts(std::vector<CInst*>& components) {
    CallEachLink(m_links, &CLink::L2R_GetPresetInsts, components);
}

void CConnectorOut::L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs) {
    CallEachLink(m_links, &CLink::L2R_GetWirelessOuts, id, outputs);
}

void CConnectorOut::L2R_ViewAreaChanged(TriggerId id) { CallEachLink(m_links, &CLink::L2R_ViewAreaChanged, id); }

void CConnectorOut::L2R_SetVstParameter(TriggerId id, int parameter, float value) {
    CallEachLink(m_links, &CLink::L2R_SetVstParameter, id, parameter, value);
}

void CConnectorOut::L2R_SetNProgs(TriggerId id, BYTE count) { CallEachLink(m_links, &CLink::L2R_SetNProgs, id, count); }

void CConnectorOut::L2R_SetCurrentProg(TriggerId id, BYTE program) {
    CallEachLink(m_links, &CLink::L2R_SetCurrentProg, id, program);
}

void CConnectorOut::L2R_ClearCurrentProg(BYTE value) { CallEachLink(m_links, &CLink::L2R_ClearCurrentProg, value); }

void CConnectorOut::L2R_SaveCurrentProg() { CallEachLink(m_links, &CLink::L2R_SaveCurrentProg); }

void CConnectorOut::L2R_SetLock(BYTE lock) { CallEachLink(m_links, &CLink::L2R_SetLock, lock); }

void CConnectorOut::L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int layer, IVoices* voices) {
    CallEachLink(m_links, &CLink::L2R_VoiceNew, id, voice, note, velocity, layer, voices);
}

void CConnectorOut::L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int layer) {
    CallEachLink(m_links, &CLink::L2R_VoiceAttack, id, voice, note, velocity, layer);
}

void CConnectorOut::L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int layer) {
    CallEachLink(m_links, &CLink::L2R_VoiceUpdate, id, voice, note, velocity, layer);
}

void CConnectorOut::L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int layer) {
    CallEachLink(m_links, &CLink::L2R_VoiceRelease, id, voice, note, velocity, layer);
}

ConnectorTypeId CConnectorOut::L2R_GetInputType(TriggerId id) {
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const ConnectorTypeId type = m_links[i]->L2R_GetInputType(id);
        if (type != 0 && type != kTemplate) return type;
    }
    return 0;
}

ConnectorTypeId CConnectorOut::L2R_BusGetInputType(const CString& member, TriggerId id) {
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const ConnectorTypeId type = m_links[i]->L2R_BusGetInputType(member, id);
        if (type != 0 && type != kTemplate) return type;
    }
    return 0;
}

int* CConnectorOut::L2R_GetMousePositionInfo(TriggerId id, MousePositionInfo* info) {
    for (std::size_t i = m_links.size(); i-- > 0;) {
        if (i >= m_links.size()) continue;
        if (int* answer = m_links[i]->L2R_GetMousePositionInfo(id, info)) return answer;
    }
    return nullptr;
}

void CConnectorOut::L2R_MouseEvent(TriggerId id, MouseMessage* message) {
    for (std::size_t i = m_links.size(); i-- > 0;) {
        if (message && message->handled) return;
        if (i < m_links.size()) m_links[i]->L2R_MouseEvent(id, message);
    }
}

StoredRule* CConnectorOut::L2R_GetRule(TriggerId id) { return m_links.empty() ? nullptr : m_links[0]->L2R_GetRule(id); }

bool CConnectorOut::L2R_StreamIsActive(TriggerId passId) {
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        if (m_links[i]->L2R_StreamIsActive(passId)) return true;
    }
    return false;
}

void CConnectorOut::L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints) {
    if (!ConnectorTypeHasTrait(GetType(), AnyStream)) return;
    CallEachLink(m_links, &CLink::L2R_GetPolyStreamEndPoints, passId, endPoints);
}

void CConnectorOut::L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                                  std::set<IPolyStreamEndPoint*>& endPoints) {
    if (GetType() != kBus) return;
    CallEachLink(m_links, &CLink::L2R_BusGetPolyStreamEndPoints, member, passId, endPoints);
}

// --- Pulls with conversion

std::int32_t CConnectorOut::R2L_GetInt(TriggerId id) {
    if (!m_owner) return 0;
    const WORD index = OwnerIndexArgument();
    if (m_owner->GetTypeId() == kBrixelTypeId && StartsWith(GetName(), "Unique")) return m_owner->R2L_GetInt(id, index);
    switch (GetType()) {
        case kString: {
            const CString text = m_owner->R2L_GetString(id, index);
            return IsTruthWord(text) ? 1 : LeadingDecimalInteger(text);
        }
        case kFloat:
            return FloatToLinkInt(m_owner->R2L_GetFloat(id, index));
        case kTrigger:
            return 0;
        case kBoolean:
            return m_owner->R2L_GetBoolean(id, index) ? 1 : 0;
        case kFloatArray: {
            const std::vector<float>* array = m_owner->R2L_GetFloatArray(id, index);
            return array ? CountAsInt(array->size()) : 0;
        }
        case kStringArray: {
            const std::vector<CString>* array = m_owner->R2L_GetStringArray(id, index);
            return array ? CountAsInt(array->size()) : 0;
        }
        default:  // Int, IntArray, Value and the rest
            return m_owner->R2L_GetInt(id, index);
    }
}

float CConnectorOut::R2L_GetFloat(TriggerId id) {
    if (!m_owner) return 0.0f;
    const WORD index = OwnerIndexArgument();
    switch (GetType()) {
        case kString: {
            const CString text = m_owner->R2L_GetString(id, index);
            return IsTruthWord(text) ? 1.0f : LeadingDecimalFloat(text);
        }
        case kInt:
            return static_cast<float>(m_owner->R2L_GetInt(id, index));
        case kTrigger:
            return 0.0f;
        case kBoolean:
            return m_owner->R2L_GetBoolean(id, index) ? 1.0f : 0.0f;
        case kFloatArray: {
            const std::vector<float>* array = m_owner->R2L_GetFloatArray(id, index);
            return array ? static_cast<float>(array->size()) : 0.0f;
        }
        case kIntArray: {
            const std::vector<std::int32_t>* array = m_owner->R2L_GetIntArray(id, index);
            return array ? static_cast<float>(array->size()) : 0.0f;
        }
        case kStringArray: {
            const std::vector<CString>* array = m_owner->R2L_GetStringArray(id, index);
            return array ? static_cast<float>(array->size()) : 0.0f;
        }
        default:  // Float, Value and the rest
            return m_owner->R2L_GetFloat(id, index);
    }
}

bool CConnectorOut::R2L_GetBoolean(TriggerId id) {
    if (!m_owner) return false;
    const WORD index = OwnerIndexArgument();
    switch (GetType()) {
        case kString:
            return IsTruthWord(m_owner->R2L_GetString(id, index));
        case kFloat:
            return m_owner->R2L_GetFloat(id, index) != 0.0f;
        case kInt:
            return m_owner->R2L_GetInt(id, index) != 0;
        case kTrigger:
            return false;
        case kFloatArray: {
            const std::vector<float>* array = m_owner->R2L_GetFloatArray(id, index);
            return array && !array->empty();
        }
        case kStringArray: {
            const std::vector<CString>* array = m_owner->R2L_GetStringArray(id, index);
            return array && !array->empty();
        }
        default:  // Boolean, IntArray, Value and the rest
            return m_owner->R2L_GetBoolean(id, index);
    }
}

CString CConnectorOut::R2L_GetString(TriggerId id) {
    if (!m_owner) return CString();
    const WORD index = OwnerIndexArgument();
    switch (GetType()) {
        case kFloat:
            return FormatFloatValue(m_owner->R2L_GetFloat(id, index));
        case kInt:
            return FormatString("%d", m_owner->R2L_GetInt(id, index));
        case kTrigger:
            return CString();
        case kBoolean:
            return m_owner->R2L_GetBoolean(id, index) ? "True" : "False";
        case kFloatArray:
            return ArrayLines(m_owner->R2L_GetFloatArray(id, index), FormatFloatValue);
        case kIntArray:
            return ArrayLines(m_owner->R2L_GetIntArray(id, index),
                              [](std::int32_t value) { return FormatString("%d", value); });
        case kStringArray:
            return ArrayLines(m_owner->R2L_GetStringArray(id, index), [](const CString& text) { return text; });
        default:  // String, Value and the rest
            return m_owner->R2L_GetString(id, index);
    }
}

// --- Pulls the owner answers unchanged

std::vector<std::int32_t>* CConnectorOut::R2L_GetIntArray(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetIntArray, id);
}

std::vector<float>* CConnectorOut::R2L_GetFloatArray(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetFloatArray, id);
}

std::vector<CString>* CConnectorOut::R2L_GetStringArray(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetStringArray, id);
}

const Gdiplus::ARGB* CConnectorOut::R2L_GetColor(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetColor, id);
}

Gdiplus::Bitmap* CConnectorOut::R2L_GetBitmap(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetBitmap, id);
}

const Gdiplus::RectF* CConnectorOut::R2L_GetArea(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetArea, id);
}

Gdiplus::StringFormat* CConnectorOut::R2L_GetStringFormat(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetStringFormat, id);
}

std::vector<Gdiplus::PointF>* CConnectorOut::R2L_GetPointArray(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetPointArray, id);
}

Gdiplus::Pen* CConnectorOut::R2L_GetPen(TriggerId id, float zoom) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetPen, id, zoom);
}

Gdiplus::Font* CConnectorOut::R2L_GetFont(TriggerId id, float zoom) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetFont, id, zoom);
}

MemData* CConnectorOut::R2L_GetMem(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetMem, id);
}

std::vector<Gdiplus::Bitmap*>* CConnectorOut::R2L_GetBitmapArray(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetBitmapArray, id);
}

std::vector<MemData*>* CConnectorOut::R2L_GetMemArray(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetMemArray, id);
}

CInstCustom* CConnectorOut::R2L_GetInstCustom(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetInstCustom, id);
}

float* CConnectorOut::R2L_GetColorMatrix(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetColorMatrix, id);
}

CInstModuleGui* CConnectorOut::R2L_GetView(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetView, id);
}

Gdiplus::RectF* CConnectorOut::R2L_GetViewArea(TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetViewArea, id);
}

CViewWndArea* CConnectorOut::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetWndArea, id, area, zoom);
}

// --- Bus pulls and requests

std::int32_t CConnectorOut::R2L_BusGetInt(const CString& member, TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetInt, member, id);
}

float CConnectorOut::R2L_BusGetFloat(const CString& member, TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetFloat, member, id);
}

CString CConnectorOut::R2L_BusGetString(const CString& member, TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetString, member, id);
}

std::vector<std::int32_t>* CConnectorOut::R2L_BusGetIntArray(const CString& member, TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetIntArray, member, id);
}

std::vector<float>* CConnectorOut::R2L_BusGetFloatArray(const CString& member, TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetFloatArray, member, id);
}

std::vector<CString>* CConnectorOut::R2L_BusGetStringArray(const CString& member, TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetStringArray, member, id);
}

const Gdiplus::RectF* CConnectorOut::R2L_BusGetArea(const CString& member, TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetArea, member, id);
}

const Gdiplus::ARGB* CConnectorOut::R2L_BusGetColor(const CString& member, TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetColor, member, id);
}

float* CConnectorOut::R2L_BusGetColorMatrix(const CString& member, TriggerId id) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetColorMatrix, member, id);
}

Gdiplus::Pen* CConnectorOut::R2L_BusGetPen(const CString& member, TriggerId id, float zoom) {
    return CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetPen, member, id, zoom);
}

void CConnectorOut::R2L_BusGetNames(TriggerId id, std::set<CString>& names) {
    CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetNames, id, names);
}

void CConnectorOut::R2L_BusSetInOutType(const CString& member, TriggerId id, ConnectorTypeId type) {
    CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusSetInOutType, member, id, type);
}

void CConnectorOut::R2L_SetInOutType(TriggerId id, ConnectorTypeId type) {
    if (m_links.empty()) return;
    CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_SetInOutType, id, type);
}

void CConnectorOut::R2L_SetMouseCapture(TriggerId id, CLink* link) {
    CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_SetMouseCapture, id, link);
}

void CConnectorOut::R2L_ReleaseMouseCapture(TriggerId id) {
    CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_ReleaseMouseCapture, id);
}

void CConnectorOut::R2L_Redraw(TriggerId id) { CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_Redraw, id); }

void CConnectorOut::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area) {
    CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_RedrawArea, id, area);
}

void CConnectorOut::R2L_PresetFloatAutomation(TriggerId id, float value) {
    CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_PresetFloatAutomation, id, value);
}

void CConnectorOut::R2L_PresetFloatAutomationRecording(TriggerId id, bool on) {
    CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_PresetFloatAutomationRecording, id, on);
}

void CConnectorOut::R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints) {
    if (!ConnectorTypeHasTrait(GetType(), AnyStream)) return;
    CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_GetPolyStreamEndPoints, passId, endPoints);
    L2R_GetPolyStreamEndPoints(passId, endPoints);
}

void CConnectorOut::R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                                  std::set<IPolyStreamEndPoint*>& endPoints) {
    if (GetType() != kBus) return;
    CallOwner(m_owner, OwnerIndexArgument(), &CInst::R2L_BusGetPolyStreamEndPoints, member, passId, endPoints);
    L2R_BusGetPolyStreamEndPoints(member, passId, endPoints);
}
