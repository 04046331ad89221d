#include "editor/dialogs/COverwriteFileDlg.h"

#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr int kPathHeader = 7201;
constexpr int kDontAskBox = 7202;
constexpr int kQuestion = 7203;

}  // namespace

COverwriteFileDlg::COverwriteFileDlg(const CString& path, HWND parent)
    : FormDialog(ResourceString(kTemplateId), parent), m_path(path) {
    AddField(FormFieldKind::Heading, kPathHeader, CString());
    AddField(FormFieldKind::StaticText, kQuestion, ResourceString(kQuestion));
    AddField(FormFieldKind::CheckBox, kDontAskBox, ResourceString(kDontAskBox));
    AddButton(IDOK, ResourceString(kTemplateId + 4));
    AddButton(IDCANCEL, "Cancel");
}

void COverwriteFileDlg::OnInitDialog() {
    // The path is the header's text as it is, never a format, in its file-system form: the user
    // typed the folder with slashes.
    CString shown = m_path;
    shown.Replace('\\', '/');
    Field(kPathHeader)->label = shown;
    CDataExchange dx(false);
    bool dontAsk = m_dontAskAgain > 0;
    ExchangeCheck(dx, kDontAskBox, dontAsk);
}

int COverwriteFileDlg::DoModal() {
    OnInitDialog();
    if (RunForm() != IDOK) return IDCANCEL;
    m_dontAskAgain = Field(kDontAskBox)->checked ? 1 : 0;
    return IDOK;
}
