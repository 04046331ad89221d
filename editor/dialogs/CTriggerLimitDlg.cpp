/*
 * Edits the trigger limit preference through one check box. OnInitDialog has to run before the
 * form, and OnOK after it and only when it ended with OK, so a cancelled run leaves the preference
 * and the runtime alone; DoModal keeps that order.
 */
#include "editor/dialogs/CTriggerLimitDlg.h"

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"
#include "window/CWnd.h"

namespace {

constexpr int kLowLimitBox = 7301;
constexpr int kExplanation = 7302;
constexpr int kLowLimitPreference = 1000;
constexpr int kHighLimitPreference = 1;

}  // namespace

CTriggerLimitDlg::CTriggerLimitDlg(CSynthRuntime* runtime, HWND parent)
    : FormDialog(ResourceString(kTemplateId), parent), m_runtime(runtime) {
    AddField(FormFieldKind::StaticText, kExplanation, ResourceString(kExplanation));
    AddField(FormFieldKind::CheckBox, kLowLimitBox, ResourceString(kLowLimitBox));
    AddButton(IDOK, "OK");
    AddButton(IDCANCEL, "Cancel");
}

void CTriggerLimitDlg::OnInitDialog() {
    // Only the exact value 1 clears the box. A stored 500 shows as the low limit, and OK then
    // rewrites it as 1000.
    m_lowLimit = GetPreferences().m_triggerLimit != kHighLimitPreference ? 1 : 0;
    Field(kLowLimitBox)->checked = m_lowLimit > 0;
}

void CTriggerLimitDlg::OnOK() {
    m_lowLimit = Field(kLowLimitBox)->checked ? 1 : 0;
    const int limit = m_lowLimit > 0 ? kLowLimitPreference : kHighLimitPreference;
    GetPreferences().m_triggerLimit = limit;
    if (m_runtime) m_runtime->SetTriggerLimitMode(limit);
}

int CTriggerLimitDlg::DoModal() {
    OnInitDialog();
    if (RunForm() != IDOK) return IDCANCEL;
    OnOK();
    return IDOK;
}

void TriggerLimitDialog::RunModal(CSynth& synth, CWnd* owner) {
    // The temporary dialog lives until DoModal returns; its result can be dropped because OnOK has
    // already applied the choice.
    CTriggerLimitDlg(&synth.GetRuntime(), owner ? owner->m_hWnd : nullptr).DoModal();
}
