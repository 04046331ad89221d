/*
 * Lists one folder at a time in a DrawnDialog and turns the user's pick into a path. The
 * constructor builds the form and calls Enter, which fills m_entries and hands the same rows to
 * the base's list, so a row number serves both. Events from list, keys and fields either call
 * Enter again or end in Choose, which stores the path and closes with result 0, the one result for
 * which Run keeps it. The m_entries of this class holds folder contents and is not the base's
 * vector of text entries.
 */
#include "window/DrawnChooser.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/Codepage.h"
#include "platform/Paths.h"
#include "window/CEdit.h"

namespace {

// Expects a folder that ends in '/', so the search starts before that slash: "/a/b/" gives "/a/",
// while "/a/" and "/" both give "/".
std::string Parent(const std::string& folder) {
    if (folder.size() <= 1) return "/";
    const std::size_t slash = folder.rfind('/', folder.size() - 2);
    return slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash + 1);
}

// Works on a copy, which is what lets OnFieldChanged pass m_folder itself to Enter.
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

// The base receives m_chooserForm before that member is constructed, so its constructor may do no
// more than keep the reference; the form is filled in below.
DrawnChooser::DrawnChooser(const ChooserRequest& request, const CString& defaultExtension, HWND owner)
    : DrawnDialog(m_chooserForm, owner), m_request(request), m_extension(defaultExtension),
      m_filters(SplitFileFilter(request.filter)) {
    using Mode = ChooserRequest::Mode;
    m_chooserForm.title = request.title;
    m_folderField = 0;
    m_chooserForm.Add(FormFieldKind::StaticText, "folder");
    std::string start = qm::ToNativePath(request.initialPath);
    std::string name;
    // A path that is no existing folder is split at its last slash: "/tmp/plan.txt" gives the
    // folder "/tmp/" and the name "plan.txt". Without a slash it is all name, and the home folder
    // is used.
    if (!start.empty() && !qm::FolderExists(request.initialPath)) {
        const std::size_t slash = start.rfind('/');
        name = slash == std::string::npos ? start : start.substr(slash + 1);
        start = slash == std::string::npos ? std::string() : start.substr(0, slash + 1);
    }
    // The name comes first, so that the focus starts where a save is typed.
    if (request.mode == Mode::Save) {
        m_nameField = int(m_chooserForm.fields.size());
        m_chooserForm.Add(FormFieldKind::TextEntry, "name", "Name").text = qm::FromNativePath(name);
    }
    if (request.mode != Mode::Folder && m_filters.size() > 1) {
        m_typeField = int(m_chooserForm.fields.size());
        FormField& type = m_chooserForm.Add(FormFieldKind::ComboBox, "type", "Files of type");
        for (const auto& filter : m_filters) type.items.push_back(filter.first);
        type.selection = 0;
        type.text = type.items[0];
    }
    m_chooserForm.buttons = {FormButton{request.mode == Mode::Save ? "Save" : request.mode == Mode::Folder ? "Choose" : "Open"},
                             FormButton{"Cancel"}};
    std::error_code error;
    if (start.empty() || !std::filesystem::is_directory(start, error)) start = qm::HomeFolder();
    // This call sets error afresh, so only its own failure, not that of the is_directory test,
    // leads to "/".
    const std::filesystem::path canonical =
        std::filesystem::weakly_canonical(std::filesystem::path(start.empty() ? std::string(1, '/') : start), error);
    Enter(error || canonical.empty() ? std::string("/") : canonical.string());
}

// The rows must reach SetList in the order of m_entries, because the list reports back nothing but
// row numbers. If the folder cannot be read, the loop ends and at most ".." is left.
void DrawnChooser::Enter(const std::string& folder) {
    m_folder = WithSlash(folder);
    m_entries.clear();
    std::vector<Entry> folders, files;
    std::error_code error;
    const std::vector<CString>* patterns = nullptr;
    // Without a type field the filter at index 0 applies; without filters patterns stays null and
    // every file matches.
    if (m_request.mode != ChooserRequest::Mode::Folder && !m_filters.empty()) {
        const int chosen = m_typeField >= 0 ? std::max(0, m_chooserForm.fields[std::size_t(m_typeField)].selection) : 0;
        patterns = &m_filters[std::size_t(chosen)].second;
    }
    for (std::filesystem::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code kind;
        if (it->is_directory(kind)) {
            folders.push_back({name, true});
            continue;
        }
        if (m_request.mode == ChooserRequest::Mode::Folder) continue;
        bool matches = !patterns;
        for (std::size_t i = 0; patterns && i < patterns->size() && !matches; ++i) {
            const std::string pattern = qm::Cp1252ToUtf8((*patterns)[i].View());
            // For fnmatch "*.*" demands a dot and would miss a file such as "Makefile", so it is
            // taken to mean all files.
            matches = pattern == "*.*" || ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
        }
        if (matches) files.push_back({name, false});
    }
    const auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    if (m_folder != "/") m_entries.push_back({"..", true});
    m_entries.insert(m_entries.end(), folders.begin(), folders.end());
    m_entries.insert(m_entries.end(), files.begin(), files.end());

    std::vector<CString> rows;
    for (const Entry& entry : m_entries) rows.push_back(qm::FromNativePath(entry.folder ? entry.name + "/" : entry.name));
    m_chooserForm.fields[std::size_t(m_folderField)].text = qm::FromNativePath(m_folder);
    SetList(rows, rows.empty() ? -1 : 0);
    Refresh();
}

// "/tmp/" is returned as "/tmp", but "/" stays whole. m_chosen must be set before Close, which
// ends the modal loop.
void DrawnChooser::Choose(const std::string& nativePath) {
    std::string path = nativePath;
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    m_chosen = {qm::FromNativePath(path)};
    Close(0);
}

std::vector<CString> DrawnChooser::Run() {
    m_chosen.clear();
    if (RunModal() != 0) m_chosen.clear();
    return m_chosen;
}

void DrawnChooser::OnListSelected(int row) {
    if (m_nameField < 0 || row < 0 || std::size_t(row) >= m_entries.size() || m_entries[std::size_t(row)].folder) return;
    m_chooserForm.fields[std::size_t(m_nameField)].text = qm::FromNativePath(m_entries[std::size_t(row)].name);
    Refresh();
}

void DrawnChooser::OnListActivated(int row) {
    if (row < 0 || std::size_t(row) >= m_entries.size()) return;
    // A copy, because Enter clears and refills m_entries.
    const Entry entry = m_entries[std::size_t(row)];
    if (entry.name == "..") {
        Enter(Parent(m_folder));
    } else if (entry.folder) {
        Enter(m_folder + entry.name);
    } else if (m_nameField >= 0) {
        // A save goes through the first button, so a picked name is treated like a typed one.
        OnListSelected(row);
        OnButton(0);
    } else {
        Choose(m_folder + entry.name);
    }
}

bool DrawnChooser::OnDialogKey(UINT key) {
    if (key == VK_BACK && GetListSelection() >= -1) {
        // While the name entry has the focus, Backspace must reach it to erase a character.
        CEdit* name = GetEntry(m_nameField);
        if (!name || CWnd::GetFocus() != name->m_hWnd) {
            Enter(Parent(m_folder));
            return true;
        }
    }
    return DrawnDialog::OnDialogKey(key);
}

void DrawnChooser::OnFieldChanged(int field) {
    DrawnDialog::OnFieldChanged(field);
    if (field == m_typeField) Enter(m_folder);
}

void DrawnChooser::OnButton(int button) {
    if (button != 0) {
        DrawnDialog::OnButton(button);
        return;
    }
    const int row = GetListSelection();
    const Entry* selected = row >= 0 && std::size_t(row) < m_entries.size() ? &m_entries[std::size_t(row)] : nullptr;
    switch (m_request.mode) {
        case ChooserRequest::Mode::Folder:
            // With ".." or nothing selected, the current folder itself is the answer.
            Choose(selected && selected->name != ".." ? m_folder + selected->name : m_folder);
            return;
        case ChooserRequest::Mode::Open:
            if (!selected) return;
            if (selected->name == "..") Enter(Parent(m_folder));
            else if (selected->folder) Enter(m_folder + selected->name);
            else Choose(m_folder + selected->name);
            return;
        case ChooserRequest::Mode::Save: {
            CString name = m_chooserForm.fields[std::size_t(m_nameField)].text;
            name.Trim();
            if (name.IsEmpty()) return;
            // Added only to a name without a dot: with "txt", "plan" becomes "plan.txt" and
            // "plan.v2" stays.
            if (name.Find('.') < 0 && !m_extension.IsEmpty()) name += "." + m_extension;
            const std::string native = qm::ToNativePath(name);
            Choose(native.front() == '/' ? native : m_folder + native);
            return;
        }
    }
}
