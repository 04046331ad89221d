/*
 * Converts a pulled note name to a number and caches it. A trigger recomputes and passes on; a
 * pull computes only if nothing has been computed yet.
 */
#include "components/midiaudio/CInstNoteNameToInt.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

namespace {

// The digit 4 gives 12 * 5 = 60; any other character gives 0.
int OctaveOf(char c) { return c >= '0' && c <= '8' ? 12 * (c - '0' + 1) : 0; }

}  // namespace

// "Eb4" is 4 - 1 + 60 = 63. Text shorter than two characters after trimming gives 0.
std::int32_t CInstNoteNameToInt::ParseNoteName(const CString& pulled) {
    CString text = pulled;
    text.Trim();
    if (text.GetLength() < 2) return 0;
    const char* name = text.GetString();
    std::int32_t value = 0;
    switch (name[0]) {
        case 'C': case 'c': value += 0; break;
        case 'D': case 'd': value += 2; break;
        case 'E': case 'e': value += 4; break;
        case 'F': case 'f': value += 5; break;
        case 'G': case 'g': value += 7; break;
        case 'A': case 'a': value += 9; break;
        case 'B': case 'b': value += 11; break;
        default: break;
    }
    if (name[1] == '#')
        value += 1;
    else if (name[1] == 'b')
        value -= 1;
    else
        value += OctaveOf(name[1]);
    // Characters beyond the third are ignored.
    if (text.GetLength() >= 3) value += OctaveOf(name[2]);
    return value;
}

void CInstNoteNameToInt::Compute(TriggerId id) {
    const CConnectorIn* input = InputAt(0);
    m_value = input ? ParseNoteName(InputAt(0)->R2L_GetString(id)) : 0;
}

void CInstNoteNameToInt::L2R_TriggerId(TriggerId id, WORD) {
    if (id == m_lastId) return;
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    Compute(refreshed);
    // Stored before sending, so the id stops here if a loop brings it back.
    m_lastId = refreshed;
    if (CConnectorOut* output = OutputAt(0)) output->Send(refreshed);
}

std::int32_t CInstNoteNameToInt::R2L_GetInt(TriggerId id, WORD) {
    if (m_lastId == kNeverComputed) {
        Compute(id);
        m_lastId = id;
    }
    return m_value;
}

// Unlinking the input clears the cached value without sending a trigger.
void CInstNoteNameToInt::OnInputLinksChanged(WORD index) {
    const CConnectorIn* input = InputAt(index);
    if (index == 0 && input && input->GetLinks().empty()) m_value = 0;
}
