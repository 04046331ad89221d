/*
 * Passes what reaches input 0 of a wireless output on to a list of wireless inputs, and keeps that
 * list in step with connector type and label. RematchWireless rebuilds the list by key, while
 * ResolveServedPaths restores it from the index paths LoadData read, so it has to run after the
 * load. The pushes then walk the list, mostly through EachServedOutput. In m_typeFlags, bit 1
 * means the type was fixed rather than taken from the source; 2, 4 and 8 mark the plain stream
 * types 39, 44 and 45.
 */
#include "modules/CInstWirelessOut.h"

#include <algorithm>
#include <cstring>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CSynthRuntime.h"
#include "core/ConnectorCalls.h"
#include "core/ConnectorTypeIds.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "core/SynthListenerRegistries.h"
#include "core/TypeAdoption.h"
#include "modules/CInstCustom.h"
#include "modules/CInstWirelessIn.h"
#include "modules/PortRecord.h"
#include "modules/WirelessIcon.h"
#include "modules/IndexPaths.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"

namespace {

constexpr ConnectorTypeId kView = 7;
constexpr ConnectorTypeId kTrigger = 9;
using connector_types::kTemplate;
constexpr ConnectorTypeId kPreset = 27;
constexpr std::int16_t kOldViewOutputId = 187;
constexpr std::int16_t kOldPresetOutputId = 202;
constexpr std::int16_t kPropertiesGuiTypeId = 1192;
constexpr std::int16_t kSupersededGuiTypeId = 400;
// Path counts and lengths read from a file are bounded before anything is allocated for them.
constexpr std::int32_t kMaxStoredPaths = 1 << 20;

// Ids other than 419 reach the base class as 401, so only m_createdTypeId still tells 187 and 202
// apart in LoadData.
std::int16_t SymbolOf(std::int16_t typeId) {
    return typeId == CInstWirelessOut::kOutwardTypeId ? CInstWirelessOut::kOutwardTypeId : CInstWirelessOut::kTypeId;
}

// The type flag bit of a stream family's plain type, 0 for any other type.
BYTE PlainStreamFlag(ConnectorTypeId type) {
    switch (type) {
    case 39: return 2;
    case 44: return 4;
    case 45: return 8;
    default: return 0;
    }
}

}  // namespace

CInstWirelessOut::CInstWirelessOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(SymbolOf(typeId), synth, parent, x, y), m_createdTypeId(typeId) {
    if (IComponentEngine* engine = AsEngine(synth)) engine->Listeners().AddWirelessOut(this);
    RegisterWithModule();
}

CInstWirelessOut::~CInstWirelessOut() {
    // When the whole synth goes down, nothing is unregistered and no served input is told.
    if (IsSynthBeingDestroyed()) return;
    if (IComponentEngine* synth = GetEngine()) synth->Listeners().RemoveWirelessOut(this);
    UnregisterFromModule();
    DisconnectAll();
}

// --- Record

void CInstWirelessOut::LoadData(CArchive& ar, std::int16_t version) {
    // For the old ids nothing is read from the archive; the type follows from the id, 202 giving
    // 27 and 187 giving 7.
    if (m_createdTypeId == kOldPresetOutputId || m_createdTypeId == kOldViewOutputId) {
        CInst::SetInputType(0, m_createdTypeId == kOldPresetOutputId ? kPreset : kView);
        return;
    }
    std::int32_t type = 0;
    ar >> type;
    // Calls the base version because the override would reset m_typeFlags and push to its
    // neighbours in the middle of the load.
    CInst::SetInputType(0, MapStoredPortType(type));
    ar >> m_typeFlags;
    m_typeFlags = OldPortFlags(m_typeFlags, version);
    // From 101 on the vector exists even when the count is 0. An older record leaves it null,
    // which makes ResolveServedPaths match by key.
    if (version >= 101) {
        m_storedPaths = std::make_unique<std::vector<std::vector<std::int32_t>>>();
        // Each path needs at least its 4-byte length, so with 40 bytes left a count of 11 is
        // refused: 11 * 4 = 44.
        std::int32_t count = 0;
        ar >> count;
        // A count of 0 or less stores no paths.
        if (count > kMaxStoredPaths || (count > 0 && static_cast<std::uint64_t>(count) * 4 > ar.GetRemaining()))
            throw CArchiveException(CArchiveException::badSchema);
        for (std::int32_t i = 0; i < count; ++i) {
            std::int32_t length = 0;
            ar >> length;
            if (length <= 0) continue;
            if (static_cast<std::uint64_t>(length) * 4 > ar.GetRemaining())
                throw CArchiveException(CArchiveException::badSchema);
            std::vector<std::int32_t> path(static_cast<std::size_t>(length));
            for (std::int32_t& index : path) ar >> index;
            m_storedPaths->push_back(std::move(path));
        }
    }
    // OnLoaded later sends the concrete type back up the wire; other outputs have nothing to do
    // there.
    if (GetSynth() && IsConcreteStream()) AddToAfterLoadList();
}

// Order and widths have to mirror LoadData. A path is written with length 0 when there is no home
// module, and loading skips it.
void CInstWirelessOut::SaveData(CArchive& ar) {
    ar << static_cast<std::int32_t>(WirelessType()) << m_typeFlags;
    ar << static_cast<std::int32_t>(m_servedInputs.size());
    CInstCustom* home = HomeModule();
    for (CInstWirelessIn* input : m_servedInputs) {
        std::vector<std::int32_t> path;
        if (home) GetInstIndexPath(*input, *home, path);
        ar << static_cast<std::int32_t>(path.size());
        for (std::int32_t index : path) ar << index;
    }
}

// --- Type predicates

ConnectorTypeId CInstWirelessOut::WirelessType() const {
    const CConnectorIn* wire = Wire();
    return wire ? wire->GetType() : 0;
}

// A set family bit decides at once. Without it the trait counts only while the type is unfixed, so
// flags 1 on a float stream type give false here but true in IsConcreteStream. The other two
// families work alike with bits 4 and 8.
bool CInstWirelessOut::IsFloatStream() const {
    return (m_typeFlags & 2) || (!(m_typeFlags & 1) && ConnectorTypeHasTrait(WirelessType(), FloatStream));
}
bool CInstWirelessOut::IsBooleanStream() const {
    return (m_typeFlags & 4) || (!(m_typeFlags & 1) && ConnectorTypeHasTrait(WirelessType(), BooleanStream));
}
bool CInstWirelessOut::IsDoubleStream() const {
    return (m_typeFlags & 8) || (!(m_typeFlags & 1) && ConnectorTypeHasTrait(WirelessType(), DoubleStream));
}

// Fixing the type to 39 gives flags 3, and bit 2 then fails the float test; flags 1 with a float
// stream type pass it.
bool CInstWirelessOut::IsConcreteStream() const {
    if (!(m_typeFlags & 1)) return false;
    const ConnectorTypeId type = WirelessType();
    return (!(m_typeFlags & 2) && ConnectorTypeHasTrait(type, FloatStream)) ||
           (!(m_typeFlags & 4) && ConnectorTypeHasTrait(type, BooleanStream)) ||
           (!(m_typeFlags & 8) && ConnectorTypeHasTrait(type, DoubleStream));
}

bool CInstWirelessOut::IsInputTemplate(WORD index) { return CInst::IsInputTemplate(index) || !(m_typeFlags & 1); }
bool CInstWirelessOut::IsInputStream(WORD index) { return CInst::IsInputStream(index) || IsFloatStream(); }
bool CInstWirelessOut::IsInputStreamBoolean(WORD index) {
    return CInst::IsInputStreamBoolean(index) || IsBooleanStream();
}
bool CInstWirelessOut::IsInputStreamDouble(WORD index) { return CInst::IsInputStreamDouble(index) || IsDoubleStream(); }
bool CInstWirelessOut::CanSetInputType(WORD) { return true; }

std::vector<ConnectorTypeId> CInstWirelessOut::GetAllowedInputTypes(WORD index) {
    if (index != 0) return {};
    return GetConnectorTypeDisplayOrder();
}

bool CInstWirelessOut::IsWirelessOut() { return true; }

// --- Typing and running

void CInstWirelessOut::SetInputType(int i, ConnectorTypeId type) {
    // The requested type alone decides bit 1, so a template that adopts its source's type below
    // stays unfixed.
    m_typeFlags = type == kTemplate ? 0 : 1;
    CConnectorIn* wire = Wire();
    if (type == kTemplate && wire && !wire->GetLinks().empty()) type = wire->GetSourceType();
    CInst::SetInputType(i, type);
    // Asking for 39 gives 1 | 2 = 3; a template that adopted 44 gives 0 | 4 = 4. A plain stream
    // type can still be narrowed from the served side, so that side is relinked. A concrete one
    // goes up the wire instead.
    if (const BYTE family = PlainStreamFlag(type)) {
        m_typeFlags |= family;
        const TriggerId id = NextTriggerId();
        EachServedOutput([id](CConnectorOut& output) { output.L2R_ReLink(id); });
    } else if (IsConcreteStream() && wire) {
        wire->R2L_SetInOutType(NextTriggerId(), type);
    }
}

void CInstWirelessOut::OnInputLinksChanged(WORD) {
    CConnectorIn* wire = Wire();
    if (!wire) return;
    // The connector's own SetType leaves m_typeFlags alone, so an unfixed output stays unfixed and
    // returns to template once its last link is gone.
    if (wire->GetType() == kTemplate) {
        const ConnectorTypeId source = wire->GetSourceType();
        if (NamesAType(source)) wire->SetType(source);
    } else if (!(m_typeFlags & 1) && wire->GetLinks().empty()) {
        wire->SetType(kTemplate);
    }
    if (!wire->GetLinks().empty() && m_label.IsEmpty()) {
        const CConnectorOut* source = wire->GetLinks()[0]->GetSource();
        const CInst* owner = source ? source->GetOwner() : nullptr;
        if (owner && (owner->GetTypeId() == kPropertiesGuiTypeId || owner->GetTypeId() == kSupersededGuiTypeId))
            m_label = "Properties";
    }
}

void CInstWirelessOut::R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD) {
    type_walk::Passage passage(*this, m_typeWalk, type_walk::Passage::Exact);
    CConnectorIn* wire = Wire();
    if (!wire) return;
    const ConnectorTypeId current = wire->GetType();
    const bool unfixed = !(m_typeFlags & 1);
    // A poly or mono type may change again only if it is unfixed or its family bit is set: for
    // float, flags 3 pass and flags 1 do not. The plain types accept regardless of flags.
    const bool accepted = current == 39 || (ConnectorTypeHasTrait(current, FloatPolyMono) && (unfixed || (m_typeFlags & 2))) ||
                          current == 44 ||
                          (ConnectorTypeHasTrait(current, BooleanPolyMono) && (unfixed || (m_typeFlags & 4))) ||
                          current == 45 ||
                          (ConnectorTypeHasTrait(current, DoublePolyMono) && (unfixed || (m_typeFlags & 8)));
    if (!accepted) return;
    passage.Write(*wire, type);
    wire->R2L_SetInOutType(id, type);
}

void CInstWirelessOut::RefreshConnectors() {
    // Setting the type again drops a narrowed stream back to its plain or template form. Bit 1 is
    // tested first because an unfixed output can carry a family bit, such as flags 4 from an
    // adopted 44. Other fixed types match no branch and stay.
    if (!(m_typeFlags & 1))
        SetInputType(0, kTemplate);
    else if (m_typeFlags & 2)
        SetInputType(0, 39);
    else if (m_typeFlags & 4)
        SetInputType(0, 44);
    else if (m_typeFlags & 8)
        SetInputType(0, 45);
    // Streams, views, triggers and presets get no send here; for a trigger it would be the same
    // send that L2R_TriggerId makes.
    const ConnectorTypeId type = WirelessType();
    if (m_servedInputs.empty() || ConnectorTypeHasTrait(type, AnyStream) || type == kView || type == kTrigger ||
        type == kPreset)
        return;
    UpdateDepthScope update(GetSynth());
    SendToServed(NextTriggerId());
}

void CInstWirelessOut::OnLoaded() {
    if (GetSynth() && IsConcreteStream()) L2R_ReLink(NextTriggerId(), 0);
}

void CInstWirelessOut::Stop() {
    if (IComponentEngine* synth = GetEngine()) synth->Listeners().RemoveWirelessOut(this);
    DisconnectAll();
    CInst::Stop();
}

// Only registers; the list that Stop emptied stays empty until the output is matched again.
void CInstWirelessOut::Start() {
    if (IComponentEngine* synth = GetEngine()) synth->Listeners().AddWirelessOut(this);
}

void CInstWirelessOut::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) {
    CInst::Draw(graphics, x, y, zoom, clip);
    DrawWirelessIcon(graphics, Gdiplus::RectF(x + 5.5f, y + 0.25f, 1, 1.5f), zoom, false, !m_servedInputs.empty());
}

// --- Matching

CInstCustom* CInstWirelessOut::HomeModule() const {
    // Null also results for an outward output whose parent has no parent, and RematchWireless then
    // drops its inputs.
    if (!m_parent) return nullptr;
    return IsOutward() ? m_parent->GetParent() : m_parent;
}

bool CInstWirelessOut::IsOutward() const { return GetTypeId() == kOutwardTypeId; }

bool MatchWireless(const CInstWirelessOut& output, ConnectorTypeId type, const CString& label) {
    return output.WirelessType() == type && std::strcmp(output.GetLabel().GetString(), label.GetString()) == 0;
}

bool SameWirelessKey(const CInstWirelessOut& output, const CInstWirelessOut* other) {
    return other && MatchWireless(output, other->WirelessType(), other->GetLabel());
}

bool ServesWirelessIn(const CInstWirelessOut& output, const CInstWirelessIn& input) {
    return MatchWireless(output, input.WirelessType(), input.GetLabel());
}

void CInstWirelessOut::RematchWireless() {
    // DisconnectAll takes this mutex again below, so the lock has to allow re-entry by the same
    // thread.
    CSingleLock audio(&AudioMutex, true);
    CInstCustom* home = HomeModule();
    if (!home) {
        DisconnectAll();
        return;
    }
    // The list is collected afresh and compared with the old one, so only changes reach the
    // inputs. With old A, B and new B, C, B hears nothing, C gets AddSource and A gets
    // RemoveSource. AddSource must not alter m_servedInputs, as a range loop is running over it.
    std::vector<CInstWirelessIn*> old;
    old.swap(m_servedInputs);
    ConnectWirelessOutInModule(*home, *this);
    for (CInstWirelessIn* input : m_servedInputs) {
        const auto it = std::find(old.begin(), old.end(), input);
        if (it != old.end())
            old.erase(it);
        else
            input->AddSource(this);
    }
    for (CInstWirelessIn* input : old) input->RemoveSource(this);
    if (WirelessType() != kView) return;
    // A View output draws its inputs in this order.
    std::stable_sort(m_servedInputs.begin(), m_servedInputs.end(),
                     [](const CInstWirelessIn* a, const CInstWirelessIn* b) { return a->GetOrder() < b->GetOrder(); });
    // Closes gaps and ties: orders 5, 2, 5 sort to 2, 5, 5 and become 0, 1, 2, with the two fives
    // kept in the order they were found.
    for (std::size_t i = 0; i < m_servedInputs.size(); ++i) m_servedInputs[i]->SetOrder(static_cast<std::int16_t>(i));
}

void CInstWirelessOut::DisconnectAll() {
    CSingleLock audio(&AudioMutex, true);
    // Moved to a local first, so a call back into RemoveServedInput during the loop finds an empty
    // list and cannot disturb the walk.
    const std::vector<CInstWirelessIn*> served = std::move(m_servedInputs);
    m_servedInputs.clear();
    for (CInstWirelessIn* input : served) input->RemoveSource(this);
}

void CInstWirelessOut::AppendServedInputs(std::vector<CInstWirelessIn*>& list) const {
    list.insert(list.end(), m_servedInputs.begin(), m_servedInputs.end());
}

int CInstWirelessOut::CountServedInputs() const {
    IComponentEngine* synth = const_cast<CInstWirelessOut*>(this)->GetEngine();
    if (!synth || !synth->GetRuntime().m_propertyPanelFlag) return static_cast<int>(m_servedInputs.size());
    return static_cast<int>(std::count_if(m_servedInputs.begin(), m_servedInputs.end(),
                                          [](const CInstWirelessIn* input) { return !input->IsInBuiltPanel(); }));
}

// Takes no lock, tests for no duplicate and does not call AddSource; RematchWireless does the
// locking and notifying around its own collection.
bool CInstWirelessOut::AddServedInputIfMatch(CInstWirelessIn* input) {
    if (!input || !ServesWirelessIn(*this, *input)) return false;
    m_servedInputs.push_back(input);
    return true;
}

bool CInstWirelessOut::InsertServedInput(CInstWirelessIn* input, int order) {
    if (!input || !ServesWirelessIn(*this, *input)) return false;
    CSingleLock audio(&AudioMutex, true);
    // With three entries, order -2 gives position 0, order 1 goes before the second entry, and 3
    // goes to the end.
    const std::size_t at = static_cast<std::size_t>(std::max(order, 0));
    m_servedInputs.insert(at < m_servedInputs.size() ? m_servedInputs.begin() + static_cast<std::ptrdiff_t>(at)
                                                     : m_servedInputs.end(),
                          input);
    return true;
}

void CInstWirelessOut::RemoveServedInput(CInstWirelessIn* input) {
    CSingleLock audio(&AudioMutex, true);
    const auto it = std::find(m_servedInputs.begin(), m_servedInputs.end(), input);
    if (it != m_servedInputs.end()) m_servedInputs.erase(it);
}

void CInstWirelessOut::ResolveServedPaths() {
    if (!m_storedPaths) {
        RematchWireless();
        return;
    }
    // Taking the paths out makes this a one-time step: a second call finds null and matches by
    // key.
    const auto paths = std::move(m_storedPaths);
    CInstCustom* home = HomeModule();
    // Without a home module no path is tried. With one and an empty stored list, nothing is
    // connected and no search by key follows.
    bool ok = home != nullptr;
    // Resolved before the lock: a path into a property panel builds the panel on the way.
    std::vector<CInstWirelessIn*> inputs;
    for (const std::vector<std::int32_t>& path : *paths) {
        if (!ok) break;
        // Stored without the count in front; the walk takes the array with it.
        std::vector<std::int32_t> stored{static_cast<std::int32_t>(path.size())};
        stored.insert(stored.end(), path.begin(), path.end());
        CInst* found = nullptr;
        ResolveInstIndexPath(found, home, stored.data(), stored.size(), true);
        // A path that leads nowhere leaves null here too. The first failure ends the loop, but the
        // message appears only if a component of another kind was found.
        auto* input = dynamic_cast<CInstWirelessIn*>(found);
        if (input && input->GetTypeId() == CInstWirelessIn::kTypeId) {
            inputs.push_back(input);
            continue;
        }
        ok = false;
        if (found && IsEditingEnvironment()) {
            const CString text = FormatString("Error: loading wireless - found non wireless in (Type: %d, Path: %s)",
                                              static_cast<int>(found->GetTypeId()), IndexPathText(path).GetString());
            AfxMessageBox(text, MB_OK);
        }
    }
    {
        CSingleLock audio(&AudioMutex, true);
        // Inputs found before a failure are attached as well. RematchWireless then compares
        // against them, keeps those that still match and sends the others RemoveSource.
        for (CInstWirelessIn* input : inputs) {
            m_servedInputs.push_back(input);
            input->AddSource(this);
        }
    }
    if (!ok) RematchWireless();
}

// --- Pushes

template <typename Call>
void CInstWirelessOut::EachServedOutput(Call call) {
    for (std::size_t i = 0; i < m_servedInputs.size(); ++i)
        if (CConnectorOut* output = m_servedInputs[i]->GetWirelessConnector()) call(*output);
}

void CInstWirelessOut::SendToServed(TriggerId id) {
    EachServedOutput([id](CConnectorOut& output) { output.Send(id); });
}

void CInstWirelessOut::L2R_ReLink(TriggerId id, WORD) {
    if (IsConcreteStream()) {
        // The id is noted before the type goes up the wire, so a relink that comes back under the
        // same id ends here. The type travels under an id of its own.
        if (static_cast<std::int32_t>(id) == m_passId) return;
        m_passId = static_cast<std::int32_t>(id);
        if (CConnectorIn* wire = Wire()) wire->R2L_SetInOutType(NextTriggerId(), wire->GetType());
        return;
    }
    EachServedOutput([id](CConnectorOut& output) { output.L2R_ReLink(id); });
}

void CInstWirelessOut::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) {
    // A handler may shorten the list. If five entries become two while i is 4, rounds 3 and 2 are
    // skipped and the walk goes on at 1.
    for (std::size_t i = m_servedInputs.size(); i-- > 0;) {
        if (i >= m_servedInputs.size()) continue;
        if (CConnectorOut* output = m_servedInputs[i]->GetWirelessConnector()) output->L2R_MouseEvent(id, message);
    }
}

MousePositionInfo* CInstWirelessOut::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD) {
    // Stops at the first answer, so an input late in the list takes precedence over earlier ones.
    for (std::size_t i = m_servedInputs.size(); i-- > 0;) {
        if (i >= m_servedInputs.size()) continue;
        if (CConnectorOut* output = m_servedInputs[i]->GetWirelessConnector())
            if (MousePositionInfo* answer = output->L2R_GetMousePositionInfo(id, point)) return answer;
    }
    return nullptr;
}

StoredRule* CInstWirelessOut::L2R_GetRule(TriggerId id, WORD) {
    if (m_servedInputs.empty()) return nullptr;
    CConnectorOut* output = m_servedInputs.front()->GetWirelessConnector();
    return output ? output->L2R_GetRule(id) : nullptr;
}

bool CInstWirelessOut::L2R_StreamIsActive(TriggerId passId, WORD) {
    for (std::size_t i = 0; i < m_servedInputs.size(); ++i)
        if (CConnectorOut* output = m_servedInputs[i]->GetWirelessConnector())
            if (output->L2R_StreamIsActive(passId)) return true;
    return false;
}

// The trigger goes on as the served inputs' own trigger.
void CInstWirelessOut::L2R_TriggerId(TriggerId id, WORD) { SendToServed(id); }

void CInstWirelessOut::T_Event(CTimedEventBase* event, WORD) {
    EachServedOutput([event](CConnectorOut& output) { output.T_Event(event); });
}

void CInstWirelessOut::L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints,
                                                  WORD) {
    // The inputs add to one shared set, so an end point reached through two of them is held once.
    EachServedOutput([&](CConnectorOut& output) { output.L2R_GetPolyStreamEndPoints(passId, endPoints); });
}

void CInstWirelessOut::L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                                     std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    EachServedOutput([&](CConnectorOut& output) { output.L2R_BusGetPolyStreamEndPoints(member, passId, endPoints); });
}

template <typename... Params, typename... Args>
void CInstWirelessOut::ForwardPush(void (CConnectorOut::*carrier)(Params...), Args&&... args) {
    // The arguments go in as lvalues; forwarding them could move a value into the first call and
    // leave nothing for the next input.
    EachServedOutput([&](CConnectorOut& output) { (output.*carrier)(args...); });
}

// Overload resolution prefers this non-template for a carrier of this signature. It shares
// m_passId with L2R_ReLink, so on a concrete stream an id just used by one is refused by the
// other.
void CInstWirelessOut::ForwardPush(void (CConnectorOut::*)(TriggerId, std::vector<CInstWirelessOut*>&), TriggerId id,
                                   std::vector<CInstWirelessOut*>& outputs) {
    if (static_cast<std::int32_t>(id) == m_passId) return;
    m_passId = static_cast<std::int32_t>(id);
    outputs.push_back(this);
}

#define QM_WIRELESS_PUSH(result, name, params, carrier, carrierArgs)          \
    result CInstWirelessOut::name params {                                    \
        static_cast<void>(index);                                             \
        ForwardPush(&CConnectorOut::carrier QM_AND_ARGS carrierArgs);         \
    }
// The filter has to equal the one in the class declaration, or an override is left without a body
// or defined without being declared. The pushes written out above must stay outside it, or they
// would be defined twice.
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, input, output, ...)                                                                \
    QM_IF_PUSH_##direction(                                                                                         \
        QM_IF_CROSSES_##border(QM_IF_CARRIED_##output(QM_WIRELESS_PUSH(result, name, params, carrier, carrierArgs))))
#include "core/ComponentOperations.def"
#undef QM_WIRELESS_PUSH
