/*
 * Tells whether the key named by a text is held down, working it out afresh on each pull.
 */
#include "components/frontpanel/CInstIsKeyPressed.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/StringUtils.h"
#include "platform/win32/KeyboardLayout.h"
#include "window/KeyState.h"
#include "window/WinUser.h"

void CInstIsKeyPressed::L2R_TriggerId(TriggerId id, WORD) {
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

int CInstIsKeyPressed::KeyOfText(const CString& text) {
    // A leading number is the virtual-key code itself, so "65" means the A key; a negative one
    // names no key.
    if (const std::int32_t number = LeadingDecimalInteger(text.GetString())) return number > 0 ? number : 0;
    if (text.IsEmpty()) return 0;
    CString upper = text;
    upper.MakeUpper();
    if (upper.Find("CTRL") >= 0 || upper.Find("CONTROL") >= 0) return VK_CONTROL;
    if (upper.Find("SHIFT") >= 0) return VK_SHIFT;
    if (upper.Find("ALT") >= 0) return VK_MENU;
    // Only a character typed with Shift names a key; every upper-cased letter is one.
    const int key = VkKeyScanA(upper[0]) - 256;
    // "A" scans as 256 + 65 and gives 65; an unshifted character ends at 0 or below.
    return key > 0 ? key : 0;
}

bool CInstIsKeyPressed::R2L_GetBoolean(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    const int key = KeyOfText(input ? input->R2L_GetString(id) : CString());
    // GetKeyState sets the top bit while the key is down, which makes the result negative.
    return key > 0 && GetKeyState(key) < 0;
}
