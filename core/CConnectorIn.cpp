/*
 * Answers pulls by asking the links and combining what they return, and hands pushes from the
 * links on to the owner. A single link's array goes straight through; several are merged into
 * vectors of the InputMergeCache, which plain and bus pulls of one element type share. Edits of
 * the link list end in a renumbering of the target positions, and NotifyLinksChanged is the
 * separate step that tells the owner. In a stream pass the input either names its own mix slot or
 * passes on its source's offset. The remaining protocol methods are generated at the end from a
 * table.
 */
#include "core/CConnectorIn.h"

#include <algorithm>

#include "asm/CodeInputPulls.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/ConnectorCalls.h"
#include "core/FamilyServices.h"
#include "core/IComponentEngine.h"
#include "core/PrimitiveSymbolData.h"
#include "core/SynthWindowLink.h"
#include "core/TypeWalkTracker.h"
#include "platform/StackHeadroom.h"

namespace {

// Added as unsigned because signed overflow is undefined in C++: 2147483647 plus 1 wraps to
// -2147483648.
void AddElement(std::int32_t& sum, std::int32_t value) {
    sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) + static_cast<std::uint32_t>(value));
}
void AddElement(float& sum, float value) { sum += value; }
void AddElement(CString& joined, const CString& text) { joined += text; }

// Element by element into the input's own array, which keeps its capacity from pull to pull;
// shorter arrays count as zeros (or empty texts) beyond their end.
template <typename T, typename Pull>
std::vector<T>* MergeLinkArrays(const LinkList& links, std::vector<T>& merged, Pull pull) {
    // Without this the sums of the previous pull would be added to again. As the array then grows
    // from empty, new elements start at zero: {1, 2} and {10, 20, 30} merge to {11, 22, 30}.
    merged.clear();
    for (std::size_t i = 0; i < links.size(); ++i) {
        const std::vector<T>* array = pull(*links[i]);
        // A loop that hands the input its own merged array back adds nothing.
        if (!array || array == &merged) continue;
        if (merged.size() < array->size()) merged.resize(array->size());
        for (std::size_t j = 0; j < array->size(); ++j) AddElement(merged[j], (*array)[j]);
    }
    // Not null even when no link delivered an array; the result is then empty. The callers return
    // null only when there are no links, or when a single link does.
    return &merged;
}

// Holds the owner's array mutex for the length of a block, so that each way out of the block
// releases it. Without an owner nothing is locked.
class ArrayMutexScope {
public:
    explicit ArrayMutexScope(CInst* owner) : m_owner(owner) {
        if (m_owner) m_owner->LockArrayMutex();
    }
    ~ArrayMutexScope() {
        if (m_owner) m_owner->UnlockArrayMutex();
    }
    ArrayMutexScope(const ArrayMutexScope&) = delete;
    ArrayMutexScope& operator=(const ArrayMutexScope&) = delete;

private:
    CInst* m_owner;
};

// Variables of compiled code pull their inputs through these, so that the assembler links without
// the component layer.
[[maybe_unused]] const bool kCodeInputPullsInstalled = [] {
    // The constant exists only for its initialiser, which fills the table while static objects are
    // being set up; a pull through the table before that would not find these functions.
    CodeInputPulls& pulls = GetCodeInputPulls();
    pulls.isInput = [](CConnectorBase& connector) { return connector.IsInput(); };
    pulls.type = [](CConnectorBase& input) { return static_cast<int>(input.GetType()); };
    // The cast is unchecked, here and in memArray, so a caller has to know from isInput that the
    // connector is an input.
    pulls.mem = [](CConnectorBase& input, std::uint32_t id) { return static_cast<CConnectorIn&>(input).R2L_GetMem(id); };
    pulls.memArray = [](CConnectorBase& input, std::uint32_t id) {
        return static_cast<CConnectorIn&>(input).R2L_GetMemArray(id);
    };
    pulls.floatArray = [](CConnectorBase& input, std::uint32_t id) { return input.R2L_GetFloatArray(id); };
    pulls.intArray = [](CConnectorBase& input, std::uint32_t id) { return input.R2L_GetIntArray(id); };
    return true;
}();

}  // namespace

CConnectorIn::CConnectorIn(CInst* owner, int index, std::int16_t xOffset, std::int16_t yOffset)
    : CConnectorBase(owner, index, xOffset, yOffset) {}

// Has to happen here and not in the base destructor: taking a link off calls RemoveLink and
// StorePosition, which are pure virtual once this part of the object is gone.
CConnectorIn::~CConnectorIn() { DestroyLinks(); }

CString CConnectorIn::GetName() const {
    if (!m_label.IsEmpty()) return m_label;
    const SymbolConnectorEntry* entry = GetSymbolEntry();
    return entry ? entry->name : CString();
}

CString CConnectorIn::GetDescription() const {
    // The symbol's body label comes before a label set on this connector, which is reached only
    // through GetName.
    const SymbolConnectorEntry* entry = GetSymbolEntry();
    return entry && !entry->bodyLabel.IsEmpty() ? entry->bodyLabel : GetName();
}

bool CConnectorIn::UsesSoundProcess(CMonoSoundProcess* process, bool isDouble) {
    return m_owner && m_owner->InputUsesSoundProcess(process, OwnerIndexArgument(), isDouble);
}

int CConnectorIn::StoredPosition(const CLink& link) const { return link.GetTargetPosition(); }
void CConnectorIn::StorePosition(CLink& link, int position) const { link.SetTargetPosition(position); }

// --- Link list

int CConnectorIn::AddLink(CLink* link, bool renumber, bool sort) { return AppendLink(link, renumber, sort); }

void CConnectorIn::RemoveLink(CLink* link) {
    if (m_links.empty()) return;
    if (auto it = std::find(m_links.begin(), m_links.end(), link); it != m_links.end()) m_links.erase(it);
    // Touches only the links still listed, so the removed link keeps its target position, and
    // InsertLinkAtPosition can later put it back in the same place.
    RenumberLinks();
}

void CConnectorIn::InsertLinkAtPosition(CLink* link) { InsertAtStoredPosition(link); }

bool CConnectorIn::MoveLink(int from, int to) {
    const int count = static_cast<int>(m_links.size());
    if (count == 0) return false;
    // Resolved before the range check and the comparison with the target, so -1 behaves exactly
    // like the last index.
    if (from == -1) from = count - 1;
    if (from < 0 || from >= count || to < -1 || to >= count) return false;
    if (to == from) return true;
    CLink* link = m_links[from];
    m_links.erase(m_links.begin() + from);
    // The target counts in the list after the removal, which makes it the link's final index. In A
    // B C D, moving 0 to 2 first leaves B C D and then gives B C A D; moving 0 to 3 finds only
    // three links left and appends.
    if (to == -1 || to >= static_cast<int>(m_links.size())) {
        m_links.push_back(link);
    } else {
        m_links.insert(m_links.begin() + to, link);
    }
    RenumberLinks();
    return true;
}

void CConnectorIn::DetachLinks() {
    for (std::size_t i = 0; i < m_links.size(); ++i) m_links[i]->DetachFromSource();
}

void CConnectorIn::ReattachLinks() {
    for (std::size_t i = 0; i < m_links.size(); ++i) m_links[i]->ReattachSource();
}

void CConnectorIn::NotifyLinksChanged() {
    if (!m_owner || !m_owner->GetSynth()) return;
    const WORD index = OwnerIndexArgument();
    const ConnectorTypeId type = GetType();
    // The owner re-reads a value input whose links changed; stream inputs relink instead.
    if (!ConnectorTypeHasTrait(type, AnyStream) && type != 20 && m_owner->TriggersOnLinkChange(index)) {
        // Runs through the input's own push, so the change raises the activity count just as a
        // push from a link does. The relink below takes another fresh id.
        L2R_TriggerId(NextTriggerId());
    }
    m_owner->OnInputLinksChanged(index);
    m_owner->L2R_ReLink(NextTriggerId(), index);
}

ConnectorTypeId CConnectorIn::GetSourceType() const { return m_links.empty() ? 0 : m_links[0]->GetSourceType(); }

CConnectorOut* CConnectorIn::FirstSource() const { return m_links.empty() ? nullptr : m_links[0]->GetSource(); }

CLink* CConnectorIn::FirstLink() const { return m_links.empty() ? nullptr : m_links[0]; }

InputMergeCache& CConnectorIn::MergeCache() {
    // Created at first need: an array pull over a single link returns before it gets here.
    if (!m_mergeCache) m_mergeCache = std::make_unique<InputMergeCache>();
    return *m_mergeCache;
}

// --- Merged pulls

std::int32_t CConnectorIn::R2L_GetInt(TriggerId id) {
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < m_links.size(); ++i) AddElement(sum, m_links[i]->R2L_GetInt(id));
    return sum;
}

float CConnectorIn::R2L_GetFloat(TriggerId id) {
    if (m_links.empty()) return 0.0f;
    // Starting from the first value instead of 0 leaves a single link's result untouched, negative
    // zero included.
    float sum = m_links[0]->R2L_GetFloat(id);
    for (std::size_t i = 1; i < m_links.size(); ++i) sum += m_links[i]->R2L_GetFloat(id);
    return sum;
}

bool CConnectorIn::R2L_GetBoolean(TriggerId id) {
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        if (m_links[i]->R2L_GetBoolean(id)) return true;
    }
    return false;
}

CString CConnectorIn::R2L_GetString(TriggerId id) {
    if (m_links.empty()) return CString();
    // List order decides the text: "ab" and "cd" give "abcd", and after MoveLink swaps the two
    // links "cdab".
    CString text = m_links[0]->R2L_GetString(id);
    for (std::size_t i = 1; i < m_links.size(); ++i) text += m_links[i]->R2L_GetString(id);
    return text;
}

std::vector<std::int32_t>* CConnectorIn::R2L_GetIntArray(TriggerId id) {
    if (m_links.empty()) return nullptr;
    // The pointer belongs to the source, not to this input, and may be null although a link
    // exists.
    if (m_links.size() == 1) return m_links[0]->R2L_GetIntArray(id);
    return MergeLinkArrays(m_links, MergeCache().intArray, [id](CLink& link) { return link.R2L_GetIntArray(id); });
}

std::vector<float>* CConnectorIn::R2L_GetFloatArray(TriggerId id) {
    if (m_links.empty()) return nullptr;
    if (m_links.size() == 1) return m_links[0]->R2L_GetFloatArray(id);
    // Taken before the links are asked, so the pulls run under the mutex too. A source whose own
    // input merges float arrays can therefore lock again on the same thread while this lock is
    // held.
    ArrayMutexScope lock(m_owner);
    return MergeLinkArrays(m_links, MergeCache().floatArray,
                           [id](CLink& link) { return link.R2L_GetFloatArray(id); });
}

std::vector<CString>* CConnectorIn::R2L_GetStringArray(TriggerId id) {
    if (m_links.empty()) return nullptr;
    if (m_links.size() == 1) return m_links[0]->R2L_GetStringArray(id);
    return MergeLinkArrays(m_links, MergeCache().stringArray,
                           [id](CLink& link) { return link.R2L_GetStringArray(id); });
}

CSchematicControlArea* CConnectorIn::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom) {
    IComponentEngine* synth = m_owner ? m_owner->GetEngine() : nullptr;
    CInst* mouseTarget = synth ? synth->Window().GetMouseTarget() : nullptr;
    CSchematicControlArea* first = nullptr;
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        CSchematicControlArea* answer = m_links[i]->R2L_GetWndArea(id, area, zoom);
        if (!answer) continue;
        // A match ends the search, and later links are not asked. Without a mouse target the loop
        // runs to the end, even after the first answer is known.
        if (mouseTarget && WndAreaComponent(*answer) == mouseTarget) return answer;
        if (!first) first = answer;
    }
    return first;
}

// --- Bus pulls

std::int32_t CConnectorIn::R2L_BusGetInt(const CString& member, TriggerId id) {
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < m_links.size(); ++i) AddElement(sum, m_links[i]->R2L_BusGetInt(member, id));
    return sum;
}

float CConnectorIn::R2L_BusGetFloat(const CString& member, TriggerId id) {
    if (m_links.empty()) return 0.0f;
    float sum = m_links[0]->R2L_BusGetFloat(member, id);
    for (std::size_t i = 1; i < m_links.size(); ++i) sum += m_links[i]->R2L_BusGetFloat(member, id);
    return sum;
}

CString CConnectorIn::R2L_BusGetString(const CString& member, TriggerId id) {
    if (m_links.empty()) return CString();
    CString text = m_links[0]->R2L_BusGetString(member, id);
    for (std::size_t i = 1; i < m_links.size(); ++i) text += m_links[i]->R2L_BusGetString(member, id);
    return text;
}

std::vector<std::int32_t>* CConnectorIn::R2L_BusGetIntArray(const CString& member, TriggerId id) {
    if (m_links.empty()) return nullptr;
    if (m_links.size() == 1) return m_links[0]->R2L_BusGetIntArray(member, id);
    // This is the same vector the plain integer pull merges into. A pull for a second member, or a
    // plain one, overwrites the first result, so a caller must finish with one array before
    // pulling the next.
    return MergeLinkArrays(m_links, MergeCache().intArray,
                           [&member, id](CLink& link) { return link.R2L_BusGetIntArray(member, id); });
}

std::vector<float>* CConnectorIn::R2L_BusGetFloatArray(const CString& member, TriggerId id) {
    if (m_links.empty()) return nullptr;
    if (m_links.size() == 1) return m_links[0]->R2L_BusGetFloatArray(member, id);
    // Shares its vector with R2L_GetFloatArray in the same way.
    return MergeLinkArrays(m_links, MergeCache().floatArray,
                           [&member, id](CLink& link) { return link.R2L_BusGetFloatArray(member, id); });
}

std::vector<CString>* CConnectorIn::R2L_BusGetStringArray(const CString& member, TriggerId id) {
    if (m_links.empty()) return nullptr;
    if (m_links.size() == 1) return m_links[0]->R2L_BusGetStringArray(member, id);
    return MergeLinkArrays(m_links, MergeCache().stringArray,
                           [&member, id](CLink& link) { return link.R2L_BusGetStringArray(member, id); });
}

// --- From the links

ConnectorTypeId CConnectorIn::L2R_GetInputType(TriggerId id) {
    const ConnectorTypeId type = GetType();
    if (type != 0 && type != 20) return type;
    return CallIfPresent(m_owner, &CInst::L2R_GetInputType, id, OwnerIndexArgument());
}

void CConnectorIn::L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints) {
    if (!ConnectorTypeHasTrait(GetType(), AnyStream)) return;
    // Both calls fill one set under the same pass id, so an end point reached from either side is
    // kept once.
    CallIfPresent(m_owner, &CInst::L2R_GetPolyStreamEndPoints, passId, endPoints, OwnerIndexArgument());
    R2L_GetPolyStreamEndPoints(passId, endPoints);
}

void CConnectorIn::L2R_ReLink(TriggerId id) {
    qm::WithStackHeadroom([&] {
        // The object needs its name: an unnamed temporary would end at the semicolon, before the
        // owner relinks.
        const type_walk::RelinkHandover handover(m_owner);
        CallIfPresent(m_owner, &CInst::L2R_ReLink, id, OwnerIndexArgument());
    });
}

// --- Stream passes the connector answers itself; the others are the stream compiler's

bool CConnectorIn::TakesPartInStreamPasses() const {
    const ConnectorTypeId type = GetType();
    return type == 0 || type == 20 || ConnectorTypeHasTrait(type, AnyStream);
}

bool CConnectorIn::IsMixing() const {
    if (m_links.size() >= 2) return true;
    // A lone link mixes only when its value kind differs from the input's; with equal kinds the
    // input can use the source's slot directly. Without links the answer is false.
    return m_links.size() == 1 && GetStreamValueKind(m_links[0]->GetSourceType()) != GetStreamValueKind(GetType());
}

int CConnectorIn::R2L_GetOffset(TriggerId passId) {
    if (!TakesPartInStreamPasses()) return 0;
    if (passId == m_offsetPass) return m_offset;
    // Marked before the source is asked. If the links form a loop and the pass returns to this
    // input, it gets the offset of the previous pass instead of recursing without end. The pass id
    // 0xFFFFFFFF is the starting mark, so a real pass must not use it.
    m_offsetPass = passId;
    if (m_links.empty()) {
        m_offset = 0;
    } else if (IsMixing()) {
        // Only read here; this pass does not allocate the mix slot.
        m_offset = MergeCache().mixOffset;
    } else {
        CConnectorOut* source = m_links[0]->GetSource();
        m_offset = source ? source->R2L_GetOffset(passId) : 0;
    }
    return m_offset;
}

// --- The rest of the protocol, from its table

#define QM_INPUT_ToOwner(result, name, args, carrier, carrierParams, carrierArgs) \
    result CConnectorIn::carrier carrierParams {                                    \
        const WORD index = OwnerIndexArgument();                                    \
        return CallIfPresent(m_owner, &CInst::name, QM_ARGS args);                 \
    }
// Calls the output connector behind the first link directly; the link itself is not asked.
#define QM_INPUT_FirstSource(result, name, args, carrier, carrierParams, carrierArgs) \
    result CConnectorIn::carrier carrierParams {                                        \
        return CallIfPresent(FirstSource(), &CConnectorOut::carrier QM_AND_ARGS carrierArgs); \
    }
#define QM_INPUT_FirstLink(result, name, args, carrier, carrierParams, carrierArgs) \
    result CConnectorIn::carrier carrierParams { return CallIfPresent(FirstLink(), &CLink::carrier QM_AND_ARGS carrierArgs); }
// Returns nothing, so this kind fits only table rows whose result is void.
#define QM_INPUT_EachLink(result, name, args, carrier, carrierParams, carrierArgs) \
    result CConnectorIn::carrier carrierParams { CallEachLink(m_links, &CLink::carrier QM_AND_ARGS carrierArgs); }
// The row's input column picks the macro: EachLink, for example, expands to QM_IF_CARRIED_EachLink
// around QM_INPUT_EachLink. The class declaration expands the same table, so a changed row alters
// declaration and definition together, while a new kind of column value needs its own pair of
// macros.
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, input, ...)                                                                        \
    QM_IF_CARRIED_##input(QM_INPUT_##input(result, name, args, carrier, carrierParams, carrierArgs))
#include "core/ComponentOperations.def"
#undef QM_INPUT_ToOwner
#undef QM_INPUT_FirstSource
#undef QM_INPUT_FirstLink
#undef QM_INPUT_EachLink
