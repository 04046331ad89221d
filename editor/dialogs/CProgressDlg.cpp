/*
 * Turns the counter's range and position into progress on a window that may already be gone; a
 * cancel noticed while the bar moves is passed to the counter and drops the window.
 */
#include "editor/dialogs/CProgressDlg.h"

#include "modules/CLoadProgress.h"
#include "platform/StringUtils.h"
#include "window/IDialogService.h"

CProgressDlg::CProgressDlg(CLoadProgress& counter, HWND parent) : m_counter(counter), m_parent(parent) {}

CProgressDlg::~CProgressDlg() = default;

bool CProgressDlg::Create(const CString& status) {
    m_form = GetDialogService().OpenProgress(m_parent, ResourceString(kTemplateId), status);
    return m_form != nullptr;
}

void CProgressDlg::OnCancel() {
    m_counter.Cancel();
    m_form.reset();
}

void CProgressDlg::SetRange32(int low, int high) {
    m_low = low;
    m_high = high;
    if (m_form) m_form->SetProgress(0, m_high - m_low);
}

void CProgressDlg::SetPos(int position) {
    if (!m_form) return;
    // With a range of 100 to 300, position 150 shows as 50 of 200.
    m_form->SetProgress(position - m_low, m_high - m_low);
    // OnCancel destroys the form, so nothing may use it after this call.
    if (m_form->IsCancelled()) OnCancel();
}
