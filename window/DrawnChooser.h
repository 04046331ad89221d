#pragma once
// Our own file and folder chooser, for a desktop without zenity and kdialog: the current folder,
// a list of its sub-folders (and ".." above them) and of its files that match the chosen filter,
// and for saving a typed name. Enter or a double click enters a folder or chooses a file;
// Backspace in the list goes up; the first button chooses (a selected folder is entered when
// files are chosen). A folder that cannot be listed shows empty.
#include "window/ChooserProgram.h"
#include "window/DrawnDialog.h"

class DrawnChooser : public DrawnDialog {
public:
    DrawnChooser(const ChooserRequest& request, const CString& defaultExtension, HWND owner);

    // The chosen paths (system form); empty for Cancel.
    std::vector<CString> Run();
    const std::string& GetFolder() const { return m_folder; }

protected:
    void OnButton(int button) override;
    void OnFieldChanged(int field) override;
    void OnListSelected(int row) override;
    void OnListActivated(int row) override;
    bool OnDialogKey(UINT key) override;

private:
    struct Entry {
        std::string name;
        bool folder = false;
    };
    void Enter(const std::string& folder);
    void Choose(const std::string& nativePath);

    DialogForm m_chooserForm;
    ChooserRequest m_request;
    CString m_extension;
    std::vector<std::pair<CString, std::vector<CString>>> m_filters;
    std::string m_folder;
    std::vector<Entry> m_entries;
    int m_folderField = 0;
    int m_typeField = -1;
    int m_nameField = -1;
    std::vector<CString> m_chosen;
};
