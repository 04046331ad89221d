#pragma once
// The editing side of the text kit's view: a caret and a selection anchor (character index, line),
// typing, line breaks that keep the line's indentation, Backspace, Delete, Tab, caret moves by
// character, line, page, line start and end and text start and end (with or without extending
// the selection), a click and a drag placing the caret, select all, cut, copy, paste, undo and
// redo in undo groups of the buffer, and scrolling that keeps the caret in sight. The window that
// hosts it maps keys and the pointer to these operations and gives it the clipboard.
#include <string>
#include <string_view>
#include <vector>

#include "platform/texteditor/CCrystalTextView.h"

class CCrystalEditView : public CCrystalTextView {
public:
    enum class Move { Left, Right, Up, Down, LineStart, LineEnd, PageUp, PageDown, TextStart, TextEnd, WordLeft, WordRight };

    POINT GetCursorPos() const { return m_caret; }
    // Clamped to the text; the selection collapses to the caret.
    void SetCursorPos(const POINT& position);
    bool HasSelection() const;
    std::string GetSelectedText() const;
    void SelectAll();

    // Typed text replaces the selection (one undo group, operation 4; consecutive typing merges).
    void TypeText(std::string_view text);
    // A line end, then the leading blanks of the caret's line (operation 4, then 10 for the indent).
    void NewLine();
    void Tab() { TypeText("\t"); }
    // The selection, else the character before the caret (operation 5; the line end at a line start).
    void Backspace();
    // The selection, else the character after the caret (operation 9; the line end at a line end).
    void DeleteForward();
    void MoveCaret(Move move, bool extend);
    // A press at a client point places the caret (extend: from the anchor); a drag extends.
    void ClickAt(const POINT& point, bool extend);
    void DragTo(const POINT& point);

    // The clipboard's side: copy answers the text for it; cut takes it out (operation 3); paste
    // puts text in place of the selection (operation 1). Each answers whether anything happened.
    bool Copy(std::string& text) const;
    virtual bool Cut(std::string& text);
    virtual bool Paste(std::string_view text);
    virtual bool Undo();
    virtual bool Redo();

    // Search over the whole text; a line end in the text sought (CR LF, a lone CR or LF) matches
    // one between lines. Down: the next occurrence after the selection's end (the caret), wrapping
    // round to the top; up: the nearest one ending before the selection's start, wrapping round to
    // the bottom. It is selected; false when there is none.
    bool FindText(std::string_view what, bool matchCase, bool up = false);
    // The selection, when it is the text sought, becomes `with` (one undo group, operation 8); then
    // the next occurrence is found. False when nothing was replaced.
    bool ReplaceSelection(std::string_view what, std::string_view with, bool matchCase);
    // Every occurrence, in one undo group; the count. Replacements are not searched again.
    int ReplaceAll(std::string_view what, std::string_view with, bool matchCase);
    // The caret to the start of a line (0-based, clamped), scrolled into sight.
    void GoToLine(int line);

    // Scrolls so the caret's line and column are in sight.
    void EnsureVisible();
    // The position of a client point (character index on its line, line), clamped to the text.
    POINT PositionAt(const POINT& point);

private:
    // The selection taken out (no group of its own); true when there was one.
    bool DeleteSelection(int action);
    void Place(const POINT& caret, bool extend);
    void InsertAtCaret(std::string_view text, int action);
    POINT Clamp(const POINT& position) const;
    // The whole text as searched (lines joined by CR LF, lower case unless matchCase) and where
    // each line starts in it.
    struct SearchText {
        std::string text;
        std::vector<long long> lineStarts;
    };
    SearchText MakeSearchText(bool matchCase) const;
    static std::string SearchKey(std::string_view what, bool matchCase);
    static long long OffsetOf(const SearchText& text, const POINT& position);
    static POINT PositionOf(const SearchText& text, long long offset);

    POINT m_caret{0, 0};
    POINT m_anchor{0, 0};
    // The screen column up and down moves keep.
    int m_wantedColumn = -1;
    bool m_typing = false;
};
