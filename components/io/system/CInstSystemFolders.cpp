/*
 * Looks the folders up on each pull and stores none, so the triggers carry no path. OnLoaded
 * announces all three outputs, while a later trigger concerns output 2 alone, the one that depends
 * on the input.
 */
#include "components/io/system/CInstSystemFolders.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/FileUtils.h"
#include "platform/SystemInformation.h"

namespace {

CString OrApplicationFolder(const CString& folder) { return folder.IsEmpty() ? GetApplicationFolder() : folder; }

}  // namespace

CInstSystemFolders::CInstSystemFolders(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    // Enlists the component for the OnLoaded call.
    AddToAfterLoadList();
}

// One id for the three, so a component reading several is evaluated once.
void CInstSystemFolders::OnLoaded() {
    const TriggerId id = NextTriggerId();
    for (int output = 0; output < 3; ++output)
        if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstSystemFolders::L2R_TriggerId(TriggerId id, WORD) {
    if (CConnectorOut* out = OutputAt(2)) out->Send(id);
}

CString CInstSystemFolders::R2L_GetString(TriggerId id, WORD index) {
    switch (index) {
        case 0: return OrApplicationFolder(UserSpecialFolder(CSIDL_PERSONAL));
        case 1: return OrApplicationFolder(UserSpecialFolder(CSIDL_APPDATA));
        case 2: {
            CConnectorIn* in = InputAt(0);
            // The number is pulled under the caller's id; without an input it is 0. Unlike outputs
            // 0 and 1, this one has no fallback: an empty result is returned as it is.
            const std::int32_t number = in ? in->R2L_GetInt(id) : 0;
            return number == kApplicationFolder ? GetApplicationFolder() : UserSpecialFolder(number);
        }
        default: return CString();
    }
}
