/*
 * On a trigger, pulls the array and the index, stores the entry through Hold and only then sends,
 * so a receiver that pulls during the send gets the new entry. An index outside the array holds
 * nothing.
 */
#include "components/values/CInstMemGetAt.h"

#include "components/values/ConnectorValues.h"

CInstMemGetAt::~CInstMemGetAt() { Hold(nullptr); }

void CInstMemGetAt::L2R_TriggerId(TriggerId, WORD index) {
    if (index != kArray && index != kGet) return;
    const MemArray* array = PullMemArray(InputAt(kArray), NextTriggerId());
    const std::int32_t at = PullInt(InputAt(kIndex), NextTriggerId());
    Hold(array && at >= 0 && static_cast<std::size_t>(at) < array->size() ? (*array)[static_cast<std::size_t>(at)]
                                                                            : nullptr);
    SendOn(OutputAt(0), NextTriggerId());
    SendOn(OutputAt(1), NextTriggerId());
}

// Moves the registration from the old entry to the new one; null only leaves the old. Taking the
// same entry again changes nothing.
void CInstMemGetAt::Hold(MemData* entry) {
    if (entry == m_entry) return;
    if (m_entry) m_entry->RemoveHolder(this);
    m_entry = entry;
    if (m_entry) m_entry->AddHolder(this);
}

MemData* CInstMemGetAt::R2L_GetMem(TriggerId, WORD) { return m_entry; }

// Told while the entry is being destroyed: forgotten without unregistering from it.
void CInstMemGetAt::OnMemDataDeleted(MemData* record) {
    if (record == m_entry) m_entry = nullptr;
}
