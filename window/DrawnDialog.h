#pragma once
// A dialog drawn by our own window layer: a top-level window showing a DialogForm (headings in
// the section header's style, texts, links, text entries, check boxes, choice fields) and its buttons in
// rows, optionally a list (the drawn file chooser's) and a colour swatch. Hidden fields and
// buttons take no room; a change of what is hidden lays the dialog out again. Keyboard and mouse: Tab and Shift+Tab move the
// focus, Space toggles or presses, Left and Right step a choice field, Enter presses the default
// button, Escape closes without a button; a click presses, toggles, steps or follows a link
// (Space too; the pointer over a link is the link cursor 5007). A button or field
// that the model disabled takes nothing. After every change the form's model runs, after a text
// entry loses the focus its left model, after a button that stays open is pressed its pressed
// model, and the window shows what they set.
//
// RunModal keeps the thread's other windows painting: it pumps the back end and the thread's
// queue, and drops mouse and key input meant for windows outside the dialog.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "window/CSectionHeader.h"
#include "window/CWnd.h"
#include "window/IDialogService.h"

class CEdit;
namespace Gdiplus {
class Font;
}

class DrawnDialog : public CWnd {
public:
    // The form is the caller's and outlives the dialog.
    DrawnDialog(DialogForm& form, HWND owner);
    ~DrawnDialog() override;

    // Opens the window (centred over the owner's window, else the screen); false when it cannot.
    bool Open();
    // Opens without a modal run, yet holds the input as a modal dialog does: while it lives, user
    // input goes to it alone, so no click elsewhere changes what the work it shows is reading.
    // The opened hook runs.
    bool OpenHoldingInput();
    // Opens, runs until closed and answers the button index, -1 closed without one (Escape,
    // the window manager's close, a window that went away).
    int RunModal();
    // Ends the run with that answer; the window is destroyed.
    void Close(int result);
    bool IsClosed() const { return m_closed; }
    int GetResult() const { return m_result; }

    // Pressed by Enter; -1 none.
    void SetDefaultButton(int button) { m_defaultButton = button; }
    void SetSwatch(std::optional<Gdiplus::ARGB> colour);
    // A bar below the fields filled to that share (0 to 1); none without one.
    void SetProgress(std::optional<double> share);
    // A list of rows below the fields; selection -1 none.
    void SetList(const std::vector<CString>& rows, int selection);
    int GetListSelection() const { return m_listSelection; }
    // Shows what the form holds now (texts, enabled flags), after a change from outside.
    void Refresh();

    // Where a button lies on the screen, for a test's pointer.
    RECT GetButtonScreenRect(int button) const;
    RECT GetListRowScreenRect(int row) const;
    // A field's control (its box, entry or choice); empty for a hidden one.
    RECT GetFieldScreenRect(int field) const;
    CEdit* GetEntry(int field) const;
    DialogForm& GetForm() { return m_form; }

    // Runs once each time a dialog has opened and shows (tests press its buttons from here).
    static void SetOpenedHook(std::function<void(DrawnDialog&)> hook);
    // True while the message belongs to an open modal dialog or is no user input.
    static bool PassesModalFilter(const MSG& msg);
    // Pumps the back end and the thread's queue once, through the modal filter; waits up to
    // timeoutMs for native events.
    static void PumpModal(int timeoutMs);
    // While one is held (a chooser program runs), no window of the thread takes user input.
    class InputBlock {
    public:
        InputBlock();
        ~InputBlock();
        InputBlock(const InputBlock&) = delete;
        InputBlock& operator=(const InputBlock&) = delete;
    };

protected:
    // A button was pressed (index); the default closes with it.
    virtual void OnButton(int button);
    // The user changed field i; the default runs the model.
    virtual void OnFieldChanged(int field);
    virtual void OnListSelected(int row) { (void)row; }
    virtual void OnListActivated(int row) { (void)row; }
    // Keys the dialog sees before the control with the focus; true when taken.
    virtual bool OnDialogKey(UINT key);

    DialogForm& Form() { return m_form; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void PostNcDestroy() override;

private:
    struct Row {
        RECT area{};
        RECT control{};
    };
    // Focus stops: fields, then the list, then buttons.
    enum class StopKind { Field, List, Button };
    struct Stop {
        StopKind kind;
        int index;
    };

    void Layout();
    // The entries placed and shown as the fields are; the layout first when what is hidden changed.
    void PlaceEntries();
    std::vector<bool> Visibility() const;
    std::vector<Stop> FocusStops() const;
    bool CanFocus(const Stop& stop) const;
    void MoveFocus(int direction);
    void FocusStop(const Stop& stop);
    void PressButton(int button);
    void ToggleField(int field);
    void StepChoice(int field, int step);
    void SelectListRow(int row, bool activate);
    void ReadEntries();
    void ApplyForm();
    int ListRowAt(POINT point) const;
    float TextHeight(const CString& text, float width, const Gdiplus::Font& font) const;

    DialogForm& m_form;
    HWND m_owner;
    std::vector<Row> m_rows;
    std::vector<RECT> m_buttons;
    std::vector<std::unique_ptr<CEdit>> m_entries;
    std::unique_ptr<Gdiplus::Font> m_font;
    std::unique_ptr<Gdiplus::Font> m_linkFont;
    CSectionHeader m_heading;
    std::vector<bool> m_laidOutVisibility;
    std::optional<Gdiplus::ARGB> m_swatch;
    std::optional<double> m_progress;
    RECT m_progressArea{};
    RECT m_swatchArea{};
    std::vector<CString> m_list;
    int m_listSelection = -1;
    int m_listTop = 0;
    RECT m_listArea{};
    int m_listVisibleRows = 12;
    int m_width = 440;
    int m_height = 0;
    bool m_hasList = false;
    Stop m_focus{StopKind::Button, -1};
    int m_defaultButton = 0;
    int m_result = -1;
    bool m_closed = false;
    bool m_open = false;
    bool m_applying = false;
};
