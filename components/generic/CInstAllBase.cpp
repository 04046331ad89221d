/*
 * Fits the types of all connectors of a component to one row of its signature table. Each
 * connector offers a candidate, taken from its link, its lock or its current type, and the row
 * with the highest weighted score sets every type. Link changes, user choices and loading all pass
 * through ResolveTypes, and changes after a link or a choice are reported through OnTypesChanged.
 * Connectors are numbered with the inputs first and the outputs after them, matching the table's
 * columns, while the two lock lists hold indices within their own side.
 */
#include "components/generic/CInstAllBase.h"

#include <algorithm>

#include "components/generic/RetiredTypeIds.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

namespace {

using connector_types::kTemplate;

// Resolution weights: a user's choice outweighs a lock, a lock outweighs a link, and an unresolved
// candidate counts least.
constexpr int kChosenWeight = 50;
constexpr int kLockedWeight = 10;
constexpr int kLinkedWeight = 3;
constexpr int kTemplateWeight = 1;

// Records before this version hold no type record.
constexpr std::int16_t kFirstTypeRecordVersion = 128;

// A stored count of int32 entries must fit in what is left of the record.
std::int32_t ReadCount(CArchive& ar) {
    std::int32_t count = 0;
    ar >> count;
    // The count is widened to 64 bits before the multiplication, so it cannot overflow. With 16
    // bytes left, a count of 4 passes and a count of 5 throws before the caller loops over it.
    if (count < 0 || static_cast<ULONGLONG>(count) * 4 > ar.GetRemaining())
        throw CArchiveException(CArchiveException::endOfFile);
    return count;
}

bool Lists(const std::vector<int>& list, int index) { return std::find(list.begin(), list.end(), index) != list.end(); }

void AppendOnce(std::vector<int>& list, int index) {
    if (!Lists(list, index)) list.push_back(index);
}

}  // namespace

CInstAllBase::CInstAllBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

// --- Connectors counted over the inputs, then the outputs

bool CInstAllBase::IsLocked(std::size_t connector) const {
    // Translates the running number into a side and an index. With two inputs, connector 3 is
    // output 1, so 1 is looked up in m_lockedOutputs.
    const std::size_t inputs = GetInputCount();
    return connector < inputs ? Lists(m_lockedInputs, static_cast<int>(connector))
                              : Lists(m_lockedOutputs, static_cast<int>(connector - inputs));
}

void CInstAllBase::DropOneLock(std::size_t connector) {
    const std::size_t inputs = GetInputCount();
    std::vector<int>& list = connector < inputs ? m_lockedInputs : m_lockedOutputs;
    const int index = static_cast<int>(connector < inputs ? connector : connector - inputs);
    // Erases the first match only. An index that a record listed twice stays locked after one
    // call.
    if (auto found = std::find(list.begin(), list.end(), index); found != list.end()) list.erase(found);
}

ConnectorTypeId CInstAllBase::ConnectorType(std::size_t connector) const {
    const std::size_t inputs = GetInputCount();
    return connector < inputs ? m_inputs[connector]->GetType() : m_outputs[connector - inputs]->GetType();
}

void CInstAllBase::SetConnectorType(std::size_t connector, ConnectorTypeId type) {
    const std::size_t inputs = GetInputCount();
    if (connector < inputs)
        m_inputs[connector]->SetType(type);
    else
        m_outputs[connector - inputs]->SetType(type);
}

std::vector<ConnectorTypeId> CInstAllBase::AllowedTypes(std::size_t column) {
    const TypeSignatureTable& table = GetTypeSignatures();
    std::vector<ConnectorTypeId> allowed;
    if (column >= table.Width()) return allowed;
    for (std::size_t r = 0; r < table.RowCount(); ++r) allowed.push_back(table.Row(r)[column]);
    // Several rows can hold the same type in a column. Sorting puts equal ids side by side, which
    // unique needs in order to remove the repeats.
    std::sort(allowed.begin(), allowed.end(), ConnectorTypeIdLess);
    allowed.erase(std::unique(allowed.begin(), allowed.end()), allowed.end());
    return allowed;
}

std::vector<ConnectorTypeId> CInstAllBase::GetAllowedInputTypes(WORD index) {
    if (index >= GetInputCount()) return {};
    return AllowedTypes(index);
}

std::vector<ConnectorTypeId> CInstAllBase::GetAllowedOutputTypes(WORD index) {
    if (index >= GetOutputCount()) return {};
    return AllowedTypes(GetInputCount() + index);
}

// --- Resolution

bool CInstAllBase::ApplyBestSignature(std::span<const ConnectorTypeId> candidates, int chosen) {
    const std::size_t connectors = GetInputCount() + GetOutputCount();
    const TypeSignatureTable& table = GetTypeSignatures();
    // RowCount stands for no row found. It remains only when the table is empty, and all
    // connectors then become template.
    std::size_t best = table.RowCount();
    // Starting below zero lets the first row win even when nothing matches, so a table with rows
    // always yields a winner.
    int bestScore = -1;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        const std::span<const ConnectorTypeId> row = table.Row(r);
        int score = 0;
        for (std::size_t k = 0; k < row.size() && k < connectors && k < candidates.size(); ++k) {
            const ConnectorTypeId candidate = candidates[k];
            // Mismatches cost nothing and only matches add to the score. A candidate of 0 means no
            // type and never matches.
            if (row[k] != candidate || candidate == 0) continue;
            // The template test comes first, so a chosen or locked connector that is template adds
            // only 1. Otherwise one match on a locked connector, 10, beats matches on three linked
            // ones, 9, and a match on the chosen connector, 50, beats four locked ones, 40.
            if (candidate == kTemplate)
                score += kTemplateWeight;
            else if (static_cast<int>(k) == chosen)
                score += kChosenWeight;
            else if (IsLocked(k))
                score += kLockedWeight;
            else
                score += kLinkedWeight;
        }
        // The strict comparison lets the earlier row win a tie, so the order of rows in a table is
        // part of its behaviour.
        if (score > bestScore) {
            bestScore = score;
            best = r;
        }
    }
    const std::span<const ConnectorTypeId> winner =
        best < table.RowCount() ? table.Row(best) : std::span<const ConnectorTypeId>();
    bool changed = false;
    for (std::size_t k = 0; k < connectors; ++k) {
        // Connectors beyond the width of the row have no column to follow and become template.
        const ConnectorTypeId type = k < winner.size() ? winner[k] : kTemplate;
        const ConnectorTypeId before = ConnectorType(k);
        if (type != before) {
            // A locked connector whose type the winning row overrules loses its lock, since the
            // type it was fixed to no longer applies.
            if (IsLocked(k)) DropOneLock(k);
            SetConnectorType(k, type);
            changed = true;
        }
    }
    return changed;
}

bool CInstAllBase::ResolveTypes(bool takeLinks, int chosen) {
    const TypeSignatureTable& table = GetTypeSignatures();
    const std::size_t inputs = GetInputCount();
    const std::size_t connectors = inputs + GetOutputCount();
    // Components with a few connectors resolve without allocating.
    constexpr std::size_t kInlineConnectors = 16;
    ConnectorTypeId inlineCandidates[kInlineConnectors];
    std::vector<ConnectorTypeId> manyCandidates;
    // The resize has to come before the span is taken, because growing the vector later would
    // leave the span pointing at released storage.
    if (connectors > kInlineConnectors) manyCandidates.resize(connectors);
    const std::span<ConnectorTypeId> candidates = connectors > kInlineConnectors
                                                      ? std::span<ConnectorTypeId>(manyCandidates)
                                                      : std::span<ConnectorTypeId>(inlineCandidates, connectors);
    bool changed = false;
    for (std::size_t k = 0; k < connectors; ++k) {
        const ConnectorTypeId current = ConnectorType(k);
        // Locked connectors offer the type they have, whatever is linked to them. Without
        // takeLinks this holds for all connectors and no link is asked.
        if (!takeLinks || IsLocked(k)) {
            candidates[k] = current;
            continue;
        }
        const ConnectorTypeId linked =
            k < inputs ? m_inputs[k]->GetSourceType() : m_outputs[k - inputs]->L2R_GetInputType(NextTriggerId());
        // A linked type that the column does not hold counts as template, so an unsuitable link
        // cannot steer the choice of row.
        const ConnectorTypeId candidate = linked != 0 && table.ColumnHolds(k, linked) ? linked : kTemplate;
        candidates[k] = candidate;
        // The candidate is written to the connector before the rows are compared. If the winning
        // row then restores the old type, the result is still true, so true does not prove that
        // the final types differ.
        if (candidate != current) {
            SetConnectorType(k, candidate);
            changed = true;
        }
    }
    const bool applied = ApplyBestSignature(candidates, chosen);
    return applied || changed;
}

// --- Links and user choices

void CInstAllBase::OnLinksChanged(std::size_t connector) {
    if (IsLocked(connector)) return;
    // The old type is kept because the reset to template hides a change from ResolveTypes. When a
    // float link is removed and the winning row leaves the connector template, ResolveTypes can
    // report nothing, and only the comparison with the old type shows the change.
    const ConnectorTypeId before = ConnectorType(connector);
    SetConnectorType(connector, kTemplate);
    const bool changed = ResolveTypes(true, -1);
    if (changed || ConnectorType(connector) != before) OnTypesChanged(NextTriggerId());
}

void CInstAllBase::OnInputLinksChanged(WORD index) {
    if (index < GetInputCount()) OnLinksChanged(index);
}

void CInstAllBase::OnOutputLinksChanged(WORD index) {
    if (index < GetOutputCount()) OnLinksChanged(GetInputCount() + index);
}

void CInstAllBase::ChooseType(std::size_t connector, ConnectorTypeId type) {
    // A type the column does not hold is refused before the type or the lock is touched.
    if (!GetTypeSignatures().ColumnHolds(connector, type)) return;
    const std::size_t inputs = GetInputCount();
    std::vector<int>& list = connector < inputs ? m_lockedInputs : m_lockedOutputs;
    const int index = static_cast<int>(connector < inputs ? connector : connector - inputs);
    const ConnectorTypeId before = ConnectorType(connector);
    // Type and lock are both set before resolving. ResolveTypes then takes the chosen type as the
    // candidate instead of asking the link. Choosing template removes the lock, so the links
    // decide again.
    SetConnectorType(connector, type);
    if (type == kTemplate)
        std::erase(list, index);
    else
        AppendOnce(list, index);
    const bool changed = ResolveTypes(true, static_cast<int>(connector));
    if (changed || ConnectorType(connector) != before) {
        const TriggerId id = NextTriggerId();
        // Both calls get the same id, so the type change and the send that follows belong to one
        // trigger. The hook runs first, which lets a derived class bring its state up to date
        // before neighbours are told.
        OnTypesChanged(id);
        SendFirstOutput(id);
    }
}

void CInstAllBase::SetInputType(int i, ConnectorTypeId type) {
    // The range is checked on the int before the cast to WORD, which would otherwise fold a
    // negative or large index into a valid one.
    if (i < 0 || static_cast<std::size_t>(i) >= GetInputCount() || !CanSetInputType(static_cast<WORD>(i))) return;
    ChooseType(static_cast<std::size_t>(i), type);
}

void CInstAllBase::SetOutputType(int i, ConnectorTypeId type) {
    if (i < 0 || static_cast<std::size_t>(i) >= GetOutputCount() || !CanSetOutputType(static_cast<WORD>(i))) return;
    ChooseType(GetInputCount() + static_cast<std::size_t>(i), type);
}

void CInstAllBase::LockInputType(int i, ConnectorTypeId type) {
    if (i < 0 || static_cast<std::size_t>(i) >= GetInputCount()) return;
    // Neither the table nor the other connectors are consulted here. The type is fitted to a row
    // when ResolveTypes next runs, as it does on loading.
    m_inputs[i]->SetType(type);
    m_lockedInputs.push_back(i);
}

const RetiredTypeId* CInstAllBase::LockRetiredInputTypes(int typeId, int genericTypeId) {
    // The generic id itself has nothing to fix, so the component stays open to all its types.
    if (typeId == genericTypeId) return nullptr;
    const RetiredTypeId* retired = FindRetiredTypeId(typeId);
    if (!retired || retired->genericTypeId != genericTypeId) return nullptr;
    // A 0 in the row leaves that input unlocked and its type as it is.
    for (int i = 0; i < static_cast<int>(retired->inputTypes.size()); ++i)
        if (retired->inputTypes[i] != 0) LockInputType(i, retired->inputTypes[i]);
    return retired;
}

bool CInstAllBase::OutputIs(WORD index, ConnectorTypeId type) const {
    return index < GetOutputCount() && m_outputs[index]->GetType() == type;
}

void CInstAllBase::OnTypesChanged(TriggerId) {}

void CInstAllBase::SendFirstOutput(TriggerId id) {
    if (!m_outputs.empty()) m_outputs[0]->Send(id);
}

void CInstAllBase::OnLoaded() {}

// --- The type record

void CInstAllBase::LoadTypes(CArchive& ar, std::int16_t version) {
    // Locks set before the load, such as those of a retired type id, are dropped, because the
    // record brings its own.
    m_lockedInputs.clear();
    m_lockedOutputs.clear();
    const TypeSignatureTable& table = GetTypeSignatures();
    const std::size_t inputs = GetInputCount();
    const std::size_t outputs = GetOutputCount();
    if (version >= 148) {
        for (std::size_t base : {std::size_t{0}, inputs}) {
            const std::size_t count = base == 0 ? inputs : outputs;
            const std::int32_t stored = ReadCount(ar);
            for (std::int32_t n = 0; n < stored; ++n) {
                std::int32_t type = 0;
                ar >> type;
                const auto position = static_cast<std::size_t>(n);
                // Entries without a connector, or with a type the column does not hold, are read
                // but not applied. Skipping the read instead would shift the lock lists that
                // follow.
                if (position < count && table.ColumnHolds(base + position, type))
                    SetConnectorType(base + position, type);
            }
        }
        std::int32_t locks = ReadCount(ar);
        for (std::int32_t n = 0; n < locks; ++n) {
            std::int32_t index = 0;
            ar >> index;
            if (index >= 0 && static_cast<std::size_t>(index) < inputs && CanSetInputType(static_cast<WORD>(index)))
                m_lockedInputs.push_back(index);
        }
        locks = ReadCount(ar);
        for (std::int32_t n = 0; n < locks; ++n) {
            std::int32_t index = 0;
            ar >> index;
            if (index >= 0 && static_cast<std::size_t>(index) < outputs && CanSetOutputType(static_cast<WORD>(index)))
                m_lockedOutputs.push_back(index);
        }
    } else if (version >= kFirstTypeRecordVersion) {
        // These records hold one lock and one type for the whole component. The type goes to each
        // connector whose column holds it, and the lock is applied to those inputs only, not to
        // outputs.
        BYTE locked = 0;
        std::int32_t type = 0;
        ar >> locked >> type;
        for (std::size_t k = 0; k < inputs + outputs; ++k) {
            if (!table.ColumnHolds(k, type)) continue;
            SetConnectorType(k, type);
            if (locked != 0 && k < inputs && CanSetInputType(static_cast<WORD>(k)))
                m_lockedInputs.push_back(static_cast<int>(k));
        }
    }
    // Stored types may not form a row together, so they are fitted to the table using themselves
    // as candidates. Links are not asked, and a lock on a connector that has to change is dropped.
    ResolveTypes(false, -1);
}

void CInstAllBase::LoadTypesWhereStored(CArchive& ar, std::int16_t version) {
    if (version >= kFirstTypeRecordVersion)
        LoadTypes(ar, version);
    else
        ResolveTypes(false, -1);
}

void CInstAllBase::SaveTypes(CArchive& ar) {
    // Writes the layout LoadTypes reads from version 148 on. Two inputs and one output with input
    // 1 locked give 2, two types, 1, one type, then 1, 1 for the input locks and 0 for the output
    // locks.
    ar << static_cast<std::int32_t>(GetInputCount());
    for (const auto& input : m_inputs) ar << static_cast<std::int32_t>(input->GetType());
    ar << static_cast<std::int32_t>(GetOutputCount());
    for (const auto& output : m_outputs) ar << static_cast<std::int32_t>(output->GetType());
    for (const std::vector<int>* list : {&m_lockedInputs, &m_lockedOutputs}) {
        ar << static_cast<std::int32_t>(list->size());
        for (int index : *list) ar << static_cast<std::int32_t>(index);
    }
}

void CInstAllBase::LoadData(CArchive& ar, std::int16_t version) { LoadTypes(ar, version); }

void CInstAllBase::SaveData(CArchive& ar) { SaveTypes(ar); }
