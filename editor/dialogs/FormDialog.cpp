/*
 * Maps a dialog's control ids onto a form that knows its fields and buttons by name and reports
 * events by index. Each id is stored as decimal text by IdName and read back with atoi, both for
 * events and for the closing button. Subclasses add controls first, load them through the Exchange
 * methods, run the form, then save with the same methods. Looking up an id the form lacks gives
 * null, and the exchanges then do nothing.
 */
#include "editor/dialogs/FormDialog.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

FormDialog::FormDialog(const CString& title, HWND parent) : m_parent(parent) {
    m_form.title = title;
    // The three callbacks capture this, so the object must stay at its address while the form can
    // call them. Each turns an index into the control's name and then its id, so a field named
    // "1005" arrives as OnChanged(1005).
    m_form.model = [this](DialogForm& form, int field) { OnChanged(std::atoi(form.fields[std::size_t(field)].name.GetString())); };
    m_form.left = [this](DialogForm& form, int field) { OnLeft(std::atoi(form.fields[std::size_t(field)].name.GetString())); };
    m_form.pressed = [this](DialogForm& form, int button) { OnPressed(std::atoi(form.buttons[std::size_t(button)].name.GetString())); };
}

FormDialog::~FormDialog() = default;

CString FormDialog::IdName(int id) { return FormatString("%d", id); }

int FormDialog::RunForm() {
    const int button = GetDialogService().RunForm(m_parent, m_form);
    // An index outside the buttons means no button closed the form.
    if (button < 0 || std::size_t(button) >= m_form.buttons.size()) return IDCANCEL;
    return std::atoi(m_form.buttons[std::size_t(button)].name.GetString());
}

FormField* FormDialog::Field(int id) { return m_form.FindField(IdName(id)); }

FormButton* FormDialog::Button(int id) {
    const int index = m_form.FindButton(IdName(id));
    return index < 0 ? nullptr : &m_form.buttons[std::size_t(index)];
}

FormField& FormDialog::AddField(FormFieldKind kind, int id, const CString& label) { return m_form.Add(kind, IdName(id), label); }

FormButton& FormDialog::AddButton(int id, const CString& label, bool staysOpen) {
    FormButton button;
    button.name = IdName(id);
    button.label = label;
    button.staysOpen = staysOpen;
    m_form.buttons.push_back(button);
    // The reference points into a vector, so a later AddButton may invalidate it; set the button
    // up before adding another.
    return m_form.buttons.back();
}

void FormDialog::EnableControl(int id, bool enabled) {
    if (FormField* field = Field(id)) field->enabled = enabled;
    if (FormButton* button = Button(id)) button->enabled = enabled;
}

void FormDialog::ShowControl(int id, bool visible) {
    if (FormField* field = Field(id)) field->visible = visible;
    if (FormButton* button = Button(id)) button->visible = visible;
}

void FormDialog::ExchangeCheck(CDataExchange& dx, int id, bool& value) {
    FormField* field = Field(id);
    if (!field) return;
    // The state starts from the box so that a save has something to read; only a load writes it
    // back.
    int state = field->checked ? 1 : 0;
    DDX_CheckBool(&dx, state, value);
    if (!dx.m_bSaveAndValidate) field->checked = state == 1;
}

void FormDialog::ExchangeText(CDataExchange& dx, int id, CString& value) {
    FormField* field = Field(id);
    if (!field) return;
    if (dx.m_bSaveAndValidate) value = field->text;
    else field->text = value;
}

void FormDialog::ExchangeNumber(CDataExchange& dx, int id, std::int32_t& value) {
    FormField* field = Field(id);
    if (!field) return;
    if (!dx.m_bSaveAndValidate) {
        field->text = FormatString("%d", int(value));
        return;
    }
    // strtol sets errno only on failure, so an old ERANGE must be cleared first.
    errno = 0;
    const long number = std::strtol(field->text.GetString(), nullptr, 10);
    // ERANGE catches overflow where long has 32 bits, the INT bounds where it has 64: "3000000000"
    // gives 0 either way, while "12ab" gives 12.
    value = errno == ERANGE || number > INT_MAX || number < INT_MIN ? 0 : std::int32_t(number);
}

void FormDialog::ExchangeSelection(CDataExchange& dx, int id, std::int32_t& value) {
    FormField* field = Field(id);
    if (!field) return;
    if (dx.m_bSaveAndValidate) {
        if (field->selection >= 0) value = field->selection;
        return;
    }
    // With three items, value 2 selects the last one, while 3 or -1 selects none and empties the
    // text.
    field->selection = value >= 0 && std::size_t(value) < field->items.size() ? int(value) : -1;
    field->text = field->selection >= 0 ? field->items[std::size_t(field->selection)] : CString();
}
