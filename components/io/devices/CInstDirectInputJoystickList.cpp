/*
 * Scans for joysticks on a trigger and keeps the result as two parallel lists, which the outputs
 * hand out by pointer until the next scan replaces them.
 */
#include "components/io/devices/CInstDirectInputJoystickList.h"

#include <string>

#include "core/CConnectorOut.h"
#include "devices/controllers/CDirectInputDevices.h"
#include "platform/drivers/DriverLibraries.h"

namespace {

enum Input { kListIn = 0 };
enum Output { kNamesOut = 0, kGuidsOut = 1 };

}  // namespace

CInstDirectInputJoystickList::CInstDirectInputJoystickList(std::int16_t typeId, CSynth* synth, CInstCustom* parent,
                                                           WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {}

bool CInstDirectInputJoystickList::TriggersOnLinkChange(WORD) { return false; }

std::vector<CString>* CInstDirectInputJoystickList::R2L_GetStringArray(TriggerId, WORD index) {
    // An empty scan gives null on both outputs, not an empty vector, so readers must handle null.
    if (m_names.empty()) return nullptr;
    if (index == kNamesOut) return &m_names;
    if (index == kGuidsOut) return &m_guids;
    return nullptr;
}

void CInstDirectInputJoystickList::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kListIn) return;
    std::vector<std::string> names, guids;
    if (LoadXInputDll(true, true)) ListDirectInputJoysticks(names, guids);
    // Both lists are replaced before either output fires, so a receiver of the names can already
    // read the matching GUIDs; a failed library load empties them.
    m_names.clear();
    m_guids.clear();
    for (const std::string& name : names) m_names.emplace_back(name);
    for (const std::string& guid : guids) m_guids.emplace_back(guid);
    if (CConnectorOut* out = OutputAt(kNamesOut)) out->Send(id);
    if (CConnectorOut* out = OutputAt(kGuidsOut)) out->Send(id);
}
