/*
 * Runs the top-level window: it creates the panes, view and toolbox, swaps schematics and turns
 * input into commands. Menu choices and command messages meet in RunCommand, as do the shortcut
 * keys apart from full screen, Esc and pasting at the pointer. A schematic reaches the screen
 * through Show, which detaches the view from the old engine before attaching it to the new one.
 * Layout, painting and input handling all read m_focus and m_fullScreen, so the methods that
 * change these set them before they move the window.
 */
#include "app/AppFrame.h"

#include <algorithm>
#include <cmath>

#include "app/ComponentClipboard.h"
#include "app/FrameDrawing.h"
#include "app/SchematicDocument.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/DirectoryWatcherSet.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/HelpTextsRecord.h"
#include "editor/toolbox/ToolboxModel.h"
#include "core/MainWindowNotifications.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "platform/RunMode.h"
#include "platform/win32/MessageSink.h"
#include "plugin/PluginHeader.h"
#include "window/IDialogService.h"
#include "window/KeyState.h"
#include "window/WindowBackend.h"

using namespace app_commands;
using namespace frame_drawing;

namespace {

// One width for all titles lets OnLButtonDown find the title by a plain division instead of
// measuring text.
constexpr int kMenuTitleWidth = 56;
constexpr UINT kRefreshMs = 200;
// The shares of the client area the toolbox room and the strip take at most.
constexpr int kToolboxShare = 5;
constexpr int kNavigatorShare = 6;

constexpr const char* kGeneralHelpTitle = "Quillmere";
constexpr const char* kGeneralHelpBody =
    "Point at a component, a connector or a link to read about it here.\n\n"
    "Drag a component to move it, drag from an output to an input to link them, drag on empty "
    "space to select. Right-click for the menus of components, links and the schematic. "
    "The mouse wheel zooms; + and - too. Double-click a module to go inside, Backspace goes up.";

// The function keys have consecutive virtual key codes, so this is F11.
constexpr UINT kFullScreenKey = VK_F1 + 10;

// The high bit tells whether the key is held; the mask drops the low bit, which carries the toggle
// state.
bool IsDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

AppFrame::AppFrame() = default;

// The window is destroyed here rather than left to the base class, because OnDestroy uses the
// panes, the view and the document, which must still exist. DetachView runs again for the case
// where there was no window to destroy.
AppFrame::~AppFrame() {
    if (m_hWnd) DestroyWindow();
    DetachView();
    m_toolbox.reset();
    m_watchers.reset();
}

// CreateEx runs OnCreate before it returns, so the panes, the view and an empty schematic already
// exist when the window is shown. A -1 from OnCreate makes the creation fail, and this returns
// false.
bool AppFrame::Create(int x, int y, int width, int height) {
    m_recent.Load();
    if (!CreateEx(0, "Quillmere", "Quillmere", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN, x, y, width, height,
                  nullptr))
        return false;
    ShowWindow(SW_SHOW);
    return true;
}

// Builds the children in order of dependence: the toolbox needs the watchers, and Show needs the
// view, the navigator strip and the status bar. The sizes of 10 by 10 are placeholders until
// Layout places the windows. Returning -1 gives up the whole window.
int AppFrame::OnCreate(LPCREATESTRUCT createStruct) {
    if (CWnd::OnCreate(createStruct) == -1) return -1;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    if (!m_nav.CreateEx(0, nullptr, "Navigator", child, 0, 0, 10, 10, m_hWnd) ||
        !m_help.CreateEx(0, nullptr, "Help", child, 0, 0, 10, 10, m_hWnd) ||
        !m_status.CreateEx(0, nullptr, "Status", child, 0, 0, 10, 10, m_hWnd, kStatusId))
        return -1;
    m_view = std::make_unique<CSchematicWnd>();
    m_view->CreateChild(m_hWnd, 10, 10);
    if (!m_view->HasWindow()) return -1;
    m_view->SetMainWindow(this);
    m_view->SetEditorFrame(this);
    m_view->GetKeys().SetTriggerLimitDialog(&m_triggerLimitDialog);
    m_view->GetRecoverySave().SetHandler(&m_recovery);
    // Files changed in the module folders are read again at the toolbox's next filtering.
    m_watchers = std::make_unique<DirectoryWatcherSet>();
    m_watchers->Folders() = ToolboxModel::DefaultModuleFolders();
    m_watchers->RestartAll();
    m_toolbox = std::make_unique<ToolboxModel>(m_watchers.get());
    m_toolbox->LoadCatalogue(m_watchers->Folders());
    // After the catalogue: the recent list names its items.
    m_toolbox->ReadRecentItems();
    m_view->SetToolboxModel(m_toolbox.get());
    if (!m_toolbox->Create(m_hWnd, RECT{0, 0, 10, 10})) return -1;
    m_toolbox->ApplyFilter(true);
    Show(SchematicDocument::MakeNew());
    ShowGeneralHelp();
    SetTimer(kRefreshTimer, kRefreshMs);
    return 0;
}

void AppFrame::OnDestroy() {
    // The flag is the process's: it must not outlive the window that set it.
    if (IsInFocusMode()) FocusModeFlag = false;
    m_focus = FocusState{};
    DetachView();
    CWnd::OnDestroy();
}

// Cuts the links between the view, the panes and the engine in both directions. The engine's
// pointer to its window is cleared only if it still names this view. Repeated calls are expected,
// from Show, OnDestroy and the destructor, and the null checks cover the times before a view or
// document exists.
void AppFrame::DetachView() {
    m_nav.GetStrip().Attach(nullptr);
    m_status.GetLogic().Attach(nullptr);
    if (m_document) {
        CSynth& synth = m_document->GetSynth();
        if (synth.Window().GetSchematicWindow() == m_view.get()) synth.Window().SetSchematicWindow(nullptr);
    }
    if (m_view) m_view->AttachSynth(nullptr);
}

// Takes ownership of the document, which must not be null, and makes its top module the one shown.
// Focus mode ends first, because m_focus points at a module of the old document and restoring its
// panel needs that module alive.
void AppFrame::Show(std::unique_ptr<SchematicDocument> document) {
    LeaveFocusMode();
    DetachView();
    // The old engine goes only once the view no longer shows it.
    std::unique_ptr<SchematicDocument> old = std::move(m_document);
    m_document = std::move(document);
    // By now m_document holds the new schematic, so the recovery callback, which reads that
    // member, cannot hand out the one being destroyed.
    old.reset();
    CSynth& synth = m_document->GetSynth();
    CInstCustom& top = m_document->GetTopModule();
    // A zoom of zero or less counts as not set and takes the preferred default; a positive zoom is
    // kept.
    if (top.GetZoom() <= 0) top.SetZoom(GetPreferences().m_defaultZoom);
    m_view->AttachSynth(&synth);
    synth.Window().SetSchematicWindow(m_view.get());
    m_view->GetModifier().EnterModule(InstHandle(&top));
    m_nav.GetStrip().Attach(&m_view->GetModifier());
    m_status.GetLogic().Attach(&m_view->GetModifier());
    m_view->refreshPending = true;
    m_view->RedrawNow();
    RefreshTitle();
}

// --- Files

bool AppFrame::NewSchematic() {
    if (!ConfirmClose()) return false;
    Show(SchematicDocument::MakeNew());
    return true;
}

// Reads the whole file into a new document before touching the one shown, so a failed read changes
// nothing on screen. It does not ask about unsaved changes: ChooseAndOpen and RunCommand call
// ConfirmClose before coming here.
bool AppFrame::OpenFile(const CString& path) {
    CString error;
    std::unique_ptr<SchematicDocument> document = SchematicDocument::Open(path, error);
    if (!document) {
        AfxMessageBox(error.GetString(), MB_OK | MB_ICONWARNING);
        // Only a file that no longer exists leaves the recent list; one that is there but could
        // not be read keeps its place.
        if (!FileExists(path)) {
            m_recent.Remove(path);
            m_recent.Save();
        }
        return false;
    }
    Show(std::move(document));
    m_recent.Add(path);
    m_recent.Save();
    return true;
}

// The question about unsaved changes comes before the file dialog. Answering No there discards
// nothing yet, since the document is replaced only when OpenFile succeeds, so cancelling the
// dialog keeps the edits.
bool AppFrame::ChooseAndOpen() {
    if (!ConfirmClose()) return false;
    std::vector<CString> paths;
    if (!GetDialogService().OpenFile(m_hWnd, "Open Schematic", kFileFilter, m_document->GetPath(), false, paths) || paths.empty())
        return false;
    return OpenFile(paths.front());
}

// A schematic without a path has never had a file, so saving it has to ask for a name.
bool AppFrame::Save() { return m_document->GetPath().IsEmpty() ? SaveAs() : SaveTo(m_document->GetPath()); }

bool AppFrame::SaveAs() {
    CString path = m_document->GetPath();
    if (!GetDialogService().SaveFile(m_hWnd, "Save Schematic As", kFileFilter, kFileExtension, path) || path.IsEmpty()) return false;
    return SaveTo(path);
}

// The common end of Save and SaveAs. The recent list and the title change only after the write has
// succeeded; false also tells ConfirmClose to stop the close.
bool AppFrame::SaveTo(const CString& path) {
    CString error;
    if (!m_document->Save(path, error)) {
        AfxMessageBox(error.GetString(), MB_OK | MB_ICONWARNING);
        return false;
    }
    m_recent.Add(path);
    m_recent.Save();
    RefreshTitle();
    return true;
}

// Reads the file again into a second document and swaps it in through Show, so an unreadable file
// leaves the edited schematic open. An unmodified schematic is read again without a question, and
// one without a path returns false.
bool AppFrame::Revert() {
    if (m_document->GetPath().IsEmpty()) return false;
    const CString question =
        FormatString("Discard the changes to %s and read it again from its file?", m_document->GetPath().GetString());
    if (m_document->IsModified() && AfxMessageBox(question.GetString(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
    CString error;
    std::unique_ptr<SchematicDocument> document = SchematicDocument::Open(m_document->GetPath(), error);
    if (!document) {
        AfxMessageBox(error.GetString(), MB_OK | MB_ICONWARNING);
        return false;
    }
    Show(std::move(document));
    return true;
}

bool AppFrame::ConfirmClose() {
    if (!m_document || !m_document->IsModified()) return true;
    const CString name = m_document->GetPath().IsEmpty() ? CString("Untitled") : m_document->GetPath();
    const CString question = FormatString("The schematic %s has changed. Save it before closing it?", name.GetString());
    switch (AfxMessageBox(question.GetString(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        // The result of the save decides: a cancelled Save As or a failed write returns false, so
        // the caller does not go on to drop the unsaved schematic.
        case IDYES: return Save();
        case IDNO: return true;
        default: return false;
    }
}

// The question comes first, so a cancelled quit leaves focus mode and the window as they are.
// Focus mode must end before the placement is read, otherwise the size of the panel's window would
// be stored as the normal one.
bool AppFrame::Quit() {
    if (!ConfirmClose()) return false;
    LeaveFocusMode();
    CPreferences& preferences = GetPreferences();
    // In full screen the current rectangle is the whole screen, so the one remembered by
    // ToggleFullScreen is stored instead.
    RECT placement = m_fullScreen ? m_placementBeforeFullScreen : GetPlacement();
    preferences.m_windowPlacement.length = sizeof(WINDOWPLACEMENT);
    preferences.m_windowPlacement.showCmd = SW_SHOW;
    preferences.m_windowPlacement.rcNormalPosition = placement;
    preferences.Save();
    m_recent.Save();
    // Set before the window goes, so HasQuit already answers true while the destruction runs.
    m_quit = true;
    DestroyWindow();
    return true;
}

// --- Commands

MenuState AppFrame::GetMenuState() const {
    MenuState state;
    state.hasFile = !m_document->GetPath().IsEmpty();
    state.modified = m_document->IsModified();
    CSchematicModifier& modifier = m_view->GetModifier();
    const CInstCustom* shown = modifier.GetShownModule();
    // Going up needs a shown module that is not the document's top one and that has a parent to go
    // to.
    state.canGoUp = shown && shown != &m_document->GetTopModule() && shown->GetParent();
    state.hasSelection = !modifier.GetSelection().empty();
    state.canUndo = m_view->GetRecording().CanUndo();
    state.canRedo = m_view->GetRecording().CanRedo();
    state.canPaste = component_clipboard::CanPaste();
    const std::vector<InstHandle>& selection = modifier.GetSelection();
    // The same three tests as in EnterFocusMode; keep them alike, or the menu would offer an entry
    // that the command then refuses.
    state.canFocus = selection.size() == 1 && selection.front().IsEnterableModule() && selection.front().HasFrontPanelGui();
    state.helpShown = m_helpShown;
    state.recentFiles = m_recent.GetPaths();
    return state;
}

// Runs a command by its id, whether it came from the menu bar, a key or a command message. Keys
// and messages do not pass through the greying of the menus, so a command that needs a condition
// has to test it here or in the method it calls.
void AppFrame::RunCommand(UINT id) {
    // Ids 1050 to 1057 become list positions 0 to 7. An id past the end of a shorter list does
    // nothing.
    if (id >= kRecentFirst && id < kRecentFirst + UINT(kRecentCount)) {
        const std::size_t index = id - kRecentFirst;
        if (index < m_recent.GetPaths().size() && ConfirmClose()) OpenFile(CString(m_recent.GetPaths()[index]));
        return;
    }
    CSchematicModifier& modifier = m_view->GetModifier();
    switch (id) {
        case kNew: NewSchematic(); break;
        case kOpen: ChooseAndOpen(); break;
        case kSave: Save(); break;
        case kSaveAs: SaveAs(); break;
        case kRevert: Revert(); break;
        case kQuit: Quit(); break;
        case kDelete: m_view->DeleteSelection(); break;
        case kUndo: m_view->GetRecording().UndoLast(); break;
        case kCut: ShowStatusMessage(component_clipboard::CutSelection(*m_view)); break;
        case kCopy: ShowStatusMessage(component_clipboard::CopySelection(*m_view)); break;
        case kPaste: ShowStatusMessage(component_clipboard::Paste(*m_view, std::nullopt)); break;
        case kRedo: m_view->GetRecording().RedoLast(); break;
        case kSelectAll: {
            // SelectEnclosed is given a rectangle in zoomed pixels, so the schematic's fixed
            // extent is scaled first; at zoom 2 it covers twice the extent each way.
            const float extent = CSchematicModifier::kSchematicExtent * modifier.GetZoom();
            modifier.SelectEnclosed(Gdiplus::RectF(0, 0, extent, extent), false);
            m_view->RedrawNow();
            break;
        }
        case kZoomIn: m_view->ZoomInByKey(); break;
        case kZoomOut: m_view->ZoomOutByKey(); break;
        case kZoomReset: m_view->ResetViewByKey(); break;
        case kGoUp:
            // Backspace sends this command whatever the menu would show, so the condition is
            // tested again here.
            if (GetMenuState().canGoUp) m_view->GoUpOneModule();
            break;
        case kShowHelp:
            m_helpShown = !m_helpShown;
            Layout();
            break;
        case kAbout:
            AfxMessageBox("Quillmere: a graphical modular programming environment.", MB_OK | MB_ICONINFORMATION);
            break;
        case kCreateVst:
        case kCreateStandalone: {
            const std::vector<InstHandle>& selection = modifier.GetSelection();
            // Exporting works on exactly one module that can be entered; with any other selection
            // the command does nothing.
            if (selection.size() != 1 || !selection.front().IsEnterableModule()) break;
            if (id == kCreateVst) selection.front().RunExportVst();
            else selection.front().RunExportExecutable();
            break;
        }
        case kSynchroniseCopies: m_view->StartSyncMode(); break;
        case kFocusMode: EnterFocusMode(); break;
        default:
            if (id >= kToolboxFirst && id <= kToolboxLast) {
                // The schematic menu's two toolbox lists: the first from 18000, the second from 18100.
                const bool second = id >= kToolboxFirst + 100;
                // The position within its list is what remains of the id: 18005 is item 5 of list
                // 0, and 18103 is item 3 of list 1.
                if (m_toolbox) m_toolbox->InsertMenuItem(second ? 1 : 0, id - kToolboxFirst - (second ? 100 : 0));
            } else if (id >= 17200 && id < 17300) {
                // Ids from 17200 to 17299 without a case above get this message; other unknown ids
                // are ignored silently.
                ShowStatusMessage("This command is not available yet.");
            }
            break;
    }
    // Brings the title up to date at once instead of at the next timer tick, up to 200 ms later.
    RefreshTitle();
}

// Takes the pointer from the screen into the view's client area, then into the schematic, and last
// removes the zoom: a schematic position of 300 at zoom 1.5 becomes 200. If the pointer is outside
// the view or cannot be read, the position stays empty, which is what the menu's Paste passes too.
void AppFrame::PasteAtPointer() {
    POINT pointer{};
    RECT client{};
    std::optional<Gdiplus::PointF> at;
    m_view->GetClientRect(&client);
    if (GetCursorPos(&pointer)) {
        m_view->ScreenToClient(&pointer);
        if (pointer.x >= client.left && pointer.x < client.right && pointer.y >= client.top && pointer.y < client.bottom) {
            CSchematicModifier& modifier = m_view->GetModifier();
            const Gdiplus::PointF schematic = modifier.WindowToSchematic(Gdiplus::PointF(float(pointer.x), float(pointer.y)));
            at = Gdiplus::PointF(schematic.X / modifier.GetZoom(), schematic.Y / modifier.GetZoom());
        }
    }
    ShowStatusMessage(component_clipboard::Paste(*m_view, at));
    RefreshTitle();
}

BOOL AppFrame::OnCommand(WPARAM wParam, LPARAM) {
    // The low word of wParam holds the command id; the high word tells where the command came from
    // and must be cut off.
    RunCommand(UINT(LOWORD(wParam)));
    return TRUE;
}

// Title 2, for instance, covers x from 112 up to but not including 168.
RECT AppFrame::GetMenuTitleRect(int index) const { return RECT{index * kMenuTitleWidth, 0, (index + 1) * kMenuTitleWidth, kMenuBarHeight}; }

void AppFrame::OpenMenu(int index) {
    CMenu menu;
    BuildMenu(index, GetMenuState(), menu);
    const RECT title = GetMenuTitleRect(index);
    POINT at{title.left, title.bottom};
    ClientToScreen(&at);
    // With TPM_RETURNCMD the chosen id comes back as the result instead of as a command message,
    // so it is run here once. Zero means the menu was closed without a choice.
    const UINT_PTR chosen = menu.TrackPopupMenu(TPM_RETURNCMD, at.x, at.y, this);
    if (chosen) RunCommand(UINT(chosen));
}

void AppFrame::OnLButtonDown(UINT, POINT point) {
    if (point.y >= kMenuBarHeight || m_fullScreen || IsInFocusMode()) return;
    // A click at x = 120 gives 120 / 56 = 2, the View menu. Four titles end at x = 224, and clicks
    // to the right of that are ignored.
    const int index = point.x / kMenuTitleWidth;
    if (index < int(MenuTitles().size())) OpenMenu(index);
}

// Handles the keys that work whichever child has the focus, and returns whether the key was used
// up. F1 and the full-screen key are tested before Ctrl, so they work with or without it; the rest
// need Ctrl.
bool AppFrame::KeyCommand(UINT key) {
    const bool ctrl = IsDown(VK_CONTROL);
    const bool shift = IsDown(VK_SHIFT);
    if (key == VK_F1) return RunCommand(kShowHelp), true;
    if (key == kFullScreenKey) return ToggleFullScreen(), true;
    if (!ctrl) return false;
    switch (key) {
        case 'N': RunCommand(kNew); return true;
        case 'O': RunCommand(kOpen); return true;
        case 'S': RunCommand(shift ? kSaveAs : kSave); return true;
        case 'Q': RunCommand(kQuit); return true;
        default: return false;
    }
}

// Sees key presses before the focused window does, and the order of the tests matters. Focus mode
// returns early, so none of the editing shortcuts below can act on the schematic behind the panel.
// Then come the keys that count only in the view, and after them the general ones. TRUE means the
// message goes no further.
BOOL AppFrame::PreTranslateMessage(MSG* msg) {
    // In focus mode the panel has the keys; only Esc (back to editing) and full screen are the frame's.
    if (IsInFocusMode() && msg->message == WM_KEYDOWN) {
        // Esc counts only when the frame or the view itself has the key, so another window inside
        // the panel, such as a text field, still gets its own Esc.
        if (msg->wParam == VK_ESCAPE && (msg->hwnd == m_hWnd || msg->hwnd == m_view->m_hWnd)) return LeaveFocusMode(), TRUE;
        if (msg->wParam == kFullScreenKey) return ToggleFullScreen(), TRUE;
        return CWnd::PreTranslateMessage(msg);
    }
    // The schematic's undo, redo and clipboard keys; a text editor shown in the view keeps its own.
    if (msg->message == WM_KEYDOWN && m_view && msg->hwnd == m_view->m_hWnd && IsDown(VK_CONTROL)) {
        // With Shift or Alt also held, X, C and V are not clipboard keys and go on towards the
        // view; Z and Y do not make this distinction.
        const bool ctrlOnly = !IsDown(VK_SHIFT) && !IsDown(VK_MENU);
        switch (msg->wParam) {
            case 'Z': RunCommand(kUndo); return TRUE;
            case 'Y': RunCommand(kRedo); return TRUE;
            case 'X': if (ctrlOnly) return RunCommand(kCut), TRUE; break;
            case 'C': if (ctrlOnly) return RunCommand(kCopy), TRUE; break;
            case 'V': if (ctrlOnly) return PasteAtPointer(), TRUE; break;
            default: break;
        }
    }
    if (msg->message == WM_KEYDOWN && KeyCommand(UINT(msg->wParam))) return TRUE;
    // The menu's shortcut for Go Up; only in the view, so Backspace still edits text elsewhere.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_BACK && m_view && msg->hwnd == m_view->m_hWnd &&
        !IsDown(VK_CONTROL) && !IsDown(VK_MENU)) {
        // The key is used up even at the top module, where the command does nothing.
        RunCommand(kGoUp);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

// WM_CLOSE never reaches the base class: the window is destroyed only from Quit, after the user
// has agreed.
LRESULT AppFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        // A close request in focus mode (the window's own, or a focus-mode component's) ends it.
        if (IsInFocusMode()) LeaveFocusMode();
        else Quit();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// --- Notifications

void AppFrame::OnHelpTexts(const HelpTextsRecord& record) {
    // An empty record leaves the last text standing, so the pane does not go blank when there is
    // nothing to describe.
    if (record.title.IsEmpty() && record.body.IsEmpty()) return;
    m_help.SetTexts(record.title, record.body);
}

// Called once, from OnCreate; the text stays until the first record that is not empty.
void AppFrame::ShowGeneralHelp() { m_help.SetTexts(kGeneralHelpTitle, kGeneralHelpBody); }

BOOL AppFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (result) *result = 0;
    // For two of the notifications lParam is cast to a record and read, so null is refused for all
    // of them before the switch.
    if (!lParam) return FALSE;
    switch (wParam) {
        case kHelpTextsNotification: OnHelpTexts(*reinterpret_cast<const HelpTextsRecord*>(lParam)); return TRUE;
        case kZoomOrPanelSizeNotification: {
            const auto& record = *reinterpret_cast<const MainWindowNotification*>(lParam);
            // A flag of zero carries a new zoom; any other value reports a changed panel size. In
            // focus mode both end in FitFocusPanel, because the window has to follow the panel.
            if (record.flag == 0) {
                SetZoomFactor(record.zoom);
                if (IsInFocusMode()) FitFocusPanel();
            } else if (IsInFocusMode()) {
                FitFocusPanel();
            } else {
                m_view->GetModifier().RefreshNavStrip(false);
                m_view->refreshPending = true;
                m_view->RedrawNow();
            }
            return TRUE;
        }
        case kFullScreenNotification: ToggleFullScreen(); return TRUE;
        default: return FALSE;
    }
}

void AppFrame::SetZoomFactor(float factor) {
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    if (!(factor > 0)) return;
    CSchematicModifier& modifier = m_view->GetModifier();
    // The factor multiplies the default zoom, which counts as at least 1: a factor of 2 gives 3
    // with a default of 1.5, but 2 with a default of 0.8. The scroll offset is passed back
    // unchanged.
    modifier.ZoomTo(std::max(1.0f, GetPreferences().m_defaultZoom) * factor, modifier.GetScrollOffset());
    m_status.GetLogic().SetZoom(modifier.GetZoom());
    m_view->refreshPending = true;
    m_view->RedrawNow();
}

// The flag changes before MoveWindow, because the resize can run Layout through OnSize and Layout
// reads the flag. The later call to Layout covers a move that leaves the size as it was, since the
// panes still have to appear or vanish.
void AppFrame::ToggleFullScreen() {
    if (!m_fullScreen) {
        m_placementBeforeFullScreen = GetPlacement();
        m_fullScreen = true;
        const SIZE screen = GetWindowBackend().ScreenSize();
        MoveWindow(0, 0, screen.cx, screen.cy);
    } else {
        m_fullScreen = false;
        const RECT& r = m_placementBeforeFullScreen;
        MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    Layout();
    // Back from full screen the window takes the panel's size again.
    if (IsInFocusMode() && !m_fullScreen) FitFocusPanel();
}

// --- Focus Mode

bool AppFrame::EnterFocusMode() {
    if (IsInFocusMode()) return true;
    CSchematicModifier& modifier = m_view->GetModifier();
    const std::vector<InstHandle> selection = modifier.GetSelection();
    if (selection.size() != 1 || !selection.front().IsEnterableModule() || !selection.front().HasFrontPanelGui()) {
        ShowStatusMessage("Focus Mode shows the front panel of one selected module: select a module with a front panel.");
        return false;
    }
    const InstHandle module = selection.front();
    // Full screen ends before the placement is taken, so that the rectangle remembered for the way
    // back is that of the normal window.
    if (m_fullScreen) ToggleFullScreen();
    FocusState focus;
    focus.placement = GetPlacement();
    focus.offset = modifier.GetScrollOffset();
    auto* custom = static_cast<CInstCustom*>(module.Get());
    if (!custom->GetDisplayedPanel() || custom->IsShowingProperties()) {
        // Remembers which panel was replaced, since RestorePanel undoes each case with a different
        // toggle.
        focus.before = custom->IsShowingProperties() ? FocusState::Before::PropertiesPanel : FocusState::Before::Minimized;
        // Brings the front panel back, from its properties panel as from a minimised module.
        custom->ToggleMinimized();
    }
    const Gdiplus::RectF panel = FrontPanelRect(*custom);
    // Must be set before the size check, because RestorePanel reaches the module through this
    // field when the check fails.
    focus.module = custom;
    if (!(panel.Width > 0 && panel.Height > 0)) {
        RestorePanel(focus);
        ShowStatusMessage("The module's front panel has no size to show.");
        return false;
    }
    m_focus = focus;
    modifier.ClearSelection(false);
    FocusModeFlag = true;
    FitFocusPanel();
    m_view->SetFocus();
    return true;
}

void AppFrame::LeaveFocusMode() {
    if (!IsInFocusMode()) return;
    // The state is copied and cleared before anything is moved, so that Layout and the
    // notifications raised along the way already see normal editing and bring the panes back.
    const FocusState focus = m_focus;
    m_focus = FocusState{};
    FocusModeFlag = false;
    const InstHandle module(focus.module);
    RestorePanel(focus);
    // Cleared directly instead of through ToggleFullScreen, which would restore the rectangle from
    // before full screen, and in focus mode that is the panel-sized window. The placement saved on
    // entry is used below.
    m_fullScreen = false;
    CSchematicModifier& modifier = m_view->GetModifier();
    // Only the scroll offset goes back; a zoom changed during focus mode is kept.
    modifier.ZoomTo(modifier.GetZoom(), focus.offset);
    const RECT& r = focus.placement;
    MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    Layout();
    // Entering focus mode cleared the selection; with the module selected again, the same command
    // can start the mode once more.
    modifier.SetSelection({module});
    m_view->refreshPending = true;
    m_view->RedrawNow();
}

void AppFrame::RestorePanel(const FocusState& focus) {
    switch (focus.before) {
        case FocusState::Before::PropertiesPanel: focus.module->ToggleProperties(); break;
        case FocusState::Before::Minimized: focus.module->ToggleMinimized(); break;
        case FocusState::Before::FrontPanel: break;
    }
}

// Scrolls the panel's corner to the view's origin and, unless full screen is on, gives the window
// the panel's size. It runs on entry and again after changes of zoom or panel size. Without a
// focused module it does nothing.
void AppFrame::FitFocusPanel() {
    CInstCustom* module = m_focus.module;
    if (!module) return;
    CSchematicModifier& modifier = m_view->GetModifier();
    const float zoom = modifier.GetZoom();
    const Gdiplus::RectF panel = FrontPanelRect(*module);
    // The offset is in zoomed pixels: a module at x = 100 with its panel 10 further in gives (100
    // + 10) * 1.5 = 165 at zoom 1.5.
    modifier.ZoomTo(zoom, Gdiplus::PointF((float(module->GetX()) + panel.X) * zoom, (float(module->GetY()) + panel.Y) * zoom));
    if (!m_fullScreen) {
        RECT outer{};
        RECT client{};
        GetWindowRect(&outer);
        CWnd::GetClientRect(&client);
        // Rounds the panel up and adds the frame around the client area. A panel 201 wide at zoom
        // 1.5 needs 302; with an outer width of 416 and a client width of 400, the window becomes
        // 318 wide.
        const int width = int(std::ceil(panel.Width * zoom)) + (outer.right - outer.left) - client.right;
        const int height = int(std::ceil(panel.Height * zoom)) + (outer.bottom - outer.top) - client.bottom;
        const RECT at = GetPlacement();
        MoveWindow(at.left, at.top, std::max(1, width), std::max(1, height));
    }
    Layout();
    m_view->refreshPending = true;
    m_view->RedrawNow();
}

// --- Layout and painting

void AppFrame::OnSize(UINT, int, int) { Layout(); }

// Gives each child its rectangle from the client size, the preferences and the two modes; a pane
// that is switched off gets size zero and is hidden. Size messages can arrive during creation,
// before there is a view, hence the early return.
void AppFrame::Layout() {
    if (!m_view) return;
    RECT client;
    CWnd::GetClientRect(&client);
    const int width = client.right;
    const int height = client.bottom;
    const CPreferences& preferences = GetPreferences();
    const bool panes = !m_fullScreen && !IsInFocusMode();
    const int top = panes ? kMenuBarHeight : 0;
    const int navHeight = panes && preferences.m_showNavigator ? std::min(preferences.m_navigatorSize, height / kNavigatorShare) : 0;
    const int statusHeight = panes ? kStatusBarHeight : 0;
    const int toolboxWidth = panes && preferences.m_showToolbox ? std::min(preferences.m_toolboxSize, width / kToolboxShare) : 0;
    // The preferred width yields to a fifth of the window: at 1000 pixels the help pane gets 200
    // instead of 220. With the toolbox under the same limit, the view keeps at least three fifths.
    const int helpWidth = panes && m_helpShown ? std::min(kHelpPaneWidth, width / kToolboxShare) : 0;
    const int middleTop = top + navHeight;
    // In a very low window the middle row still keeps one pixel, so no child gets a negative
    // height.
    const int middleBottom = std::max(middleTop + 1, height - statusHeight);
    m_nav.ShowWindow(navHeight > 0 ? SW_SHOW : SW_HIDE);
    if (navHeight > 0) m_nav.MoveWindow(0, top, width, navHeight);
    m_status.ShowWindow(statusHeight > 0 ? SW_SHOW : SW_HIDE);
    if (statusHeight > 0) m_status.MoveWindow(0, height - statusHeight, width, statusHeight);
    m_help.ShowWindow(helpWidth > 0 ? SW_SHOW : SW_HIDE);
    if (helpWidth > 0) m_help.MoveWindow(width - helpWidth, middleTop, helpWidth, middleBottom - middleTop);
    m_toolboxRoom = RECT{0, middleTop, toolboxWidth, middleBottom};
    if (m_toolbox && m_toolbox->m_hWnd) {
        // The room's last column is its edge line.
        m_toolbox->ShowWindow(toolboxWidth > 1 ? SW_SHOW : SW_HIDE);
        if (toolboxWidth > 1) m_toolbox->MoveWindow(0, middleTop, toolboxWidth - 1, middleBottom - middleTop);
    }
    m_view->MoveWindow(toolboxWidth, middleTop, std::max(1, width - toolboxWidth - helpWidth), middleBottom - middleTop);
    // The frame does not erase its background, so the menu bar and the toolbox room have to be
    // painted again after a change.
    Invalidate();
}

// Paints only what belongs to the frame itself, the menu bar and the toolbox room; the children
// draw themselves, and WS_CLIPCHILDREN keeps these fills off them.
void AppFrame::OnPaint() {
    CPaintDC dc(this);
    Gdiplus::Graphics* g = dc.GetGraphics();
    if (!g) return;
    RECT client;
    CWnd::GetClientRect(&client);
    if (!m_fullScreen && !IsInFocusMode()) {
        Fill(*g, RECT{0, 0, client.right, kMenuBarHeight}, kBarBackground);
        const std::vector<CString>& titles = MenuTitles();
        for (int i = 0; i < int(titles.size()); ++i)
            DrawText(*g, titles[std::size_t(i)], GetMenuTitleRect(i), kText, false, false, Gdiplus::StringAlignmentCenter);
    }
    // Behind the toolbox pane; seen only while it is not there.
    Fill(*g, m_toolboxRoom, kPaneBackground);
    // With the toolbox hidden the room has no width, and the test keeps an edge line from being
    // drawn one pixel left of the window.
    if (m_toolboxRoom.right > m_toolboxRoom.left)
        Fill(*g, RECT{m_toolboxRoom.right - 1, m_toolboxRoom.top, m_toolboxRoom.right, m_toolboxRoom.bottom}, kEdge);
}

void AppFrame::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return CWnd::OnTimer(id);
    // Edits made directly in the view do not pass through RunCommand, so the timer picks up their
    // effect on the title.
    RefreshTitle();
}

void AppFrame::RefreshTitle() {
    if (!m_document) return;
    const CString title = m_document->GetTitle();
    // The timer calls this several times a second, so the window text is set only when it differs
    // from the last one shown.
    if (title == m_shownTitle) return;
    m_shownTitle = title;
    SetWindowText(title.GetString());
}

void AppFrame::ShowStatusMessage(const CString& text) { m_status.SetMessage(text); }
