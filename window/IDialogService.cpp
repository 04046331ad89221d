/*
 * Looks up a form's fields and buttons by name and holds the dialog service of the process,
 * falling back to the headless one while none is installed.
 */
#include "window/IDialogService.h"

#include <atomic>

#include "platform/win32/MessageSink.h"
#include "window/HeadlessDialogService.h"

namespace {
std::atomic<IDialogService*> g_service{nullptr};
}

IProgressForm::~IProgressForm() = default;
IDialogService::~IDialogService() = default;

// The reference points into the fields vector, so it is good only until the next field is added.
FormField& DialogForm::Add(FormFieldKind kind, const CString& name, const CString& label) {
    FormField field;
    field.kind = kind;
    field.name = name;
    field.label = label;
    fields.push_back(std::move(field));
    return fields.back();
}

FormField* DialogForm::FindField(const CString& name) {
    for (auto& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

int DialogForm::FindButton(const CString& name) const {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].name == name) return int(i);
    return -1;
}

int DismissedMessageBoxAnswer(UINT type) {
    // The mask strips the icon and default-button bits, so MB_YESNO with an icon still answers
    // IDNO.
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL:
        case MB_CANCELTRYCONTINUE: return IDCANCEL;
        case MB_YESNO: return IDNO;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        default: return IDOK;
    }
}

IDialogService* SetDialogService(IDialogService* service) {
    // The default is stored as null, so it is also answered as null later.
    if (service == &GetHeadlessDialogService()) service = nullptr;
    return g_service.exchange(service);
}

IDialogService& GetDialogService() {
    IDialogService* service = g_service.load();
    return service ? *service : GetHeadlessDialogService();
}
