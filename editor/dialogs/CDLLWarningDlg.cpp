/*
 * Builds and runs the warning that belongs to one dialog number. The constructor lays out the
 * text, link and check box, OnInitDialog gives the link its mode and target, and DoModal runs the
 * form and reads the box. Constructor and OnInitDialog look up the same table row, so caption and
 * target stay in step.
 */
#include "editor/dialogs/CDLLWarningDlg.h"

#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr int kDontShowBox = 7509;
constexpr int kLinkStatic = 7510;
constexpr int kWarningText = 7511;
constexpr int kTitle = 7512;

// Where each driver's library comes from: a web page opened in the desktop's browser, or, for a
// library no distribution packages, the way to it shown in a box.
struct DriverLink {
    int templateId;
    const char* caption;
    // Null in the rows with messageMode set, whose text comes from the string resources instead.
    const char* target;
    bool messageMode;
};

constexpr DriverLink kLinks[] = {
    {7500, "libftdi1 in Debian", "https://packages.debian.org/stable/libftdi1-2", false},
    {7501, "How to install the LabJack library", nullptr, true},
    {7502, "About this driver", nullptr, true},
    {7503, "About this driver", nullptr, true},
    {7504, "About the OWL drivers", nullptr, true},
    {7505, "How to install the Phidgets library", nullptr, true},
    {7506, "About this driver", nullptr, true},
    {7507, "SDL 2 in Debian", "https://packages.debian.org/stable/libsdl2-2.0-0", false},
    {7508, "How to install the Ximea camera library", nullptr, true},
};

const DriverLink* LinkOf(int templateId) {
    for (const DriverLink& link : kLinks)
        if (link.templateId == templateId) return &link;
    return nullptr;
}

}  // namespace

CDLLWarningDlg::CDLLWarningDlg(int templateId, HWND parent)
    : FormDialog(ResourceString(kTitle), parent), m_templateId(templateId) {
    AddField(FormFieldKind::StaticText, kWarningText, ResourceString(templateId));
    const DriverLink* link = LinkOf(templateId);
    // A number outside the table still gives a working form, with an empty caption and a link left
    // without a target.
    AddField(FormFieldKind::Link, kLinkStatic, link ? link->caption : "");
    AddField(FormFieldKind::CheckBox, kDontShowBox, ResourceString(kDontShowBox));
    AddButton(IDOK, "OK");
    AddButton(IDCANCEL, "Cancel");
}

void CDLLWarningDlg::OnInitDialog() {
    m_link.SubclassDlgItem(kLinkStatic, *this);
    if (const DriverLink* link = LinkOf(m_templateId)) {
        // For 7501 the form itself shows string 7501, while the link's box shows string 7521.
        m_link.m_messageMode = link->messageMode;
        // In message mode the box shows the library's note: the warning's own text.
        m_link.m_link = link->messageMode ? ResourceString(m_templateId + 20) : CString(link->target);
    }
}

void CDLLWarningDlg::OnChanged(int id) {
    if (id == kLinkStatic) m_link.OnClicked();
}

int CDLLWarningDlg::DoModal() {
    OnInitDialog();
    if (RunForm() != IDOK) return IDCANCEL;
    // Reached only after OK, so Cancel leaves the member as it was. The constructor added this
    // field, which is why the lookup is dereferenced unchecked.
    m_dontShowAgain = Field(kDontShowBox)->checked ? 1 : 0;
    return IDOK;
}
