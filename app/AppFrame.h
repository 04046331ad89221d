#pragma once
// The editing application's top-level window: the menu bar, the navigator strip, the toolbox on
// the left, the schematic window (run mode 0) as the view, the help pane on the right
// and the status bar. It holds the open schematic, runs the file commands, passes the commands of
// the context menus on to the view's public operations, shows the help texts the view reports,
// and acts on the zoom, panel-size and full-screen notifications the engine sends its main window.
#include <memory>

#include "app/AppCommands.h"
#include "app/FramePanes.h"
#include "app/RecoveryFile.h"
#include "app/RecentFiles.h"
#include "editor/IEditorFrame.h"
#include "editor/dialogs/CTriggerLimitDlg.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "window/CWnd.h"

class CInstCustom;
class CSchematicWnd;
class DirectoryWatcherSet;
class SchematicDocument;
class ToolboxModel;

class AppFrame : public CWnd, public IEditorFrame {
public:
    static constexpr int kMenuBarHeight = 22;
    static constexpr int kStatusBarHeight = 22;
    static constexpr int kHelpPaneWidth = 220;
    static constexpr UINT_PTR kViewId = 100;
    static constexpr UINT_PTR kStatusId = 101;
    // Keeps the title and the processor load up to date.
    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr const char* kFileFilter = "Schematics (*.qms)|*.qms|All files|*||";
    static constexpr const char* kFileExtension = "qms";

    AppFrame();
    ~AppFrame() override;

    // The window on the screen with a new, empty schematic.
    bool Create(int x, int y, int width, int height);

    // --- Files. Every refusal is said in a message box; the schematic shown stays.
    bool NewSchematic();
    bool OpenFile(const CString& path);
    bool ChooseAndOpen();
    bool Save();
    bool SaveAs();
    bool SaveTo(const CString& path);
    bool Revert();
    // A modified schematic asks whether to save it first; false when the user keeps it open.
    bool ConfirmClose();
    // Asks as ConfirmClose, then saves the preferences and closes the window.
    bool Quit();
    bool HasQuit() const { return m_quit; }

    void RunCommand(UINT id);
    // Ctrl+V in the view: the components land at the pointer when it is over the view.
    void PasteAtPointer();
    app_commands::MenuState GetMenuState() const;
    // The menu of the menu bar's title index, run at the title.
    void OpenMenu(int index);
    // Menu bar pixels of a title.
    RECT GetMenuTitleRect(int index) const;

    // Said once in the status bar.
    void ShowStatusMessage(const CString& text);

    SchematicDocument& GetDocument() { return *m_document; }
    CSchematicWnd& GetView() { return *m_view; }
    HelpPane& GetHelpPane() { return m_help; }
    StatusBarPane& GetStatusBar() { return m_status; }
    NavStripPane& GetNavStrip() { return m_nav; }
    RECT GetToolboxRoom() const { return m_toolboxRoom; }
    // The toolbox pane in the room (its right edge line aside); null before the window exists.
    ToolboxModel* GetToolbox() { return m_toolbox.get(); }
    bool IsFullScreen() const { return m_fullScreen; }

    // --- Focus Mode: the one selected module's front panel alone in the window, which keeps the
    // panel's size; Esc or a close request returns to editing with the window as it was.
    bool EnterFocusMode();
    void LeaveFocusMode();
    bool IsInFocusMode() const { return m_focus.module != nullptr; }
    // The focused module; null outside focus mode.
    CInstCustom* GetFocusedModule() const { return m_focus.module; }
    RecentFiles& GetRecentFiles() { return m_recent; }
    RecoveryFile& GetRecoveryFile() { return m_recovery; }

    // --- IEditorFrame
    void OnHelpTexts(const HelpTextsRecord& record) override;

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnDestroy() override;
    void OnSize(UINT type, int width, int height) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd() override { return FALSE; }
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // Shows the document in the view in place of the one shown; the old one is released.
    void Show(std::unique_ptr<SchematicDocument> document);
    void DetachView();
    void Layout();
    void RefreshTitle();
    void SetZoomFactor(float factor);
    void ToggleFullScreen();
    // The window's client area made the panel's size and the view scrolled to the panel.
    void FitFocusPanel();
    void ShowGeneralHelp();
    bool KeyCommand(UINT key);

    std::unique_ptr<SchematicDocument> m_document;
    // Shift+Ctrl+Alt+T in the view; declared first, so it outlives the view.
    TriggerLimitDialog m_triggerLimitDialog;
    // The view's recovery save; declared before the view, so it outlives it.
    RecoveryFile m_recovery{[this] { return m_document.get(); }};
    std::unique_ptr<CSchematicWnd> m_view;
    // The module folders' watchers outlive the toolbox that reads their reports.
    std::unique_ptr<DirectoryWatcherSet> m_watchers;
    std::unique_ptr<ToolboxModel> m_toolbox;
    NavStripPane m_nav;
    HelpPane m_help;
    StatusBarPane m_status;
    RecentFiles m_recent;
    RECT m_toolboxRoom{};
    bool m_helpShown = true;
    bool m_fullScreen = false;
    RECT m_placementBeforeFullScreen{};
    struct FocusState {
        CInstCustom* module = nullptr;
        RECT placement{};
        Gdiplus::PointF offset;
        // What the module showed when its front panel was brought for the time of focus mode.
        enum class Before { FrontPanel, PropertiesPanel, Minimized } before = Before::FrontPanel;
    };
    FocusState m_focus;
    // The module shows again what it showed before focus mode.
    static void RestorePanel(const FocusState& focus);
    bool m_quit = false;
    CString m_shownTitle;
};
