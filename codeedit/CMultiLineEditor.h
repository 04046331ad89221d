#pragma once
// The embedded code editor as far as its owner sees it: the text with its line flags and first
// visible line, colouring through the owner's parser, drawing into the schematic without a window,
// and the edit cycle in a child window of the schematic window (focus gained, edits, focus lost)
// that reports to the owner. The editor is the text kit's editing view over its own buffer; its
// window paints it and hands it the keys. Without a window it paints through the text kit's view, each line in
// the colour spans of the last colouring. The buffer holds the text and the line flags; a state
// is a snapshot of it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codeedit/CMultiLineStateData.h"
#include "platform/texteditor/CCrystalEditView.h"
#include "platform/texteditor/CCrystalTextBuffer.h"
#include "platform/texteditor/ColourSpan.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CInst;
class CWnd;
class CMultiLineEditorWnd;
class IEmbeddedEditor;
class ISchematicWindow;

namespace Gdiplus {
class Graphics;
}

class CMultiLineEditor : public CCrystalEditView {
public:
    // The flag bit of a line where the colouring stopped.
    static constexpr std::int32_t kErrorLineFlag = 1;

    explicit CMultiLineEditor(IEmbeddedEditor* owner);
    // A window still open closes without telling the owner: the owner is going away.
    ~CMultiLineEditor() override;
    CMultiLineEditor(const CMultiLineEditor&) = delete;
    CMultiLineEditor& operator=(const CMultiLineEditor&) = delete;

    // The buffer's text, its lines' flags and the first visible line.
    void SaveState(CMultiLineStateData& state) const;
    // The state's text, only its flags (lines past the text have none) and its first visible line.
    void RestoreState(const CMultiLineStateData& state);
    // Colours the text through the owner's parser; without one the last line lists stay.
    void Reparse();
    // One colour list per line from the last colouring; lines beyond them are drawn plain.
    const std::vector<ColourSpanList>& GetColouredLines() const { return m_lines; }

    // The whole buffer replaced, its flags and undo record gone, the caret at the start; no edit.
    void SetText(const CString& text);
    // The whole buffer, lines joined by CR LF.
    CString GetText() const;
    // The line's whole flag word; lines past the text ignore it.
    void SetLineFlag(std::int32_t line, std::int32_t flags);
    void ClearLineFlag(std::int32_t line) { SetLineFlag(line, 0); }
    // These bits off every line.
    void ClearLineFlags(std::int32_t flags) { m_buffer.ClearLineFlagAll(LineFlags(flags)); }
    // A snapshot of the editor now (SaveState).
    CMultiLineStateData GetState() const;

    // Without a window: paints the text into a pixel rectangle (rounded to whole pixels) in
    // "Courier New" of height 2 x zoom + 0.5 truncated, the margin shown when the rectangle is wider
    // than 40 x zoom and higher than 2 x zoom, and remembers whether lines lie below it.
    void DrawInto(Gdiplus::Graphics* graphics, const Gdiplus::RectF& pixels, float zoom);
    // With a window: whether its first visible line plus the lines that fit fall short of the line
    // count; without: whether the last DrawInto left lines below.
    bool HasLinesBelow();
    // Whole lines the window shows; 0 without a window.
    int GetVisibleLineCount();

    CCrystalTextBuffer* LocateTextBuffer() override { return &m_buffer; }
    // The lines whose flags are not zero.
    void CollectLineFlags(std::map<std::int32_t, std::int32_t>& flags) const;

    // Edits through the kit's view: the state takes the buffer's text and flags and the owner is
    // told; a forward delete, a paste, a cut, an undo and a redo also redraw from the first
    // visible line down, margin included.
    void OnEditOperation(int action, const std::string& text) override;
    bool Paste(std::string_view text) override;
    bool Cut(std::string& text) override;
    bool Undo() override;
    bool Redo() override;
    // The line in its spans from the advancing origin; a line without a list is drawn plain.
    void DrawLine(CDC& dc, POINT& origin, const RECT& clip, int line, COLORREF background, int textColour) override;
    // The grey marks at the right edge of the box it drew into: a downward triangle at the bottom
    // when lines lie below, an upward one at the top when the first visible line is not the first.
    void DrawScrollMarks(Gdiplus::Graphics* graphics, const Gdiplus::RectF& pixels, float zoom) const;
    std::int32_t GetFirstVisibleLine() const { return GetTopLine(); }

    // The window: a hidden child of the schematic window at pixels (its client coordinates), in
    // "Courier New" at the owner's font size; false without a window of the window layer to put it in.
    bool Create(ISchematicWindow* parent, const Gdiplus::Rect& pixels, int controlId);
    bool HasWindow() const;
    const Gdiplus::Rect& GetWindowRect() const { return m_windowRect; }
    // The window while there is one, else null.
    CWnd* GetWindow() const;
    // The window's creation: "Courier New" at the owner's font size + 0.5, truncated; the margin
    // only when (whole font size) x 20 is less than the client width and the whole font size less
    // than its height. 0.
    int OnCreate();
    // The window's client area while there is a window.
    RECT GetClientRect() const override;
    void InvalidateRect(const RECT& rect) override;
    void Show(bool show);
    bool IsVisible() const;
    // The window takes the focus; the start state of the edit is saved as it gains it.
    void SetFocus();
    bool HasFocus() const { return m_focus; }
    // Closes the window without an edit end; answers whether a window was destroyed.
    int Destroy();
    // A left button press inside the window, in window pixels: where the caret goes.
    void LeftButtonDown(const Gdiplus::Point& pixel);

    // The edit starts over a component's text box (module grid units; at the module's zoom less its
    // scroll offset, rounded to pixels): the window (control id 3) loads the state, is shown and
    // takes the focus, and a click (module grid units) at positive coordinates places the caret.
    // False when no window could be made.
    bool OpenOver(ISchematicWindow* parent, const Gdiplus::RectF& box, float zoom, const Gdiplus::PointF& scroll,
                  const CMultiLineStateData& state, const Gdiplus::PointF& click);
    static constexpr int kControlId = 3;

    // The owner's end of an edit: the window hidden, the schematic window told (notification 99001
    // with copies of both states, when there is a window), the window destroyed; answers Destroy's.
    int FinishEdit(CInst& owner, ISchematicWindow* window, const CMultiLineStateData& start,
                   const CMultiLineStateData& now);

    // One edit command: the whole text replaced, then the owner is told (with a window, one undo
    // group).
    void ReplaceText(const CString& text);
    // The edit ends: the owner gets the start state and the state now; 0 when no edit was under way.
    int KillFocus();

    // Find, replace and go to line through the dialog service, owned by the window; "one of its
    // modal dialogs is open" holds for the whole call, so the focus the dialog takes ends no edit.
    // Find next searches again for the last text sought, the same way (the find dialog when there
    // is none); the replace dialog searches down.
    void OnEditFind();
    void OnEditFindNext();
    void OnEditReplace();
    void OnEditGoTo();
    bool IsModalDialogOpen() const { return m_modalDialogOpen; }

    // From the window.
    void OnWindowFocusGained();
    void OnWindowFocusLost();
    void OnWindowDestroyed();

private:
    // The window after one of its dialogs, the focus back in it; null when it went meanwhile.
    CWnd* BackFromDialog();
    // After an edit through the kit: the owner is told.
    void TakeBufferEdit(bool invalidate);

    IEmbeddedEditor* m_owner;
    CCrystalTextBuffer m_buffer;
    // Inside a paste, cut, undo or redo, which tells the owner once itself.
    bool m_inClipboardEdit = false;
    bool m_modalDialogOpen = false;
    CString m_findText;
    CString m_replaceText;
    bool m_matchCase = false;
    bool m_searchUp = false;
    CMultiLineStateData m_startState;
    std::vector<ColourSpanList> m_lines;
    bool m_linesBelow = false;
    bool m_focus = false;
    Gdiplus::Rect m_windowRect;
    std::unique_ptr<CMultiLineEditorWnd> m_window;
};
