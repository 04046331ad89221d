/*
 * Gives a dialog's link field its colour and its click action. SubclassDlgItem binds the object
 * first; the field is then looked up by id on each use, and a missing one is skipped.
 */
#include "editor/dialogs/CStaticLink.h"

#include "components/io/system/DefaultApplication.h"
#include "editor/dialogs/FormDialog.h"
#include "platform/win32/MessageSink.h"

bool CStaticLink::SubclassDlgItem(int id, FormDialog& dialog) {
    FormField* field = dialog.Field(id);
    if (!field || field->kind != FormFieldKind::Link) return false;
    m_dialog = &dialog;
    m_id = id;
    OnCtlColor();
    return true;
}

void CStaticLink::OnCtlColor() {
    m_style |= SS_NOTIFY;
    FormField* field = m_dialog ? m_dialog->Field(m_id) : nullptr;
    if (!field) return;
    // Kinds 0 to 2 are plain text; SS_ICON, 3, loses the colour. The notify bit, 0x100, lies
    // outside the tested byte.
    if ((m_style & 0xFF) > SS_RIGHT) {
        field->colour.reset();
        return;
    }
    field->colour = ArgbFromColorRef(m_visited ? m_visitedColour : m_unvisitedColour);
}

void CStaticLink::OnClicked() {
    FormField* field = m_dialog ? m_dialog->Field(m_id) : nullptr;
    // The caption is stored as the target, so later label changes do not alter it.
    if (m_link.IsEmpty() && field) m_link = field->label;
    if (m_messageMode) {
        AfxMessageBox(m_link.GetString(), MB_OK);
        return;
    }
    if (!OpenWithDefaultApplication(m_link, "CStaticLink::OnClicked")) return;
    m_visited = true;
    OnCtlColor();
}
