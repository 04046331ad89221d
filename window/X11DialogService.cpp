/*
 * Answers requests for message boxes, text, colours, files and progress with windows of our own or
 * an external chooser program. The modal calls fill a DialogForm, run a DrawnDialog on it and turn
 * the index of the pressed button into the caller's answer, 0 being the first button. File and
 * folder requests go through Choose, which returns an empty list when nothing was picked. In-out
 * arguments such as a path or colour are written only after a confirmed choice, so a cancel leaves
 * them as they were.
 */
#include "window/X11DialogService.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/Codepage.h"
#include "platform/Paths.h"
#include "window/CWnd.h"
#include "window/ChooserProgram.h"
#include "window/DrawnChooser.h"
#include "window/DrawnDialog.h"

namespace {

// The position in the list matters as much as the pair: MessageBox adds the form's buttons in this
// order and uses the pressed index to look up the answer here.
struct BoxButton {
    const char* name;
    int answer;
};

// The mask drops the icon and default-button bits, so MB_YESNO | MB_ICONQUESTION still finds its
// case. A type without a case gets a lone OK.
std::vector<BoxButton> BoxButtons(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
        case MB_ABORTRETRYIGNORE: return {{"Abort", IDABORT}, {"Retry", IDRETRY}, {"Ignore", IDIGNORE}};
        case MB_YESNOCANCEL: return {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};
        case MB_YESNO: return {{"Yes", IDYES}, {"No", IDNO}};
        case MB_RETRYCANCEL: return {{"Retry", IDRETRY}, {"Cancel", IDCANCEL}};
        case MB_CANCELTRYCONTINUE: return {{"Cancel", IDCANCEL}, {"Try Again", IDTRYAGAIN}, {"Continue", IDCONTINUE}};
        default: return {{"OK", IDOK}};
    }
}

const char* IconHeading(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONINFORMATION: return "Information";
        case MB_ICONQUESTION: return "Question";
        case MB_ICONWARNING: return "Warning";
        case MB_ICONERROR: return "Error";
        default: return nullptr;
    }
}

// Accepts 0 to 255 with blanks around it. The value is meaningful only on true: "256" leaves 256
// behind and returns false.
bool ParseByte(const CString& text, int& value) {
    CString trimmed = text;
    trimmed.Trim();
    // At most three digits keep the sum at 999 or less, so the int cannot overflow.
    if (trimmed.IsEmpty() || trimmed.GetLength() > 3) return false;
    value = 0;
    for (int i = 0; i < trimmed.GetLength(); ++i) {
        if (trimmed[i] < '0' || trimmed[i] > '9') return false;
        value = value * 10 + (trimmed[i] - '0');
    }
    return value <= 255;
}

// Takes six hex digits of either case, with or without a leading '#'. On a bad digit rgb already
// holds the digits before it: "12G456" leaves 0x12 and returns false.
bool ParseHexColour(const CString& text, Gdiplus::ARGB& rgb) {
    CString trimmed = text;
    trimmed.Trim();
    trimmed.TrimLeft('#');
    if (trimmed.GetLength() != 6) return false;
    rgb = 0;
    for (int i = 0; i < 6; ++i) {
        const char c = trimmed[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        rgb = rgb << 4 | Gdiplus::ARGB(digit);
    }
    return true;
}

// The mask lets callers shift a colour without cutting it down: 0xFF3366CC >> 8 is 0xFF3366, whose
// low byte 0x66 gives "102".
CString FormatByte(unsigned value) {
    CString text;
    text.Format("%u", value & 0xFF);
    return text;
}

// Cancel and Escape only raise a flag and leave the window open; the running work learns of it
// through IsCancelled and decides itself when to stop.
class ProgressDialog : public DrawnDialog {
public:
    ProgressDialog(DialogForm& form, HWND owner) : DrawnDialog(form, owner) {}
    bool cancelled = false;

protected:
    void OnButton(int) override { cancelled = true; }
    bool OnDialogKey(UINT key) override {
        if (key == VK_ESCAPE) {
            cancelled = true;
            return true;
        }
        return DrawnDialog::OnDialogKey(key);
    }
};

class DrawnProgressForm : public IProgressForm {
public:
    DrawnProgressForm(HWND owner, const CString& title, const CString& text) {
        m_form.title = title;
        m_form.Add(FormFieldKind::StaticText, "text", text);
        m_form.buttons = {FormButton{"Cancel"}};
        m_dialog = std::make_unique<ProgressDialog>(m_form, owner);
        m_dialog->SetProgress(0.0);
        m_dialog->SetDefaultButton(-1);
        // The work behind it pumps the windows' messages through the bar: input elsewhere waits.
        m_dialog->OpenHoldingInput();
        DrawnDialog::PumpModal(0);
    }
    void SetText(const CString& text) override {
        m_form.fields[0].label = text;
        m_dialog->Refresh();
        DrawnDialog::PumpModal(0);
    }
    void SetProgress(int position, int range) override {
        // A range of 0 or less shows an empty bar instead of dividing by it; 25 of 200 gives
        // 0.125.
        m_dialog->SetProgress(range > 0 ? double(position) / double(range) : 0.0);
        DrawnDialog::PumpModal(0);
    }
    // Pumps before it reads the flag, so that a click still waiting in the queue counts in this
    // very answer. A closed window counts as cancelled too.
    bool IsCancelled() override {
        DrawnDialog::PumpModal(0);
        return m_dialog->cancelled || m_dialog->IsClosed();
    }

private:
    // Declared before the dialog, which is built on it, and so destroyed after it. The constructor
    // adds the text first, which is why SetText can use field 0.
    DialogForm m_form;
    std::unique_ptr<ProgressDialog> m_dialog;
};

}  // namespace

X11DialogService& GetX11DialogService() {
    static X11DialogService service;
    return service;
}

int X11DialogService::MessageBox(HWND owner, const CString& text, const CString& caption, UINT type) {
    DialogForm form;
    form.title = caption;
    if (const char* heading = IconHeading(type)) form.Add(FormFieldKind::Heading, "icon", heading);
    form.Add(FormFieldKind::StaticText, "text", text);
    const std::vector<BoxButton> buttons = BoxButtons(type);
    for (const BoxButton& button : buttons) form.buttons.push_back(FormButton{button.name});
    DrawnDialog box(form, owner);
    // The default button is held from bit 8 up: MB_DEFBUTTON2 is 0x100 and gives index 1. An index
    // past the last button, such as 2 with Yes and No, falls back to 0.
    const int defaultButton = int((type & MB_DEFMASK) >> 8);
    box.SetDefaultButton(defaultButton < int(buttons.size()) ? defaultButton : 0);
    const int pressed = box.RunModal();
    return pressed >= 0 && std::size_t(pressed) < buttons.size() ? buttons[std::size_t(pressed)].answer : DismissedMessageBoxAnswer(type);
}

bool X11DialogService::PromptText(HWND owner, const CString& title, const CString& prompt, CString& text) {
    DialogForm form;
    form.title = title;
    if (!prompt.IsEmpty()) form.Add(FormFieldKind::StaticText, "prompt", prompt);
    // The entry has to be the last field: the prompt before it is optional, so the result is read
    // from the back and not by a fixed index.
    form.Add(FormFieldKind::TextEntry, "text").text = text;
    form.buttons = {FormButton{"OK"}, FormButton{"Cancel"}};
    if (DrawnDialog(form, owner).RunModal() != 0) return false;
    text = form.fields.back().text;
    return true;
}

// Keeps three decimal entries (fields 0 to 2) and a hex entry (field 3) in step. The form's model
// callback gets the index of the edited field and rewrites only the other side, so the text being
// typed is not disturbed.
bool X11DialogService::ChooseColour(HWND owner, Gdiplus::ARGB& colour) {
    DialogForm form;
    form.title = "Colour";
    const char* channels[] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) form.Add(FormFieldKind::TextEntry, channels[i], channels[i]).text = FormatByte(colour >> (16 - 8 * i));
    CString hex;
    hex.Format("#%06X", unsigned(colour & 0xFFFFFF));
    form.Add(FormFieldKind::TextEntry, "Hex", "Hex").text = hex;
    form.buttons = {FormButton{"OK"}, FormButton{"Cancel"}};
    // Holds the colour without its alpha byte. The callback below captures it and the dialog by
    // reference, so both must live until RunModal returns.
    Gdiplus::ARGB chosen = colour & 0xFFFFFF;
    DrawnDialog dialog(form, owner);
    dialog.SetSwatch(chosen);
    form.model = [&](DialogForm& f, int changed) {
        bool valid = true;
        if (changed == 3) {
            valid = ParseHexColour(f.fields[3].text, chosen);
            if (valid)
                for (int i = 0; i < 3; ++i) f.fields[std::size_t(i)].text = FormatByte(chosen >> (16 - 8 * i));
        } else {
            Gdiplus::ARGB rgb = 0;
            for (int i = 0; i < 3; ++i) {
                int value = 0;
                valid = valid && ParseByte(f.fields[std::size_t(i)].text, value);
                // The entries 51, 102 and 204 build up 0x33, 0x3366 and 0x3366CC. After a failed
                // entry the sum is worthless, and it is dropped because valid is false.
                rgb = rgb << 8 | Gdiplus::ARGB(value);
            }
            if (valid) {
                chosen = rgb;
                f.fields[3].text.Format("#%06X", unsigned(chosen));
            }
        }
        f.buttons[0].enabled = valid;
        if (valid) dialog.SetSwatch(chosen);
    };
    if (dialog.RunModal() != 0) return false;
    // Puts the old alpha back: 0x80112233 with 0x3366CC chosen becomes 0x803366CC.
    colour = (colour & 0xFF000000) | chosen;
    return true;
}

// The first listed program found on PATH settles the matter: if it gives no answer, the result is
// empty and neither the next program nor the drawn chooser is tried.
std::vector<CString> X11DialogService::Choose(HWND owner, const ChooserRequest& request, const CString& defaultExtension) {
    for (const std::string& name : m_programs) {
        const std::string program = FindProgramOnPath(name.c_str());
        if (program.empty()) continue;
        std::optional<std::vector<CString>> answer = RunChooserProgram(program, ChooserArguments(program, request));
        return answer ? *answer : std::vector<CString>();
    }
    return DrawnChooser(request, defaultExtension, owner).Run();
}

bool X11DialogService::OpenFile(HWND owner, const CString& title, const CString& filter, const CString& initialPath,
                                bool multiple, std::vector<CString>& paths) {
    ChooserRequest request;
    request.title = title;
    request.filter = filter;
    request.initialPath = initialPath;
    request.multiple = multiple;
    std::vector<CString> chosen = Choose(owner, request, CString());
    if (chosen.empty()) return false;
    if (!multiple) chosen.resize(1);
    paths = chosen;
    return true;
}

bool X11DialogService::SaveFile(HWND owner, const CString& title, const CString& filter, const CString& defaultExtension,
                                CString& path) {
    ChooserRequest request;
    request.mode = ChooserRequest::Mode::Save;
    request.title = title;
    request.filter = filter;
    request.initialPath = path;
    std::vector<CString> chosen = Choose(owner, request, defaultExtension);
    if (chosen.empty()) return false;
    CString answer = chosen.front();
    const int slash = std::max(answer.ReverseFind('/'), answer.ReverseFind('\\'));
    // Looks for a dot after the last slash only, so one in a folder name does not count: with
    // "txt", "/a.b/song" becomes "/a.b/song.txt", while "song.bak" stays. Without a slash the
    // index is -1 and the search starts at 0.
    if (!defaultExtension.IsEmpty() && answer.Mid(slash + 1).Find('.') < 0) answer += "." + defaultExtension;
    path = answer;
    return true;
}

bool X11DialogService::ChooseFolder(HWND owner, const CString& title, CString& folder) {
    ChooserRequest request;
    request.mode = ChooserRequest::Mode::Folder;
    request.title = title;
    request.initialPath = folder;
    std::vector<CString> chosen = Choose(owner, request, CString());
    if (chosen.empty()) return false;
    folder = chosen.front();
    return true;
}

int X11DialogService::RunForm(HWND owner, DialogForm& form) { return DrawnDialog(form, owner).RunModal(); }

std::unique_ptr<IProgressForm> X11DialogService::OpenProgress(HWND owner, const CString& title, const CString& text) {
    return std::make_unique<DrawnProgressForm>(owner, title, text);
}

// Without a window on this thread or an earlier sink, the text goes to stderr and the default
// answer is returned at once, so nothing waits for a user.
int DialogMessageSink::OnMessageBox(const CString& text, const CString& caption, UINT type) {
    if (HasWindowOnThisThread()) return GetX11DialogService().MessageBox(nullptr, text, caption, type);
    if (m_previous) return m_previous->OnMessageBox(text, caption, type);
    std::fprintf(stderr, "%s: %s\n", qm::Cp1252ToUtf8(caption.View()).c_str(), qm::Cp1252ToUtf8(text.View()).c_str());
    return DefaultMessageBoxAnswer(type);
}

void DialogMessageSink::OnDebugOutput(const CString& text) {
    if (m_previous) m_previous->OnDebugOutput(text);
    else std::fputs(qm::Cp1252ToUtf8(text.View()).c_str(), stderr);
}

void InstallX11Dialogs() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        SetDialogService(&GetX11DialogService());
        // The sink the process had (null: the default one) answers everywhere else.
        IMessageSink* previous = SetMessageSink(nullptr);
        // Static, because the process keeps a pointer to it after this call. The earlier sink has
        // to be fetched first, as the constructor takes it.
        static DialogMessageSink sink(previous);
        SetMessageSink(&sink);
    });
}
