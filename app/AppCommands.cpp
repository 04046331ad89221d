/*
 * Supplies the titles of the menu bar and fills the popup that belongs to one of them. The index
 * ties the two functions together: a title's position in the list is its case number in the
 * switch, so a title added or moved needs the same change in BuildMenu. Nothing is kept between
 * calls; greying and the check mark come from the state passed in.
 */
#include "app/AppCommands.h"

namespace app_commands {

namespace {

UINT Enabled(bool on) { return on ? MF_STRING : MF_STRING | MF_GRAYED; }

}  // namespace

const std::vector<CString>& MenuTitles() {
    static const std::vector<CString> titles{"File", "Edit", "View", "Help"};
    return titles;
}

// An index without a case still creates the popup but leaves it empty.
void BuildMenu(int index, const MenuState& state, CMenu& menu) {
    menu.CreatePopupMenu();
    switch (index) {
        case 0: {
            menu.AppendMenu(MF_STRING, kNew, "New\tCtrl+N");
            menu.AppendMenu(MF_STRING, kOpen, "Open...\tCtrl+O");
            menu.AppendMenu(MF_STRING, kSave, "Save\tCtrl+S");
            menu.AppendMenu(MF_STRING, kSaveAs, "Save As...\tCtrl+Shift+S");
            menu.AppendMenu(Enabled(state.hasFile && state.modified), kRevert, "Revert");
            CMenu& recent = menu.AppendPopup("Recent Files", Enabled(!state.recentFiles.empty()));
            // The cap keeps the ids inside the range that RunCommand recognises as recent files:
            // with eight entries they run from 1050 to 1057, and the third file gets 1052. Files
            // beyond the eighth are not listed.
            for (int i = 0; i < int(state.recentFiles.size()) && i < kRecentCount; ++i)
                recent.AppendMenu(MF_STRING, kRecentFirst + UINT(i), state.recentFiles[std::size_t(i)]);
            menu.AppendMenu(MF_SEPARATOR);
            menu.AppendMenu(MF_STRING, kQuit, "Quit\tCtrl+Q");
            break;
        }
        case 1:
            menu.AppendMenu(Enabled(state.canUndo), kUndo, "Undo\tCtrl+Z");
            menu.AppendMenu(Enabled(state.canRedo), kRedo, "Redo\tCtrl+Y");
            menu.AppendMenu(MF_SEPARATOR);
            menu.AppendMenu(Enabled(state.hasSelection), kCut, "Cut\tCtrl+X");
            menu.AppendMenu(Enabled(state.hasSelection), kCopy, "Copy\tCtrl+C");
            menu.AppendMenu(Enabled(state.canPaste), kPaste, "Paste\tCtrl+V");
            menu.AppendMenu(Enabled(state.hasSelection), kDelete, "Delete\tDel");
            menu.AppendMenu(MF_STRING, kSelectAll, "Select All\tCtrl+A");
            break;
        case 2:
            menu.AppendMenu(MF_STRING, kZoomIn, "Zoom In\t+");
            menu.AppendMenu(MF_STRING, kZoomOut, "Zoom Out\t-");
            menu.AppendMenu(MF_STRING, kZoomReset, "Default Zoom");
            menu.AppendMenu(MF_SEPARATOR);
            menu.AppendMenu(Enabled(state.canGoUp), kGoUp, "Go Up One Module\tBackspace");
            menu.AppendMenu(Enabled(state.canFocus), kFocusMode, "Focus Mode");
            break;
        case 3:
            menu.AppendMenu(state.helpShown ? MF_STRING | MF_CHECKED : MF_STRING, kShowHelp, "Help Pane\tF1");
            menu.AppendMenu(MF_STRING, kAbout, "About Quillmere");
            break;
        default: break;
    }
}

}  // namespace app_commands
