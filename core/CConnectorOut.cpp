/*
 * Stands at the source end of links. Pushes go from here through m_links toward the targets; pulls
 * are answered by m_owner under this output's index, and the getters for int, float, boolean and
 * text convert by the output's own type. Outputs of a value type can also hold a
 * StreamValueBinding, which keeps the current value as a float for the compiled stream data and is
 * written again after a send. Send relies on the cached sole link before it looks at the list, so
 * a change of m_links has to be followed by NoteSoleLink. The macros at the end generate further
 * forwarding methods from the protocol table.
 */
#include "core/CConnectorOut.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CLink.h"
#include "core/CSynthRuntime.h"
#include "core/ConnectorCalls.h"
#include "core/ConnectorTypeIds.h"
#include "core/IComponentEngine.h"
#include "core/MouseMessage.h"
#include "core/PrimitiveSymbolData.h"
#include "core/ScopeGuards.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthListeners.h"
#include "core/TypeWalkTracker.h"
#include "platform/StackHeadroom.h"
#include "core/ValueConversion.h"
#include "platform/StringUtils.h"
#include "platform/win32/Sync.h"

namespace {

// These ids select the conversion in the pull methods. A type without a case there takes the
// default branch, which asks the owner directly for the wanted type.
constexpr ConnectorTypeId kString = 1;
constexpr ConnectorTypeId kFloat = 2;
constexpr ConnectorTypeId kInt = 3;
constexpr ConnectorTypeId kTrigger = 9;
constexpr ConnectorTypeId kBoolean = 15;
using connector_types::kTemplate;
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
    // A null array and an empty one both give an empty text. The integers 1 and 2 formatted with
    // "%d" give "1\r\n2\r\n", so the last line is terminated as well.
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

// The binding goes first: dropping it takes this output off the bound process's remove listeners,
// which would otherwise keep a pointer to a destroyed object.
CConnectorOut::~CConnectorOut() {
    DropStreamBinding();
    DestroyLinks();
}

CString CConnectorOut::GetName() const {
    // A label on the connector wins over the name in the symbol entry. R2L_GetInt tests the result
    // of this method, so on an owner of type kBrixelTypeId a label can change how the output is
    // read.
    if (!m_label.IsEmpty()) return m_label;
    const SymbolConnectorEntry* entry = GetSymbolEntry();
    return entry ? entry->name : CString();
}

CString CConnectorOut::GetDescription() const {
    const SymbolConnectorEntry* entry = GetSymbolEntry();
    // Without a body label the description is whatever GetName gives, so the connector's own label
    // comes before the entry's name here too.
    return entry && !entry->bodyLabel.IsEmpty() ? entry->bodyLabel : GetName();
}

bool CConnectorOut::UsesSoundProcess(CMonoSoundProcess* process, bool isDouble) {
    return m_owner && m_owner->OutputUsesSoundProcess(process, OwnerIndexArgument(), isDouble);
}

int CConnectorOut::StoredPosition(const CLink& link) const { return link.GetSourcePosition(); }
void CConnectorOut::StorePosition(CLink& link, int position) const { link.SetSourcePosition(position); }

// --- Link list

int CConnectorOut::AddLink(CLink* link, bool renumber, bool sort) {
    const int position = AppendLink(link, renumber, sort);
    // Has to follow the append: when a second link arrives, m_soleLink must become null, or Send
    // would go on serving the first link alone.
    NoteSoleLink();
    return position;
}

void CConnectorOut::RemoveLink(CLink* link) {
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
    // Renewed right after the erase, so that m_soleLink does not keep pointing at the removed
    // link. If two links shrink to one, the remaining link becomes the sole one.
    NoteSoleLink();
    // The next stream pass binds the output afresh.
    DropStreamBinding();
    RenumberLinks();
}

void CConnectorOut::InsertLinkAtPosition(CLink* link) {
    InsertAtStoredPosition(link);
    NoteSoleLink();
}

void CConnectorOut::NoteSoleLink() {
    // Null stands for two different cases, no link and several links; Send tells them apart by
    // looking at the list.
    m_soleLink = m_links.size() == 1 ? m_links.front() : nullptr;
    m_soleTargetOwner = m_soleLink ? m_soleLink->GetTargetOwner() : nullptr;
}

void CConnectorOut::DetachLinks() {
    for (std::size_t i = 0; i < m_links.size(); ++i) m_links[i]->DetachFromTarget();
}

void CConnectorOut::ReattachLinks() {
    for (std::size_t i = 0; i < m_links.size(); ++i) m_links[i]->ReattachTarget();
}

void CConnectorOut::NotifyLinksChanged() {
    // Without an owner the relink is left out too. Otherwise the owner hears of the change before
    // the relink runs downstream under a fresh trigger id.
    if (!m_owner) return;
    m_owner->OnOutputLinksChanged(OwnerIndexArgument());
    L2R_ReLink(NextTriggerId());
}

// --- Pushes

void CConnectorOut::Send(TriggerId id) {
    ++m_activityCount;
    // A value output with a binding must write its slot after the push, so it goes to
    // SendAndFinish even with one link or none. All other outputs may take the short way below.
    if (!(m_streamBinding && m_owner && IsValueOutputType(GetType()))) {
        // Nothing follows this push, so it goes in tail position: a chain of single links costs
        // one frame per link, the link's own. The sole link is kept beside the list so that a
        // chain reaches the next link without reading the list's own block.
        if (CLink* link = m_soleLink) {
            // Only a hint to the cache: prefetching a null or outdated address does not fault, so
            // the pointer needs no check.
            __builtin_prefetch(m_soleTargetOwner);
            link->L2R_TriggerId(id);
            return;
        }
        // No sole link means either none or at least two. None ends here; two or more go on,
        // because they need the fan-out scope.
        if (m_links.empty()) return;
    }
    SendAndFinish(id);
}

// The inner block closes the fan-out scope before the stream value is written, so the pull and the
// lock in WriteValueToStreamData are outside it.
void CConnectorOut::SendAndFinish(TriggerId id) {
    {
        // Decided once, so that a link list changed by the send cannot unbalance the depth.
        CSynth* synth = m_links.size() >= 2 && m_owner ? m_owner->GetSynth() : nullptr;
        FanOutScope fanOut(synth);
        // Goes by index and reads the size anew each round, because a push may change m_links and
        // would then invalidate an iterator.
        for (std::size_t i = 0; i < m_links.size(); ++i) m_links[i]->L2R_TriggerId(id);
    }
    // Runs after the links are served. The value is pulled from the owner again, so the slot gets
    // what the output holds once all pushes are done, not what it held at the start.
    if (m_owner && IsValueOutputType(GetType())) WriteValueToStreamData(id);
}

void CConnectorOut::T_Event(CTimedEventBase* event) {
    CallEachLink(m_links, &CLink::T_Event, event);
    // Of the value types only kValue renews its slot after a timed event. A fresh trigger id is
    // taken for the pull.
    if (m_owner && GetType() == kValue) WriteValueToStreamData(NextTriggerId());
}

ConnectorTypeId CConnectorOut::L2R_GetInputType(TriggerId id) {
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        const ConnectorTypeId type = m_links[i]->L2R_GetInputType(id);
        // If three links answer 0, kTemplate and kFloat, the result is kFloat; links after the
        // third are not asked.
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

MousePositionInfo* CConnectorOut::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point) {
    // The test comes before the decrement, so three links are visited as 2, 1, 0 and an empty list
    // is not entered, although the index is unsigned.
    for (std::size_t i = m_links.size(); i-- > 0;) {
        // A link may shorten the list while it answers. Positions past the new end are passed over
        // until the index is valid again.
        if (i >= m_links.size()) continue;
        if (MousePositionInfo* answer = m_links[i]->L2R_GetMousePositionInfo(id, point)) return answer;
    }
    return nullptr;
}

void CConnectorOut::L2R_MouseEvent(TriggerId id, MouseMessage* message) {
    for (std::size_t i = m_links.size(); i-- > 0;) {
        // Tested before each link, so a message that arrives already stopped reaches none of them.
        // A null message cannot be stopped and is offered to every link.
        if (message && message->stop) return;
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
            // The truth word test comes first and gives 1; only other texts are read as numbers.
            return IsTruthWord(text) ? 1 : LeadingDecimalInteger(text);
        }
        case kFloat:
            return FloatToLinkInt(m_owner->R2L_GetFloat(id, index));
        // A trigger has no value to read, so the owner is not asked.
        case kTrigger:
            return 0;
        case kBoolean:
            return m_owner->R2L_GetBoolean(id, index) ? 1 : 0;
        // An array read as a number gives its element count, not its contents: three floats give
        // 3, a null array gives 0.
        case kFloatArray: {
            const std::vector<float>* array = m_owner->R2L_GetFloatArray(id, index);
            return array ? CountAsInt(array->size()) : 0;
        }
        case kStringArray: {
            const std::vector<CString>* array = m_owner->R2L_GetStringArray(id, index);
            return array ? CountAsInt(array->size()) : 0;
        }
        // An IntArray is not counted here as the other two arrays are; the owner answers the
        // integer request itself. R2L_GetFloat counts all three kinds.
        default:  // Int, IntArray, Value and the rest
            return m_owner->R2L_GetInt(id, index);
    }
}

float CConnectorOut::R2L_GetFloat(TriggerId id) {
    // The stream slot is fed through this method as well, by StreamBinding and
    // WriteValueToStreamData. A change of a conversion here therefore changes the compiled stream
    // data: a Boolean output that is true is stored as 1.0.
    if (!m_owner) return 0.0f;
    const WORD index = OwnerIndexArgument();
    switch (GetType()) {
        case kString: {
            const CString text = m_owner->R2L_GetString(id, index);
            return IsTruthWord(text) ? 1.0f : LeadingDecimalFloat(text);
        }
        case kInt:
            // A float holds every integer exactly only up to 16777216; 16777217 arrives as
            // 16777216.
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
            // No number is parsed here, unlike in R2L_GetInt: a text that is not a truth word is
            // false.
            return IsTruthWord(m_owner->R2L_GetString(id, index));
        case kFloat:
            // Negative values are true, and so is NaN, which compares unequal to zero; -0.0 is
            // false.
            return m_owner->R2L_GetFloat(id, index) != 0.0f;
        case kInt:
            return m_owner->R2L_GetInt(id, index) != 0;
        case kTrigger:
            return false;
        case kFloatArray: {
            const std::vector<float>* array = m_owner->R2L_GetFloatArray(id, index);
            // The count decides, not the contents: an array holding the single value 0.0 is true.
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
            // Elements are joined as they are, so a line break inside an element looks the same as
            // the one between two elements.
            return ArrayLines(m_owner->R2L_GetStringArray(id, index), [](const CString& text) { return text; });
        default:  // String, Value and the rest
            return m_owner->R2L_GetString(id, index);
    }
}

// --- Pulls the owner answers unchanged

std::vector<std::int32_t>* CConnectorOut::R2L_GetIntArray(TriggerId id) {
    // The output's type is not looked at in this and the next two pulls: even a Float output
    // passes the question on, and the owner's pointer is returned without conversion.
    return CallIfPresent(m_owner, &CInst::R2L_GetIntArray, id, OwnerIndexArgument());
}

std::vector<float>* CConnectorOut::R2L_GetFloatArray(TriggerId id) {
    return CallIfPresent(m_owner, &CInst::R2L_GetFloatArray, id, OwnerIndexArgument());
}

std::vector<CString>* CConnectorOut::R2L_GetStringArray(TriggerId id) {
    return CallIfPresent(m_owner, &CInst::R2L_GetStringArray, id, OwnerIndexArgument());
}

// --- Requests

void CConnectorOut::R2L_SetInOutType(TriggerId id, ConnectorTypeId type) {
    if (m_links.empty() || !m_owner) return;
    qm::WithStackHeadroom([&] {
        // Constructed before the owner is asked and destroyed when the lambda ends, so it covers
        // the owner's whole call.
        const type_walk::Handover handover(m_owner);
        m_owner->R2L_SetInOutType(id, type, OwnerIndexArgument());
    });
}

void CConnectorOut::R2L_SetMouseCapture(TriggerId id, CLink* link) {
    CallIfPresent(m_owner, &CInst::R2L_SetMouseCapture, id, link, OwnerIndexArgument());
}

void CConnectorOut::R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints) {
    if (!ConnectorTypeHasTrait(GetType(), AnyStream)) return;
    CallIfPresent(m_owner, &CInst::R2L_GetPolyStreamEndPoints, passId, endPoints, OwnerIndexArgument());
    // Both directions collect into the same set, so an end point reached both ways is held once.
    L2R_GetPolyStreamEndPoints(passId, endPoints);
}

void CConnectorOut::R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                                  std::set<IPolyStreamEndPoint*>& endPoints) {
    if (GetType() != kBus) return;
    CallIfPresent(m_owner, &CInst::R2L_BusGetPolyStreamEndPoints, member, passId, endPoints, OwnerIndexArgument());
    L2R_BusGetPolyStreamEndPoints(member, passId, endPoints);
}

// --- The value slot in stream data; the stream compiler's passes fill it

StreamValueBinding& CConnectorOut::StreamBinding() {
    if (!m_streamBinding) {
        auto binding = std::make_unique<StreamValueBinding>();
        // Pulled while m_streamBinding is still null, so a send set off by this pull finds no
        // binding and writes no stream data.
        binding->value = R2L_GetFloat(NextTriggerId());
        m_streamBinding = std::move(binding);
    }
    return *m_streamBinding;
}

void CConnectorOut::DropStreamBinding() {
    if (!m_streamBinding) return;
    // A null processCalls means that no process is bound, as after OnRemove, and there is nothing
    // to withdraw from.
    if (m_streamBinding->processCalls && !(m_owner && m_owner->IsSynthBeingDestroyed()))
        m_streamBinding->processCalls->RemoveRemoveListener(this);
    m_streamBinding.reset();
}

bool CConnectorOut::IsPolyPass() const {
    IComponentEngine* synth = m_owner ? m_owner->GetEngine() : nullptr;
    // Without an owner or an engine the answer is false, which makes R2L_GetOffset choose the mono
    // offset.
    return synth && synth->GetRuntime().IsPolyPass();
}

void CConnectorOut::OnRemove(CMonoSoundProcess* process) {
    // A notice about any process but the bound one is ignored, so it cannot clear a newer binding.
    // Only the two process pointers are cleared below; the value and the offsets stay, and
    // DropStreamBinding no longer calls into the departed process.
    if (!m_streamBinding || m_streamBinding->process != process) return;
    m_streamBinding->process = nullptr;
    m_streamBinding->processCalls = nullptr;
}

int CConnectorOut::R2L_GetOffset(TriggerId passId) {
    if (passId == m_offsetPass) return m_offset;
    // Noted before the owner is asked: if the request comes back here within the same pass, as in
    // a feedback loop, it gets m_offset as it stands instead of recursing without end.
    m_offsetPass = passId;
    if (!m_owner) {
        m_offset = 0;
    } else if (IsValueOutputType(GetType())) {
        const StreamValueBinding& binding = StreamBinding();
        m_offset = IsPolyPass() ? binding.polyOffset : binding.monoOffset;
    } else {
        m_offset = m_owner->R2L_GetOffset(passId, OwnerIndexArgument());
    }
    return m_offset;
}

void CConnectorOut::WriteValueToStreamData(TriggerId id) {
    if (!m_streamBinding || !m_owner) return;
    IComponentEngine* synth = m_owner->GetEngine();
    if (!synth) return;
    StreamValueBinding& binding = *m_streamBinding;
    // Pulled before the audio mutex is taken, so the owner's work for this value does not keep the
    // audio thread waiting.
    binding.value = R2L_GetFloat(id);
    // From whichever thread sends the value: the voice areas and the poly sections it writes into
    // change on the audio thread, so the whole write holds the audio mutex.
    CSingleLock audio(&synth->GetAudioMutex(), true);
    if (binding.processCalls) binding.processCalls->WriteValueLanes(binding.monoOffset, binding.value);
    // A poly offset below 1 means there is no poly slot. The registration is asked before
    // polyOwner is dereferenced, because the binding only keeps a pointer to it; the order of
    // these tests matters.
    if (binding.polyOffset >= 1 && binding.polyOwner && synth->Listeners().IsVoicesToPolyRegistered(binding.polyOwner))
        binding.polyOwner->WritePolyValue(binding.polyOffset, binding.value);
}

// --- The rest of the protocol, from its table

#define QM_OUTPUT_ToOwner(result, name, args, carrier, carrierParams, carrierArgs) \
    result CConnectorOut::carrier carrierParams {                                    \
        const WORD index = OwnerIndexArgument();                                     \
        return CallIfPresent(m_owner, &CInst::name, QM_ARGS args);                  \
    }
// The generated method passes its own arguments on to the method of the same name on each link and
// gathers no answers.
#define QM_OUTPUT_EachLink(result, name, args, carrier, carrierParams, carrierArgs) \
    result CConnectorOut::carrier carrierParams { CallEachLink(m_links, &CLink::carrier QM_AND_ARGS carrierArgs); }
// The output column of a table row is pasted into both macro names: ToOwner generates a call to
// the owner with this output's index, EachLink a push to the links. The header expands the same
// table into the declarations, so a changed row alters both together.
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, input, output, ...)                                                                \
    QM_IF_CARRIED_##output(QM_OUTPUT_##output(result, name, args, carrier, carrierParams, carrierArgs))
#include "core/ComponentOperations.def"
#undef QM_OUTPUT_ToOwner
#undef QM_OUTPUT_EachLink
