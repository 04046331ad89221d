/*
 * Shows and edits code text held in one buffer, either painted straight into the schematic or
 * through a child window. Reparse fills m_lines with colour spans from the owner's parser, and
 * DrawLine reads them. A windowed edit starts in OpenOver; gaining the focus saves the start
 * state, and losing it hands that state and the current one to the owner, whose end of the edit is
 * FinishEdit. m_focus marks an edit under way, and m_modalDialogOpen keeps the focus change of a
 * dialog from ending it.
 */
#include "codeedit/CMultiLineEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "codeedit/CMultiLineEditorParser.h"
#include "codeedit/CMultiLineEditorWnd.h"
#include "codeedit/IEmbeddedEditor.h"
#include "core/CClipScope.h"
#include "core/ISchematicWindow.h"
#include "codeedit/EmbeddedEditNotification.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/IDialogService.h"

// The base view is constructed before m_buffer exists, so the buffer can be attached only here in
// the body.
CMultiLineEditor::CMultiLineEditor(IEmbeddedEditor* owner) : m_owner(owner) { AttachToBuffer(&m_buffer); }

CMultiLineEditor::~CMultiLineEditor() {
    // Cleared first, so nothing the window sends while it closes reaches the owner.
    m_owner = nullptr;
    Destroy();
    // The buffer goes before the kit view.
    DetachFromBuffer();
}

void CMultiLineEditor::SaveState(CMultiLineStateData& state) const {
    state.text = GetText();
    CollectLineFlags(state.lineFlags);
    state.firstVisibleLine = GetTopLine();
}

CMultiLineStateData CMultiLineEditor::GetState() const {
    CMultiLineStateData state;
    SaveState(state);
    return state;
}

void CMultiLineEditor::RestoreState(const CMultiLineStateData& state) {
    // SetText drops the old flags and moves the caret to the start, so the flags and the scroll
    // position have to be put back after it.
    SetText(state.text);
    for (const auto& [line, flags] : state.lineFlags) m_buffer.SetLineFlag(line, LineFlags(flags), true);
    ScrollToLine(state.firstVisibleLine);
    if (CWnd* window = GetWindow()) window->Invalidate();
}

void CMultiLineEditor::SetText(const CString& text) {
    // The owner is not told from here; ReplaceText does that itself.
    m_buffer.FreeAll();
    int endLine = 0, endChar = 0;
    m_buffer.InsertText(nullptr, 0, 0, text.View(), endLine, endChar);
    // A loaded text is no edit to undo.
    m_buffer.ClearUndo();
    SetCursorPos(POINT{0, 0});
}

CString CMultiLineEditor::GetText() const { return m_buffer.GetText(); }

void CMultiLineEditor::SetLineFlag(std::int32_t line, std::int32_t flags) {
    // First every bit outside the new word goes, then its own bits are set: an old word 6 with new
    // flags 3 becomes 2, then 3. Flags of 0 clear the whole word.
    m_buffer.SetLineFlag(line, ~LineFlags(flags), false);
    m_buffer.SetLineFlag(line, LineFlags(flags), true);
}

void CMultiLineEditor::Reparse() {
    if (CMultiLineEditorParser* parser = m_owner ? m_owner->GetParser() : nullptr) parser->Parse(*this, m_lines);
}

void CMultiLineEditor::DrawInto(Gdiplus::Graphics* graphics, const Gdiplus::RectF& pixels, float zoom) {
    // An open window paints itself. The negated comparison also turns away a zoom that is not a
    // number.
    if (HasWindow() || !graphics || !(zoom > 0)) return;
    // The clamp keeps the rounded value within a 32-bit LONG. Right and bottom are rounded from
    // the sums: 10.4 + 5.4 gives 16, not 10 + 5.
    const auto pixel = [](float value) { return LONG(std::lround(std::clamp(value, -1e9f, 1e9f))); };
    const RECT rect{pixel(pixels.X), pixel(pixels.Y), pixel(pixels.X + pixels.Width), pixel(pixels.Y + pixels.Height)};
    CDC dc(*graphics);
    CClipScope clip(graphics, pixels, Gdiplus::CombineModeIntersect);
    const bool margin = float(rect.right - rect.left) > zoom * 40 && float(rect.bottom - rect.top) > zoom * 2;
    if (margin != GetSelectionMargin()) SetSelectionMargin(margin);
    // Limited before the conversion, so a huge zoom cannot overflow the int. Zoom 8 gives 16.5,
    // hence 16.
    const int height = int(std::min(zoom * 2 + 0.5f, float(kMaxFontHeight)));
    // The wanted height is clamped before it is compared, so a tiny zoom counts as equal to a font
    // already at the minimum and does not set it again on each draw.
    if (std::clamp(height, kMinFontHeight, kMaxFontHeight) != GetFontHeight() || GetFontFace() != "Courier New")
        SetFont("Courier New", height);
    SetPaintRect(&rect);
    Paint(dc, rect);
    // Worked out while the paint rectangle is still set, and kept for HasLinesBelow and
    // DrawScrollMarks.
    m_linesBelow = GetTopLine() + GetScreenLines() < GetLineCount();
    SetPaintRect(nullptr);
}

void CMultiLineEditor::CollectLineFlags(std::map<std::int32_t, std::int32_t>& flags) const {
    flags.clear();
    for (int line = 0; line < m_buffer.GetLineCount(); ++line)
        if (const LineFlags word = m_buffer.GetLineFlags(line)) flags[line] = std::int32_t(word);
}

void CMultiLineEditor::TakeBufferEdit(bool invalidate) {
    if (m_owner) m_owner->OnCodeChanged();
    if (invalidate) InvalidateLines(GetTopLine(), -1, true);
}

void CMultiLineEditor::OnEditOperation(int action, const std::string&) {
    // During a paste, cut, undo or redo the single steps stay silent; those methods tell the owner
    // once afterwards, and only if the kit reports success.
    if (!m_inClipboardEdit) TakeBufferEdit(action == CE_ACTION_DELETE);
}

bool CMultiLineEditor::Paste(std::string_view text) {
    // The flag must cover the whole base call, as replacing a selection can take more than one
    // buffer edit.
    m_inClipboardEdit = true;
    const bool pasted = CCrystalEditView::Paste(text);
    m_inClipboardEdit = false;
    if (pasted) TakeBufferEdit(true);
    return pasted;
}

bool CMultiLineEditor::Cut(std::string& text) {
    m_inClipboardEdit = true;
    const bool cut = CCrystalEditView::Cut(text);
    m_inClipboardEdit = false;
    if (cut) TakeBufferEdit(true);
    return cut;
}

bool CMultiLineEditor::Undo() {
    m_inClipboardEdit = true;
    const bool undone = CCrystalEditView::Undo();
    m_inClipboardEdit = false;
    if (undone) TakeBufferEdit(true);
    return undone;
}

bool CMultiLineEditor::Redo() {
    m_inClipboardEdit = true;
    const bool redone = CCrystalEditView::Redo();
    m_inClipboardEdit = false;
    if (redone) TakeBufferEdit(true);
    return redone;
}

bool CMultiLineEditor::HasLinesBelow() {
    if (HasWindow()) return GetTopLine() + GetScreenLines() < GetLineCount();
    return m_linesBelow;
}

int CMultiLineEditor::GetVisibleLineCount() { return HasWindow() ? GetScreenLines() : 0; }

RECT CMultiLineEditor::GetClientRect() const {
    if (!HasWindow()) return CCrystalTextView::GetClientRect();
    RECT client{};
    m_window->GetClientRect(&client);
    return client;
}

void CMultiLineEditor::InvalidateRect(const RECT& rect) {
    if (HasWindow()) m_window->InvalidateRect(&rect, FALSE);
    else CCrystalTextView::InvalidateRect(rect);
}

int CMultiLineEditor::OnCreate() {
    // m_window can be used here because Create stores the object before it creates the window.
    RECT client{};
    m_window->GetClientRect(&client);
    const float size = m_owner ? m_owner->GetFontSize() : 16.0f;
    // Clamping does not remove a NaN, so a size that is not finite falls back to 16.
    const float clamped = std::isfinite(size) ? std::clamp(size, 0.0f, float(kMaxFontHeight)) : 16.0f;
    SetFont("Courier New", int(clamped + 0.5f));
    // The font rounds but this test truncates: size 12.6 gives font height 13, while the margin
    // needs a client width over 240 and a height over 12.
    const int whole = int(clamped);
    SetSelectionMargin(whole * 20 < client.right - client.left && whole < client.bottom - client.top);
    return 0;
}

void CMultiLineEditor::DrawLine(CDC& dc, POINT& origin, const RECT& clip, int line, COLORREF, int textColour) {
    // The colouring may be older than the text or have stopped early, so a line can lack a list.
    if (line < 0 || std::size_t(line) >= m_lines.size()) {
        DefaultDrawLine(dc, origin, clip, line);
        return;
    }
    const std::string_view chars = GetLine(line);
    const int length = int(chars.size());
    // The first character not yet drawn. Spans must join without gaps and their end is inclusive:
    // in a line of 10, spans 0-3 and 4-20 draw 4 and then 6 characters. Had the second started at
    // 5, the loop would stop and the rest from 4 on be drawn plain.
    int next = 0;
    for (const ColourSpan& span : m_lines[std::size_t(line)]) {
        // A list made for an older text never reaches past the line, and what it leaves is plain.
        if (span.start != next || span.start >= length) break;
        const int count = std::min(span.end, length - 1) - span.start + 1;
        if (count <= 0) break;
        // Any other value than -1 keeps the colour already set in the device context.
        if (textColour == -1) dc.SetTextColor(span.colour);
        DrawLineHelper(dc, origin, clip, chars.data(), span.start, count, POINT{span.start, line});
        next = span.start + count;
    }
    if (next < length) {
        dc.SetTextColor(GetColor(COLORINDEX_NORMALTEXT));
        DrawLineHelper(dc, origin, clip, chars.data(), next, length - next, POINT{next, line});
    }
}

void CMultiLineEditor::DrawScrollMarks(Gdiplus::Graphics* graphics, const Gdiplus::RectF& pixels, float zoom) const {
    if (!graphics) return;
    // Triangle size and distance from the edge. At zoom 16 they are 10 and 8: in a box ending at x
    // = 200, y = 100 the lower mark has its base from 182 to 192 at y = 82 and its tip at (187,
    // 92).
    const float c = 0.625f * zoom, m = 0.5f * zoom;
    const float right = pixels.X + pixels.Width, top = pixels.Y, bottom = pixels.Y + pixels.Height;
    Gdiplus::SolidBrush markFill(0xff808080);
    Gdiplus::Pen markPen(0xff808080, 0.2f * zoom);
    markPen.SetStartCap(Gdiplus::LineCapRound);
    markPen.SetEndCap(Gdiplus::LineCapRound);
    const auto triangle = [&](Gdiplus::PointF a, Gdiplus::PointF b, Gdiplus::PointF tip) {
        const Gdiplus::PointF points[] = {a, b, tip};
        graphics->FillPolygon(&markFill, points, 3);
        graphics->DrawPolygon(&markPen, points, 3);
    };
    // This relies on the last DrawInto, so the marks belong after it.
    if (m_linesBelow) triangle({right - c - m, bottom - c - m}, {right - m, bottom - c - m}, {right - m - c / 2, bottom - m});
    if (GetTopLine() > 0) triangle({right - c - m, top + m + c}, {right - m, top + m + c}, {right - m - c / 2, top + m});
}

// --- The window

bool CMultiLineEditor::Create(ISchematicWindow* parent, const Gdiplus::Rect& pixels, int controlId) {
    const HWND parentWindow = parent ? parent->GetWindowHandle() : nullptr;
    if (HasWindow() || !parentWindow) return false;
    // A fresh control each time: nothing of the last edit's caret, selection or scroll stays.
    m_window = std::make_unique<CMultiLineEditorWnd>(*this);
    // Negative sizes count as 0, so the rectangle is never inverted.
    const RECT rect{pixels.X, pixels.Y, pixels.X + std::max(pixels.Width, 0), pixels.Y + std::max(pixels.Height, 0)};
    // The object stays after a failure, but it has no handle, so HasWindow still answers false.
    if (!m_window->Create(parentWindow, rect, UINT(controlId))) return false;
    m_windowRect = pixels;
    // No undo of an earlier edit.
    m_buffer.ClearUndo();
    SetCursorPos(POINT{0, 0});
    return true;
}

// The object alone proves nothing, as it outlives its window after Destroy.
bool CMultiLineEditor::HasWindow() const { return m_window && m_window->GetSafeHwnd(); }

CWnd* CMultiLineEditor::GetWindow() const { return HasWindow() ? m_window.get() : nullptr; }

void CMultiLineEditor::Show(bool show) {
    if (CWnd* window = GetWindow()) window->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

bool CMultiLineEditor::IsVisible() const {
    const CWnd* window = GetWindow();
    return window && window->IsWindowVisible();
}

void CMultiLineEditor::SetFocus() {
    if (CWnd* window = GetWindow()) window->SetFocus();
}

int CMultiLineEditor::Destroy() {
    if (!HasWindow()) return 0;
    // Not an edit end: the focus it loses on the way reports nothing.
    m_focus = false;
    // Only the window goes, not the object, so a call from inside one of the window's own messages
    // does not delete the object that is handling it.
    m_window->DestroyWindow();
    return 1;
}

void CMultiLineEditor::LeftButtonDown(const Gdiplus::Point& pixel) {
    if (CWnd* window = GetWindow()) window->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(pixel.X, pixel.Y));
}

bool CMultiLineEditor::OpenOver(ISchematicWindow* parent, const Gdiplus::RectF& box, float zoom,
                                const Gdiplus::PointF& scroll, const CMultiLineStateData& state,
                                const Gdiplus::PointF& click) {
    const auto pixel = [](float value) { return int(std::lround(value)); };
    const Gdiplus::Rect area(pixel(box.X * zoom - scroll.X), pixel(box.Y * zoom - scroll.Y), pixel(box.Width * zoom),
                             pixel(box.Height * zoom));
    if (!Create(parent, area, kControlId)) return false;
    // The state has to be loaded before the focus arrives, because gaining it saves the start
    // state of the edit. Colouring follows the text so that the spans fit it.
    RestoreState(state);
    Reparse();
    Show(true);
    SetFocus();
    // The click is taken relative to the box, so the scroll offset drops out: click 12, box 10 and
    // zoom 8 give pixel 16.
    if (click.X > 0 && click.Y > 0)
        LeftButtonDown(Gdiplus::Point(pixel((click.X - box.X) * zoom), pixel((click.Y - box.Y) * zoom)));
    // Asked again, since showing, focusing and clicking run message handlers that may have closed
    // the window.
    return HasWindow();
}

// --- The edit

int CMultiLineEditor::FinishEdit(CInst& owner, ISchematicWindow* window, const CMultiLineStateData& start,
                                 const CMultiLineStateData& now) {
    // Coming from KillFocus, m_focus is already down, so the focus lost by hiding the window does
    // not end the edit a second time.
    Show(false);
    if (window) {
        EmbeddedEditNotification record;
        record.component = &owner;
        record.before = start.Copy();
        record.after = now.Copy();
        window->NotifyEmbeddedEditEnd(record);
    }
    return Destroy();
}

void CMultiLineEditor::ReplaceText(const CString& text) {
    if (HasWindow()) {
        // Through the view, which reports the change.
        SelectAll();
        Paste(text.View());
        if (CWnd* window = GetWindow()) window->Invalidate();
        return;
    }
    // SetText reports nothing, so the owner is told here; in the branch above Paste has already
    // done it.
    SetText(text);
    if (m_owner) m_owner->OnCodeChanged();
}

int CMultiLineEditor::KillFocus() {
    if (!m_focus) return 0;
    // Lowered before the owner is called, because ending the edit can destroy the window and bring
    // another focus loss back here.
    m_focus = false;
    // A copy, so the owner's state stays the same even if a new edit overwrites m_startState
    // during the call.
    const CMultiLineStateData start = m_startState;
    CMultiLineStateData now;
    SaveState(now);
    return m_owner ? m_owner->OnEditEnd(start, now) : 0;
}

namespace {

// Raised for the life of the scope.
class RaisedFlag {
public:
    // Keeps the earlier value instead of assuming false, so a nested scope does not lower the flag
    // too soon.
    explicit RaisedFlag(bool& flag) : m_flag(flag), m_was(std::exchange(flag, true)) {}
    ~RaisedFlag() { m_flag = m_was; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

}  // namespace

CWnd* CMultiLineEditor::BackFromDialog() {
    // The window is looked up afresh, and again after SetFocus, as it may have been destroyed
    // while the dialog ran or the focus moved. Callers must use the returned pointer, not their
    // old one.
    CWnd* window = GetWindow();
    // The focus the dialog took comes back, as a closed dialog hands it to the window it came from.
    if (window && CWnd::GetFocus() != window->GetSafeHwnd()) window->SetFocus();
    return GetWindow();
}

void CMultiLineEditor::OnEditFind() {
    CWnd* window = GetWindow();
    if (!window) return;
    DialogForm form;
    form.title = "Find";
    form.Add(FormFieldKind::TextEntry, "find", "Find what:").text = HasSelection() ? CString(std::string_view(GetSelectedText())) : m_findText;
    form.Add(FormFieldKind::CheckBox, "matchcase", "Match case").checked = m_matchCase;
    form.Add(FormFieldKind::CheckBox, "up", "Search up").checked = m_searchUp;
    form.buttons = {{"Find Next"}, {"Cancel"}};
    int button = -1;
    {
        RaisedFlag open(m_modalDialogOpen);
        button = GetDialogService().RunForm(window->GetSafeHwnd(), form);
    }
    // Button 0 is "Find Next". With any other answer the stored text and options stay as they
    // were.
    if (!(window = BackFromDialog()) || button != 0) return;
    // The results of FindField are used unchecked, so these keys must match the ones given to Add.
    m_findText = form.FindField("find")->text;
    m_matchCase = form.FindField("matchcase")->checked;
    m_searchUp = form.FindField("up")->checked;
    FindText(m_findText.View(), m_matchCase, m_searchUp);
    window->Invalidate();
}

void CMultiLineEditor::OnEditFindNext() {
    if (m_findText.IsEmpty()) return OnEditFind();
    FindText(m_findText.View(), m_matchCase, m_searchUp);
    if (CWnd* window = GetWindow()) window->Invalidate();
}

void CMultiLineEditor::OnEditReplace() {
    CWnd* window = GetWindow();
    if (!window) return;
    DialogForm form;
    form.title = "Replace";
    form.Add(FormFieldKind::TextEntry, "find", "Find what:").text = HasSelection() ? CString(std::string_view(GetSelectedText())) : m_findText;
    form.Add(FormFieldKind::TextEntry, "replace", "Replace with:").text = m_replaceText;
    form.Add(FormFieldKind::CheckBox, "matchcase", "Match case").checked = m_matchCase;
    form.buttons = {{"Find Next"}, {"Replace"}, {"Replace All"}, {"Cancel"}};
    int button = -1;
    {
        RaisedFlag open(m_modalDialogOpen);
        button = GetDialogService().RunForm(window->GetSafeHwnd(), form);
    }
    // Buttons are numbered by their place in the list: 0 to 2 act and 3 is "Cancel". Reordering
    // the list changes what the tests below mean.
    if (!(window = BackFromDialog()) || button < 0 || button > 2) return;
    m_findText = form.FindField("find")->text;
    m_replaceText = form.FindField("replace")->text;
    m_matchCase = form.FindField("matchcase")->checked;
    if (button == 0) FindText(m_findText.View(), m_matchCase);
    else if (button == 1) ReplaceSelection(m_findText.View(), m_replaceText.View(), m_matchCase);
    else ReplaceAll(m_findText.View(), m_replaceText.View(), m_matchCase);
    window->Invalidate();
}

void CMultiLineEditor::OnEditGoTo() {
    CWnd* window = GetWindow();
    if (!window) return;
    // The cursor's line counts from 0, the number shown from 1.
    CString text = std::to_string(GetCursorPos().y + 1).c_str();
    bool answered = false;
    {
        RaisedFlag open(m_modalDialogOpen);
        answered = GetDialogService().PromptText(window->GetSafeHwnd(), "Go To Line",
                                                 ("Line number (1 - " + std::to_string(GetLineCount()) + "):").c_str(), text);
    }
    if (!(window = BackFromDialog()) || !answered) return;
    char* end = nullptr;
    const long line = std::strtol(text.GetString(), &end, 10);
    // Only a whole number is a line.
    if (end == text.GetString() || *end != '\0') return;
    // Numbers out of range go to the nearest line: in 40 lines, 99 becomes 40 and then index 39,
    // and 0 becomes 1 and then index 0.
    GoToLine(int(std::clamp<long>(line, 1, GetLineCount())) - 1);
    window->Invalidate();
}

void CMultiLineEditor::OnWindowFocusGained() {
    // When the focus returns from a dialog the edit is still under way, and saving again would
    // lose its real start state.
    if (m_focus) return;
    m_focus = true;
    SaveState(m_startState);
}

void CMultiLineEditor::OnWindowFocusLost() {
    // The focus went to one of the editor's dialogs.
    if (m_modalDialogOpen) return;
    KillFocus();
}

// The edit then ends unreported: a later KillFocus finds the flag down and returns 0.
void CMultiLineEditor::OnWindowDestroyed() { m_focus = false; }
