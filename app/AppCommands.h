#pragma once
// The editing application's own commands and its menu bar. The commands the schematic window and
// its context menus send keep their fixed numbers (the link commands 17013 to 17017, Focus Mode
// 17074, the toolbox insertions 18000 to 18198, the menus' 17201 to 17225); the application's own
// lie below them.
#include <vector>

#include "platform/mfc/CString.h"
#include "window/CMenu.h"

namespace app_commands {

constexpr UINT kNew = 1001;
constexpr UINT kOpen = 1002;
constexpr UINT kSave = 1003;
constexpr UINT kSaveAs = 1004;
constexpr UINT kRevert = 1005;
constexpr UINT kQuit = 1006;
// kRecentFirst + i opens the i-th recent file.
constexpr UINT kRecentFirst = 1050;
constexpr int kRecentCount = 8;
constexpr UINT kUndo = 1101;
constexpr UINT kRedo = 1102;
constexpr UINT kCut = 17211;
constexpr UINT kCopy = 17212;
constexpr UINT kPaste = 17201;
constexpr UINT kDelete = 17213;
constexpr UINT kSelectAll = 17202;
constexpr UINT kZoomIn = 1201;
constexpr UINT kZoomOut = 1202;
constexpr UINT kZoomReset = 17203;
constexpr UINT kGoUp = 1204;
constexpr UINT kFocusMode = 17074;
constexpr UINT kShowHelp = 1301;
constexpr UINT kAbout = 1302;
// The component menu's, on the one selected module.
constexpr UINT kCreateStandalone = 17034;
constexpr UINT kCreateVst = 17035;
constexpr UINT kSynchroniseCopies = 17217;
constexpr UINT kToolboxFirst = 18000;
constexpr UINT kToolboxLast = 18198;

// What the frame tells the menus about the moment they open.
struct MenuState {
    bool hasFile = false;
    bool modified = false;
    bool canGoUp = false;
    bool hasSelection = false;
    bool canUndo = false;
    bool canRedo = false;
    bool canPaste = false;
    // One selected module with a front panel.
    bool canFocus = false;
    bool helpShown = true;
    std::vector<CString> recentFiles;
};

// The menu bar's titles, in order.
const std::vector<CString>& MenuTitles();
// The menu under the title at that index, enabled for the state.
void BuildMenu(int index, const MenuState& state, CMenu& menu);

}  // namespace app_commands
