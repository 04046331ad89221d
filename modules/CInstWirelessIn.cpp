/*
 * Takes values, streams and view connections from wireless outputs, normally matched by type and
 * label, and offers them on its own connector. m_sources is the shared state: AddSource and
 * RemoveSource change it, and pulls reach a source through that source's input connector. With one
 * source a pull goes straight through; with several, numbers and texts are combined, streams are
 * mixed into a slot of their own, and the remaining value pulls are answered by the first source.
 * In the stream passes R2L_AllocateOffsets has to come before R2L_GetOffset and R2L_Compile. In
 * m_typeFlags bit 1 marks a fixed type, and bits 2, 4 and 8 mark float, boolean and double
 * streams.
 */
#include "modules/CInstWirelessIn.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "asm/CompiledCodeUnit.h"
#include "core/CBusMemberCache.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/ColourGeometry.h"
#include "core/ConnectorTypeIds.h"
#include "core/CSynthRuntime.h"
#include "core/IComponentEngine.h"
#include "core/PassStamps.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "core/TypeAdoption.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessOut.h"
#include "modules/CSchematicControlArea.h"
#include "modules/GuiViewTransformChain.h"
#include "modules/PortRecord.h"
#include "modules/WirelessIcon.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/Sync.h"
#include "streamcode/GlueSnippets.h"

namespace {

constexpr ConnectorTypeId kView = 7;
constexpr ConnectorTypeId kTrigger = 9;
using connector_types::kTemplate;
constexpr ConnectorTypeId kPreset = 27;
constexpr ConnectorTypeId kStream = 39;
constexpr std::int16_t kOldViewInputId = 188;
constexpr std::int16_t kOldPresetInputId = 203;
constexpr std::int16_t kPropertiesGuiTypeId = 1192;
constexpr std::int16_t kSupersededGuiTypeId = 400;
constexpr int kMixSlotBytes = 16;
constexpr int kBusSlotBytes = 32;

// Appends at the write position and moves it on by the count CopyStageCode returns, so consecutive
// calls lay their code end to end.
void AppendStageCode(const CompiledCodeUnit& unit, int stage, char* code, int* writePosition) {
    *writePosition += unit.CopyStageCode(stage, code + *writePosition);
}

// Adds as unsigned, because signed overflow is undefined: 2147483647 plus 1 wraps to -2147483648
// instead.
void AddElement(std::int32_t& sum, std::int32_t value) {
    sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) + static_cast<std::uint32_t>(value));
}
void AddElement(float& sum, float value) { sum += value; }
void AddElement(CString& text, const CString& value) { text += value; }

// A source without an input connector gives null, and the callers then treat it as adding nothing.
CConnectorIn* WireOf(CInstWirelessOut* source) {
    return source && source->GetInputCount() ? static_cast<CConnectorIn*>(source->GetInputConnector(0)) : nullptr;
}

// The arrays of several sources, element by element; shorter arrays count as zeros (or empty
// texts) beyond their end.
template <typename T, typename Pull>
std::vector<T>* CombineArrays(const std::vector<CInstWirelessOut*>& sources, std::vector<T>& combined, Pull pull) {
    combined.clear();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        CConnectorIn* wire = WireOf(sources[i]);
        const std::vector<T>* array = wire ? pull(*wire) : nullptr;
        // A loop that hands the input its own combined array back adds nothing.
        if (!array || array == &combined) continue;
        // New elements start at zero or empty, so {1, 2} and {10, 20, 30} combine to {11, 22, 30}.
        if (combined.size() < array->size()) combined.resize(array->size());
        for (std::size_t j = 0; j < array->size(); ++j) AddElement(combined[j], (*array)[j]);
    }
    return &combined;
}


}  // namespace

// The base gets the one current type id; the id asked for is kept apart, because LoadData needs it
// to tell the two old record forms from the current one.
CInstWirelessIn::CInstWirelessIn(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(kTypeId, synth, parent, x, y), m_createdTypeId(typeId) {
    if (IComponentEngine* engine = AsEngine(synth)) m_panelBuilt = engine->GetRuntime().m_propertyPanelFlag ? 1 : 0;
    RegisterWithModule();
}

CInstWirelessIn::~CInstWirelessIn() {
    // Stop calls into the sources, so the unlinking is left out while the whole synth is being
    // destroyed.
    if (IsSynthBeingDestroyed()) return;
    Stop();
    UnregisterFromModule();
}

// --- Record

void CInstWirelessIn::LoadData(CArchive& ar, std::int16_t version) {
    if (m_createdTypeId == kOldPresetInputId || m_createdTypeId == kOldViewInputId) {
        // These two ids imply the type, so nothing is read from the archive and the flags and
        // order keep their initial values.
        CInst::SetOutputType(0, m_createdTypeId == kOldPresetInputId ? kPreset : kView);
        return;
    }
    BYTE type = 0;
    ar >> type;
    // Set through the base, as this class's own SetOutputType would also derive flags and could
    // start relinking while the record is still being read.
    CInst::SetOutputType(0, MapStoredPortType(type));
    ar >> m_typeFlags;
    m_typeFlags = OldPortFlags(m_typeFlags, version);
    if (version >= 58) ar >> m_order;
    IComponentEngine* synth = GetEngine();
    // Outside a session load the stored order moves up by 10000, so 3 becomes 10003; Start later
    // passes it to the sources.
    if (synth && !synth->Session().IsLoading()) m_order = static_cast<std::int16_t>(m_order + 10000);
}

void CInstWirelessIn::SaveData(CArchive& ar) {
    // The field order must match LoadData, and the type has to fit one byte.
    ar << static_cast<BYTE>(WirelessType()) << m_typeFlags << m_order;
}

// --- Type predicates

ConnectorTypeId CInstWirelessIn::WirelessType() const {
    const CConnectorOut* wire = GetWirelessConnector();
    return wire ? wire->GetType() : 0;
}

// The float bit decides alone; without it an unfixed port follows its current type, while a fixed
// one answers false. Flags 3 therefore give true whatever the type, flags 0 give true when the
// type has the FloatStream trait, and flags 1 give false. The boolean and double tests work the
// same way with bits 4 and 8.
bool CInstWirelessIn::IsFloatStream() const {
    return (m_typeFlags & 2) || (!(m_typeFlags & 1) && ConnectorTypeHasTrait(WirelessType(), FloatStream));
}
bool CInstWirelessIn::IsBooleanStream() const {
    return (m_typeFlags & 4) || (!(m_typeFlags & 1) && ConnectorTypeHasTrait(WirelessType(), BooleanStream));
}
bool CInstWirelessIn::IsDoubleStream() const {
    return (m_typeFlags & 8) || (!(m_typeFlags & 1) && ConnectorTypeHasTrait(WirelessType(), DoubleStream));
}

bool CInstWirelessIn::IsOutputTemplate(WORD index) { return CInst::IsOutputTemplate(index) || !(m_typeFlags & 1); }
bool CInstWirelessIn::IsOutputStream(WORD index) { return CInst::IsOutputStream(index) || IsFloatStream(); }
bool CInstWirelessIn::IsOutputStreamBoolean(WORD index) {
    return CInst::IsOutputStreamBoolean(index) || IsBooleanStream();
}
bool CInstWirelessIn::IsOutputStreamDouble(WORD index) { return CInst::IsOutputStreamDouble(index) || IsDoubleStream(); }
bool CInstWirelessIn::CanSetOutputType(WORD) { return true; }

std::vector<ConnectorTypeId> CInstWirelessIn::GetAllowedOutputTypes(WORD index) {
    if (index != 0) return {};
    return GetConnectorTypeDisplayOrder();
}

bool CInstWirelessIn::IsWirelessIn() { return true; }

Gdiplus::RectF CInstWirelessIn::GetLabelRect(float x, float y) { return CInst::GetLabelRect(x - 1, y); }

void CInstWirelessIn::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) {
    CInst::Draw(graphics, x, y, zoom, clip);
    DrawWirelessIcon(graphics, Gdiplus::RectF(x - 0.5f, y + 0.25f, 1, 1.5f), zoom, true, !m_sources.empty());
}

// --- Sources

bool CInstWirelessIn::MatchesKey(ConnectorTypeId type, const CString& label) const {
    // strcmp makes the label comparison exact, including case, so "Gain" and "gain" do not
    // connect.
    return WirelessType() == type && std::strcmp(m_label.GetString(), label.GetString()) == 0;
}

bool CInstWirelessIn::IsServedBy(const CInstWirelessOut& output) const {
    return MatchesKey(output.WirelessType(), output.GetLabel());
}

bool CInstWirelessIn::AddSource(CInstWirelessOut* output) {
    if (!output) return false;
    IComponentEngine* synth = GetEngine();
    // A loaded plug-in restores its stored connections without comparing keys.
    if (!(synth && synth->Session().IsLoading()) && !IsServedBy(*output)) return false;
    // The mutex keeps the list still for the combined array pulls, which walk it while holding the
    // same mutex.
    CSingleLock audio(&AudioMutex, true);
    m_sources.push_back(output);
    return true;
}

void CInstWirelessIn::RemoveSource(CInstWirelessOut* output) {
    CSingleLock audio(&AudioMutex, true);
    // Removes each occurrence, so a source that was added twice is gone after one call.
    std::erase(m_sources, output);
}

void CInstWirelessIn::AppendSources(std::vector<CInstWirelessOut*>& list) const {
    list.insert(list.end(), m_sources.begin(), m_sources.end());
}

void CInstWirelessIn::Stop() {
    // A copy is walked so the loop stays valid if a source responds by calling RemoveSource on
    // this input.
    const std::vector<CInstWirelessOut*> sources = m_sources;
    for (CInstWirelessOut* source : sources) source->RemoveServedInput(this);
    CInst::Stop();
}

void CInstWirelessIn::Start() {
    // Counterpart of Stop: enters this input with its sources again, handing over m_order with it.
    const std::vector<CInstWirelessOut*> sources = m_sources;
    for (CInstWirelessOut* source : sources) source->InsertServedInput(this, m_order);
}

template <typename Visit>
void CInstWirelessIn::EachSource(Visit visit) {
    // The size is read again on each round, so the index stays in bounds if a visit shortens the
    // list.
    for (std::size_t i = 0; i < m_sources.size(); ++i)
        if (CConnectorIn* wire = WireOf(m_sources[i])) visit(*wire);
}

// --- Typing

void CInstWirelessIn::RelinkAsStream() {
    CConnectorOut* wire = GetWirelessConnector();
    if (!wire) return;
    wire->L2R_ReLink(NextTriggerId());
    // The type is read again after the relink, which may have changed it; the first source is told
    // to become a stream just when the stream type still stands.
    if (wire->GetType() == kStream && !m_sources.empty())
        if (CConnectorIn* first = WireOf(m_sources.front())) first->R2L_SetInOutType(NextTriggerId(), kStream);
}

void CInstWirelessIn::SetOutputType(int i, ConnectorTypeId type) {
    CConnectorOut* wire = GetWirelessConnector();
    m_typeFlags = type == kTemplate ? 0 : 1;
    if (type == 39 || type == 44 || type == 45) {
        // Fixed bit plus family bit: 1 + 2 = 3 for type 39, 1 + 4 = 5 for type 44 and 1 + 8 = 9
        // for type 45.
        m_typeFlags = type == 39 ? 3 : type == 44 ? 5 : 9;
        if (wire) wire->L2R_ReLink(NextTriggerId());
    } else if (type == kTemplate && i == 0 && wire) {
        // The connector may take the downstream type at once, but m_typeFlags stays 0, so the port
        // remains unfixed and can fall back to the template when its last link goes.
        const ConnectorTypeId downstream = wire->L2R_GetInputType(NextTriggerId());
        if (NamesAType(downstream)) type = downstream;
    }
    CInst::SetOutputType(i, type);
    if (type == kStream && i == 0) RelinkAsStream();
}

void CInstWirelessIn::OnOutputLinksChanged(WORD) {
    CConnectorOut* wire = GetWirelessConnector();
    if (!wire) return;
    // An unfixed port moves both ways here: as a template it takes the type of what it now feeds,
    // and with its last link gone it becomes a template again.
    if (wire->GetType() == kTemplate) {
        const ConnectorTypeId downstream = wire->L2R_GetInputType(NextTriggerId());
        if (NamesAType(downstream)) wire->SetType(downstream);
    } else if (!(m_typeFlags & 1) && wire->GetLinks().empty()) {
        wire->SetType(kTemplate);
    } else if (IsFloatStream()) {
        wire->L2R_ReLink(NextTriggerId());
        // Goes through the base because this class's SetOutputType would set the flags to 3 and so
        // fix a port that is merely following a float stream.
        CInst::SetOutputType(0, kStream);
        RelinkAsStream();
    }
    // The label is half of the key that sources are matched by. An empty one is filled in when the
    // first link leads to a properties panel; an existing one is left alone.
    if (!wire->GetLinks().empty() && m_label.IsEmpty()) {
        const CConnectorIn* target = wire->GetLinks()[0]->GetTarget();
        const CInst* owner = target ? target->GetOwner() : nullptr;
        if (owner && (owner->GetTypeId() == kPropertiesGuiTypeId || owner->GetTypeId() == kSupersededGuiTypeId))
            m_label = "Properties";
    }
}

void CInstWirelessIn::R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) {
    type_walk::Passage passage(*this, m_typeWalk, type_walk::Passage::Exact);
    CConnectorOut* wire = OutputAt(index);
    if (!wire) return;
    const ConnectorTypeId current = wire->GetType();
    const bool unfixed = !(m_typeFlags & 1);
    ConnectorTypeId taken = 0;
    // A connector takes part when it has a general stream type, or a poly or mono type while the
    // port is unfixed or carries that family's bit. With flags 1 and a float mono type, for
    // example, the last branch is reached and the type stays as it is.
    if (current == 39 || (ConnectorTypeHasTrait(current, FloatPolyMono) && (unfixed || (m_typeFlags & 2)))) {
        if (type == 0) return;
        taken = type;
    } else if (current == 44 || (ConnectorTypeHasTrait(current, BooleanPolyMono) && (unfixed || (m_typeFlags & 4)))) {
        // Types 25 and 31 pass unchanged, 5 and 6 map to 25 and 31, and the rest falls back to 44.
        taken = type == 25 || type == 31 ? type : type == 5 ? 25 : type == 6 ? 31 : 44;
    } else if (current == 45 || (ConnectorTypeHasTrait(current, DoublePolyMono) && (unfixed || (m_typeFlags & 8)))) {
        // In the same way 5, 6 and 28 become 46, 47 and 48, the range 46 to 48 passes unchanged,
        // and other types give 45.
        taken = type >= 46 && type <= 48 ? type : type == 5 ? 46 : type == 6 ? 47 : type == 28 ? 48 : 45;
    } else {
        return;
    }
    passage.Write(*wire, taken);
    // The sources get the mapped type, not the requested one, under the same trigger id, so the
    // walk continues as one pass. The copy keeps the loop valid if the list changes on the way.
    const std::vector<CInstWirelessOut*> sources = m_sources;
    for (CInstWirelessOut* source : sources) source->R2L_SetInOutType(id, taken, 0);
}

void CInstWirelessIn::RefreshConnectors() {
    // A port of a stream family goes back to its general type and an unfixed one to the template,
    // so types settled over earlier links are worked out anew. A fixed port without a family bit
    // keeps its type.
    if (!(m_typeFlags & 1))
        SetOutputType(0, kTemplate);
    else if (m_typeFlags & 2)
        SetOutputType(0, 39);
    else if (m_typeFlags & 4)
        SetOutputType(0, 44);
    else if (m_typeFlags & 8)
        SetOutputType(0, 45);
    m_order = static_cast<std::int16_t>(m_order + 30000);
    const ConnectorTypeId type = WirelessType();
    // The send below is for value types with at least one source; streams, views, triggers and
    // presets leave here.
    if (m_sources.empty() || ConnectorTypeHasTrait(type, AnyStream) || type == kView || type == kTrigger ||
        type == kPreset)
        return;
    UpdateDepthScope update(GetSynth());
    CConnectorOut* wire = GetWirelessConnector();
    if (wire && !wire->GetLinks().empty()) wire->Send(NextTriggerId());
}

// --- Pulls passed to one source or to every source

template <typename R, typename... Params, typename... Args>
R CInstWirelessIn::ForwardPull(R (CConnectorIn::*carrier)(Params...), Args&&... args) {
    // The result type picks the audience: a void operation goes to the whole source list, while
    // one with a result asks the first source and gives a default value, such as 0 or null, when
    // there is none. The arguments are passed on as they are and not moved, because several
    // sources may need them.
    if constexpr (std::is_void_v<R>) {
        EachSource([&](CConnectorIn& wire) { (wire.*carrier)(args...); });
    } else {
        CConnectorIn* first = m_sources.empty() ? nullptr : WireOf(m_sources.front());
        return first ? (first->*carrier)(args...) : R();
    }
}

// Being a plain function, it wins over the template for this signature; otherwise the void result
// would send the call to the whole source list instead of the first source.
void CInstWirelessIn::ForwardPull(void (CConnectorIn::*)(TriggerId, std::set<CString>&), TriggerId id,
                                  std::set<CString>& names) {
    if (CConnectorIn* first = m_sources.empty() ? nullptr : WireOf(m_sources.front())) first->R2L_BusGetNames(id, names);
}

// Without a member name this query adds nothing, whatever the sources are.
void CInstWirelessIn::ForwardPull(void (CConnectorIn::*)(TriggerId, std::set<IPolyStreamEndPoint*>&), TriggerId,
                                  std::set<IPolyStreamEndPoint*>&) {}

void CInstWirelessIn::ForwardPull(void (CConnectorIn::*)(const CString&, TriggerId, std::set<IPolyStreamEndPoint*>&),
                                  const CString& member, TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints) {
    if (CConnectorIn* first = m_sources.empty() ? nullptr : WireOf(m_sources.front()))
        first->R2L_BusGetPolyStreamEndPoints(member, passId, endPoints);
}

#define QM_WIRELESS_PULL(result, name, params, carrier, carrierArgs)              \
    result CInstWirelessIn::name params {                                         \
        static_cast<void>(index);                                                 \
        return ForwardPull(&CConnectorIn::carrier QM_AND_ARGS carrierArgs);       \
    }
// An entry of the .def file becomes a member function when it passes all three filters: it is a
// pull, it crosses the border and its input is carried. Such a function hands its carrier to
// ForwardPull, so the overloads above decide which sources are asked.
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, input, ...)                                                                        \
    QM_IF_PULL_##direction(                                                                                         \
        QM_IF_CROSSES_##border(QM_IF_CARRIED_##input(QM_WIRELESS_PULL(result, name, params, carrier, carrierArgs))))
#include "core/ComponentOperations.def"
#undef QM_WIRELESS_PULL

// --- Pulls that combine

bool CInstWirelessIn::R2L_GetBoolean(TriggerId id, WORD) {
    // Acts as an or: the first true ends the loop, so later sources are not pulled, and an empty
    // list gives false.
    for (std::size_t i = 0; i < m_sources.size(); ++i)
        if (CConnectorIn* wire = WireOf(m_sources[i]); wire && wire->R2L_GetBoolean(id)) return true;
    return false;
}

std::int32_t CInstWirelessIn::R2L_GetInt(TriggerId id, WORD) {
    std::int32_t sum = 0;
    EachSource([&](CConnectorIn& wire) { AddElement(sum, wire.R2L_GetInt(id)); });
    return sum;
}

float CInstWirelessIn::R2L_GetFloat(TriggerId id, WORD) {
    float sum = 0;
    EachSource([&](CConnectorIn& wire) { sum += wire.R2L_GetFloat(id); });
    return sum;
}

CString CInstWirelessIn::R2L_GetString(TriggerId id, WORD) {
    // Texts join in list order without a separator: "ab" and "c" give "abc".
    CString text;
    EachSource([&](CConnectorIn& wire) { text += wire.R2L_GetString(id); });
    return text;
}

std::int32_t CInstWirelessIn::R2L_BusGetInt(const CString& member, TriggerId id, WORD) {
    std::int32_t sum = 0;
    EachSource([&](CConnectorIn& wire) { AddElement(sum, wire.R2L_BusGetInt(member, id)); });
    return sum;
}

float CInstWirelessIn::R2L_BusGetFloat(const CString& member, TriggerId id, WORD) {
    float sum = 0;
    EachSource([&](CConnectorIn& wire) { sum += wire.R2L_BusGetFloat(member, id); });
    return sum;
}

CString CInstWirelessIn::R2L_BusGetString(const CString& member, TriggerId id, WORD) {
    CString text;
    EachSource([&](CConnectorIn& wire) { text += wire.R2L_BusGetString(member, id); });
    return text;
}

WirelessMixCache& CInstWirelessIn::MixCache() {
    // Made on first use, since an input with a single source does without it.
    if (!m_mixCache) m_mixCache = std::make_unique<WirelessMixCache>();
    return *m_mixCache;
}

CBusMemberCache& CInstWirelessIn::BusCache() {
    if (!m_busCache) m_busCache = std::make_unique<CBusMemberCache>();
    return *m_busCache;
}

// One source hands its own array through; several are combined under the audio mutex, since the
// cache is shared by every thread that pulls.
#define QM_WIRELESS_ARRAY_PULL(Type, name, params, cache, call)                              \
    std::vector<Type>* CInstWirelessIn::name params {                                        \
        if (m_sources.empty()) return nullptr;                                               \
        if (m_sources.size() == 1) {                                                         \
            CConnectorIn* wire = WireOf(m_sources.front());                                  \
            return wire ? wire->call : nullptr;                                              \
        }                                                                                    \
        CSingleLock audio(&AudioMutex, true);                                                \
        return CombineArrays(m_sources, MixCache().cache, [&](CConnectorIn& wire) { return wire.call; }); \
    }
// The plain and bus pulls of one element type share a cached array, so a combined result holds
// just until the next such pull, and a caller has to use it before then.
QM_WIRELESS_ARRAY_PULL(std::int32_t, R2L_GetIntArray, (TriggerId id, WORD), intArray, R2L_GetIntArray(id))
QM_WIRELESS_ARRAY_PULL(float, R2L_GetFloatArray, (TriggerId id, WORD), floatArray, R2L_GetFloatArray(id))
QM_WIRELESS_ARRAY_PULL(CString, R2L_GetStringArray, (TriggerId id, WORD), stringArray, R2L_GetStringArray(id))
QM_WIRELESS_ARRAY_PULL(std::int32_t, R2L_BusGetIntArray, (const CString& member, TriggerId id, WORD), intArray,
                       R2L_BusGetIntArray(member, id))
QM_WIRELESS_ARRAY_PULL(float, R2L_BusGetFloatArray, (const CString& member, TriggerId id, WORD), floatArray,
                       R2L_BusGetFloatArray(member, id))
QM_WIRELESS_ARRAY_PULL(CString, R2L_BusGetStringArray, (const CString& member, TriggerId id, WORD), stringArray,
                       R2L_BusGetStringArray(member, id))
#undef QM_WIRELESS_ARRAY_PULL

CSchematicControlArea* CInstWirelessIn::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD) {
    IComponentEngine* synth = GetEngine();
    CInst* mouseTarget = synth ? synth->Window().GetMouseTarget() : nullptr;
    CSchematicControlArea* first = nullptr;
    // Several sources can answer. The one whose panel is the mouse target wins at once; failing
    // that, the first answer in list order is used, after the remaining sources were asked as
    // well.
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        CConnectorIn* wire = WireOf(m_sources[i]);
        CSchematicControlArea* answer = wire ? wire->R2L_GetWndArea(id, area, zoom) : nullptr;
        if (!answer) continue;
        if (mouseTarget && answer->GetGui() == mouseTarget) return answer;
        if (!first) first = answer;
    }
    return first;
}

// --- Stream passes

bool CInstWirelessIn::TakesPartInStreamPasses() const {
    const CConnectorOut* wire = GetWirelessConnector();
    if (!wire) return false;
    const ConnectorTypeId type = wire->GetType();
    // An undecided type, 0 or the template, still takes part, so a pass is not cut off before
    // typing has settled.
    return type == 0 || type == kTemplate || ConnectorTypeHasTrait(type, AnyStream);
}

void CInstWirelessIn::R2L_AllocateOffsets(TriggerId passId, int* offset, WORD) {
    if (!TakesPartInStreamPasses() || m_sources.empty()) return;
    if (m_sources.size() == 1) {
        if (CConnectorIn* wire = WireOf(m_sources.front())) wire->R2L_AllocateOffsets(passId, offset);
        return;
    }
    WirelessMixCache& cache = MixCache();
    // Several consumers can pull in one pass, and the stamp lets just the first one reserve space.
    if (!FirstVisit(cache.allocationPass, passId)) return;
    // The mix slot is taken before the sources claim theirs: with *offset at 64 it sits at 64 and
    // the sources start at 80.
    cache.mixOffset = *offset;
    *offset += kMixSlotBytes;
    EachSource([&](CConnectorIn& wire) { wire.R2L_AllocateOffsets(passId, offset); });
}

int CInstWirelessIn::R2L_GetOffset(TriggerId passId, WORD) {
    if (!TakesPartInStreamPasses() || m_sources.empty()) return 0;
    if (m_sources.size() == 1) {
        CConnectorIn* wire = WireOf(m_sources.front());
        return wire ? wire->R2L_GetOffset(passId) : 0;
    }
    // Holds the slot from the latest allocation, so R2L_AllocateOffsets has to run first.
    return MixCache().mixOffset;
}

void CInstWirelessIn::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD) {
    if (!TakesPartInStreamPasses() || m_sources.empty()) return;
    if (m_sources.size() == 1) {
        if (CConnectorIn* wire = WireOf(m_sources.front())) wire->R2L_Compile(passId, stage, code, writePosition);
        return;
    }
    WirelessMixCache& cache = MixCache();
    if (stage < 0 || static_cast<std::size_t>(stage) >= cache.compilePasses.size()) return;
    // There is one stamp per stage, because a single one would block the later stages of a pass
    // that comes with the same id.
    if (!FirstVisit(cache.compilePasses[static_cast<std::size_t>(stage)], passId)) return;
    // The sources emit their code first, so their values are computed by the time the mixing code
    // reads them.
    EachSource([&](CConnectorIn& wire) { wire.R2L_Compile(passId, stage, code, writePosition); });
    const ConnectorTypeId type = WirelessType();
    // Builds a running mix: load the first source, store, merge the second, store, and so on. The
    // slot holds the full mix after the last source.
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        CConnectorIn* wire = WireOf(m_sources[i]);
        const std::int32_t sourceOffset = wire ? wire->R2L_GetOffset(passId) : 0;
        const auto unit = i == 0 ? GetConversionLoadCode(type, type, sourceOffset, -1)
                                 : GetConversionMergeCode(type, type, sourceOffset, -1);
        AppendStageCode(*unit, stage, code, writePosition);
        AppendStageCode(*GetConversionStoreCode(type, cache.mixOffset), stage, code, writePosition);
    }
}

void CInstWirelessIn::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD) {
    // Done ahead of the checks, so the process is set even with no source or with a type that is
    // not a stream.
    SetSoundProcess(process);
    if (!TakesPartInStreamPasses() || m_sources.empty()) return;
    if (m_sources.size() == 1) {
        if (CConnectorIn* wire = WireOf(m_sources.front())) wire->R2L_InitData(passId, process);
        return;
    }
    // R2L_InitSound tests this same stamp, so the two calls need different pass ids for both to
    // get through.
    if (!FirstVisit(MixCache().initPass, passId)) return;
    EachSource([&](CConnectorIn& wire) { wire.R2L_InitData(passId, process); });
}

void CInstWirelessIn::R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD) {
    if (!TakesPartInStreamPasses() || m_sources.empty()) return;
    if (m_sources.size() == 1) {
        if (CConnectorIn* wire = WireOf(m_sources.front())) wire->R2L_InitSound(passId, context);
        return;
    }
    if (!FirstVisit(MixCache().initPass, passId)) return;
    EachSource([&](CConnectorIn& wire) { wire.R2L_InitSound(passId, context); });
}

void CInstWirelessIn::R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset, WORD) {
    if (m_sources.empty()) return;
    if (m_sources.size() == 1) {
        if (CConnectorIn* wire = WireOf(m_sources.front())) wire->R2L_BusAllocateOffsets(member, passId, offset);
        return;
    }
    if (!FirstVisit(MixCache().busAllocationPass, passId)) return;
    CBusMemberCache& cache = BusCache();
    std::vector<CString> names;
    // A source reserves its own space before its names are read. The same name from two sources is
    // gathered twice here and reduced to one slot below.
    EachSource([&](CConnectorIn& wire) {
        wire.R2L_BusAllocateOffsets(member, passId, offset);
        std::set<CString> found;
        wire.R2L_BusGetNames(passId, found);
        names.insert(names.end(), found.begin(), found.end());
    });
    // One base slot comes first and then one slot per distinct name: from *offset 100 with names
    // a, b, a, the base is 100, a gets 132, b gets 164 and the counter ends at 196.
    cache.baseOffset = *offset;
    *offset += kBusSlotBytes;
    cache.memberOffsets.clear();
    for (const CString& name : names) {
        if (cache.memberOffsets.count(name)) continue;
        cache.memberOffsets[name] = *offset;
        *offset += kBusSlotBytes;
    }
}

int CInstWirelessIn::R2L_BusGetOffset(const CString& member, TriggerId passId, WORD) {
    if (m_sources.empty()) return 0;
    // The cache is tested and not created here; a member it does not list is looked up in the
    // first source.
    if (m_sources.size() > 1 && m_busCache) {
        const auto it = m_busCache->memberOffsets.find(member);
        if (it != m_busCache->memberOffsets.end()) return it->second;
    }
    CConnectorIn* first = WireOf(m_sources.front());
    return first ? first->R2L_BusGetOffset(member, passId) : 0;
}

void CInstWirelessIn::R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code, int* writePosition,
                                     WORD) {
    if (m_sources.empty()) return;
    EachSource([&](CConnectorIn& wire) { wire.R2L_BusCompile(member, passId, stage, code, writePosition); });
    if (m_sources.size() == 1) return;
    CBusMemberCache& cache = BusCache();
    CConnectorOut* wire = GetWirelessConnector();
    // The mix uses the type the receiving side reports for this member.
    const ConnectorTypeId type = wire ? wire->L2R_BusGetInputType(member, passId) : 0;
    // The load and merge code is given baseOffset here, and the member's slot is written once,
    // after the loop, unlike the store after each source in R2L_Compile.
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        CConnectorIn* source = WireOf(m_sources[i]);
        const std::int32_t sourceOffset = source ? source->R2L_BusGetOffset(member, passId) : 0;
        const auto unit = i == 0 ? GetConversionLoadCode(type, type, sourceOffset, cache.baseOffset)
                                 : GetConversionMergeCode(type, type, sourceOffset, cache.baseOffset);
        AppendStageCode(*unit, stage, code, writePosition);
    }
    const auto it = cache.memberOffsets.find(member);
    AppendStageCode(*GetConversionStoreCode(type, it == cache.memberOffsets.end() ? 0 : it->second), stage, code,
                    writePosition);
}

void CInstWirelessIn::R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process, WORD) {
    if (m_sources.size() > 1) {
        CBusMemberCache& cache = BusCache();
        // Drops an immediate repeat of the same pass and member; a different member in the same
        // pass goes through.
        if (cache.lastPass == passId && cache.lastMember == member) return;
        cache.lastPass = passId;
        cache.lastMember = member;
    }
    EachSource([&](CConnectorIn& wire) { wire.R2L_BusInitData(member, passId, process); });
}

void CInstWirelessIn::R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context, WORD) {
    EachSource([&](CConnectorIn& wire) { wire.R2L_BusInitSound(member, passId, context); });
}

// --- Panel queries

std::vector<GuiViewTransformChain> CInstWirelessIn::CollectGuiItems() {
    std::vector<GuiViewTransformChain> items;
    // Walks downstream under a new trigger id on each call, so the answer reflects the present
    // links and is not cached.
    if (CConnectorOut* output = GetWirelessConnector()) output->L2R_GetGuiItems(NextTriggerId(), items);
    return items;
}

void CInstWirelessIn::GetGuiViewRects(std::vector<Gdiplus::RectF>& rects) {
    // Appends to rects and leaves earlier entries in place.
    for (const GuiViewTransformChain& item : CollectGuiItems()) rects.push_back(item.gui->GetViewRect());
}

Gdiplus::RectF CInstWirelessIn::GetGuiViewUnion() {
    // Starts as an empty rectangle at 0, 0, which is also the answer when no panel is reached.
    Gdiplus::RectF all;
    for (const GuiViewTransformChain& item : CollectGuiItems()) all = UnionRectF(all, item.gui->GetViewRect());
    return all;
}

bool CInstWirelessIn::ReachesModuleGui(const CInstModuleGui* gui) {
    const std::vector<GuiViewTransformChain> items = CollectGuiItems();
    // Panels are compared by identity, and a null gui gives false.
    return gui && std::any_of(items.begin(), items.end(),
                              [gui](const GuiViewTransformChain& item) { return item.gui == gui; });
}
