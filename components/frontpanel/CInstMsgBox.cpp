/*
 * A trigger on input 0 pulls the text, caption, icon and buttons, shows the box and keeps its
 * answer, which a boolean pull then reads. Output 0 triggers only after the answer is stored.
 */
#include "components/frontpanel/CInstMsgBox.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/ISchematicWindow.h"
#include "core/SynthWindowLink.h"
#include "platform/FileUtils.h"
#include "platform/win32/MessageSink.h"
#include "window/IDialogService.h"

namespace {

UINT ButtonsFlag(int buttons) { return buttons == 1 ? MB_OKCANCEL : buttons == 2 ? MB_YESNO : MB_OK; }

// Icons count from 1, so 3 reads kIcons[2], the warning; a number outside 1 to 4 adds no icon
// flag.
UINT IconFlag(int icon) {
    constexpr UINT kIcons[] = {MB_ICONINFORMATION, MB_ICONQUESTION, MB_ICONWARNING, MB_ICONERROR};
    return icon >= 1 && icon <= 4 ? kIcons[icon - 1] : 0;
}

}  // namespace

bool CInstMsgBox::TriggersOnLinkChange(WORD) { return false; }

void CInstMsgBox::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 0 || !GetSynth()) return;
    CConnectorIn* captionInput = InputAt(2);
    const CString text = InputAt(1) ? InputAt(1)->R2L_GetString(NextTriggerId()) : CString();
    CString caption = captionInput ? captionInput->R2L_GetString(NextTriggerId()) : CString();
    const int icon = InputAt(3) ? InputAt(3)->R2L_GetInt(NextTriggerId()) : 0;
    const int buttons = InputAt(4) ? InputAt(4)->R2L_GetInt(NextTriggerId()) : 0;
    // A linked caption input that delivers an empty string keeps the caption empty; the product
    // name stands in only when nothing is linked.
    if (caption.IsEmpty() && (!captionInput || captionInput->GetLinks().empty())) caption = GetProductName();

    ISchematicWindow* window = GetEngine()->Window().GetSchematicWindow();
    m_result = window ? GetDialogService().MessageBox(window->GetWindowHandle(), text, caption,
                                                      ButtonsFlag(buttons) | IconFlag(icon))
                      : 0;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

bool CInstMsgBox::R2L_GetBoolean(TriggerId, WORD) { return m_result == IDOK || m_result == IDYES; }
