/*
 * Turns editing commands, caret moves, mouse positions and searches into changes of a text buffer
 * and of the selection between m_anchor and m_caret. Edits run between BeginUndoGroup and
 * FlushUndoGroup, with DeleteSelection and InsertAtCaret doing the work inside, so that one
 * command undoes as one step. Caret moves end in Place, which clamps the caret, passes the
 * selection on and scrolls. Two fields carry state between calls: m_typing lets successive typing
 * share an undo step, and m_wantedColumn holds the column that vertical moves aim for, or -1 for
 * none. Searches run on a flat copy of the text and map offsets back to positions.
 */
#include "platform/texteditor/CCrystalEditView.h"

#include <algorithm>
#include <cctype>

#include "platform/texteditor/CCrystalTextBuffer.h"

namespace {

// Orders positions by line, then by character. Equal positions are not before each other.
bool Before(const POINT& a, const POINT& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

// The cast matters: isalnum is undefined for negative values, which a plain char above 127 can be.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// The upper bound for x is the line length itself, not one less, because the caret may stand after
// the last character. The line is clamped first, since its length sets that bound.
POINT CCrystalEditView::Clamp(const POINT& position) const {
    const int line = std::clamp(int(position.y), 0, GetLineCount() - 1);
    return POINT{std::clamp(int(position.x), 0, GetLineLength(line)), line};
}

// With extend the anchor stays and the selection stretches to the new caret; without it both meet
// and the selection is empty. Clearing m_typing here means that text typed after a caret move
// starts a new undo step.
void CCrystalEditView::Place(const POINT& caret, bool extend) {
    m_caret = Clamp(caret);
    if (!extend) m_anchor = m_caret;
    SetSelection(m_anchor, m_caret);
    m_typing = false;
    EnsureVisible();
}

// Forgets the wanted column, so the next vertical move starts from the column set here.
void CCrystalEditView::SetCursorPos(const POINT& position) {
    m_wantedColumn = -1;
    Place(position, false);
}

bool CCrystalEditView::HasSelection() const { return m_caret.x != m_anchor.x || m_caret.y != m_anchor.y; }

std::string CCrystalEditView::GetSelectedText() const {
    const CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer || !HasSelection()) return {};
    // The caret may stand on either side of the anchor, depending on the direction of selecting,
    // while the buffer is given the earlier position first.
    const POINT from = Before(m_anchor, m_caret) ? m_anchor : m_caret, to = Before(m_anchor, m_caret) ? m_caret : m_anchor;
    return buffer->GetText(from.y, from.x, to.y, to.x);
}

// Sets the fields directly instead of calling Place, so the view does not scroll to the end of the
// text.
void CCrystalEditView::SelectAll() {
    const int last = GetLineCount() - 1;
    m_anchor = POINT{0, 0};
    m_caret = POINT{GetLineLength(last), last};
    SetSelection(m_anchor, m_caret);
    m_typing = false;
}

// Returns false with nothing changed when there is no selection, which Backspace and DeleteForward
// use to fall back to a single character. It opens no undo group itself; the callers do that. The
// action tells the buffer which command caused the deletion.
bool CCrystalEditView::DeleteSelection(int action) {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer || !HasSelection()) return false;
    const POINT from = Before(m_anchor, m_caret) ? m_anchor : m_caret, to = Before(m_anchor, m_caret) ? m_caret : m_anchor;
    buffer->DeleteText(this, from.y, from.x, to.y, to.x, action);
    m_caret = m_anchor = from;
    SetSelection(m_anchor, m_caret);
    return true;
}

// Needs a buffer, which the callers check first, and an undo group already open. The caret moves
// behind the new text only when the insertion succeeds; empty text inserts nothing and just passes
// the selection on again.
void CCrystalEditView::InsertAtCaret(std::string_view text, int action) {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    int endLine = m_caret.y, endChar = m_caret.x;
    if (!text.empty() && buffer->InsertText(this, m_caret.y, m_caret.x, text, endLine, endChar, action))
        m_caret = m_anchor = POINT{endChar, endLine};
    SetSelection(m_anchor, m_caret);
}

void CCrystalEditView::TypeText(std::string_view text) {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer || text.empty()) return;
    // Characters typed one after another undo together.
    const bool merge = m_typing && !HasSelection();
    // merge was worked out before DeleteSelection, which would empty the selection and hide that
    // this input replaces text. Typing over a selection therefore starts its own undo step.
    buffer->BeginUndoGroup(merge);
    DeleteSelection(CE_ACTION_TYPING);
    InsertAtCaret(text, CE_ACTION_TYPING);
    buffer->FlushUndoGroup(this);
    // Set last, so that the next TypeText may join this group. The other editing commands and
    // Place clear it.
    m_typing = true;
    m_wantedColumn = -1;
    EnsureVisible();
}

void CCrystalEditView::NewLine() {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer) return;
    buffer->BeginUndoGroup();
    DeleteSelection(CE_ACTION_TYPING);
    const std::string_view line = GetLine(m_caret.y);
    // Takes the line's leading blanks, but no more than stand before the caret: with four leading
    // spaces and the caret at 2, the new line gets 2. A line of blanks only counts in full.
    const std::size_t blanks = std::min<std::size_t>(line.find_first_not_of(" \t") == std::string_view::npos
                                                         ? line.size()
                                                         : line.find_first_not_of(" \t"),
                                                     std::size_t(m_caret.x));
    // Copied before the insertion, because line is only a view of text that the insertion changes.
    const std::string indent(line.substr(0, blanks));
    InsertAtCaret("\r\n", CE_ACTION_TYPING);
    InsertAtCaret(indent, CE_ACTION_AUTOINDENT);
    buffer->FlushUndoGroup(this);
    m_typing = false;
    m_wantedColumn = -1;
    EnsureVisible();
}

void CCrystalEditView::Backspace() {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer) return;
    buffer->BeginUndoGroup();
    if (!DeleteSelection(CE_ACTION_BACKSPACE) && (m_caret.x > 0 || m_caret.y > 0)) {
        // At the start of a line the deletion begins at the end of the line above, which joins the
        // two. At the very start of the text the condition above leaves nothing to delete.
        const POINT from = m_caret.x > 0 ? POINT{m_caret.x - 1, m_caret.y} : POINT{GetLineLength(m_caret.y - 1), m_caret.y - 1};
        buffer->DeleteText(this, from.y, from.x, m_caret.y, m_caret.x, CE_ACTION_BACKSPACE);
        m_caret = m_anchor = from;
        SetSelection(m_anchor, m_caret);
    }
    buffer->FlushUndoGroup(this);
    m_typing = false;
    m_wantedColumn = -1;
    EnsureVisible();
}

void CCrystalEditView::DeleteForward() {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer) return;
    buffer->BeginUndoGroup();
    if (!DeleteSelection(CE_ACTION_DELETE)) {
        const int last = GetLineCount() - 1;
        // Within the line one character goes; at its end the range runs to the start of the next
        // line and removes the line break. At the end of the last line neither case applies. The
        // caret needs no move, since the text goes from behind it.
        if (m_caret.x < GetLineLength(m_caret.y))
            buffer->DeleteText(this, m_caret.y, m_caret.x, m_caret.y, m_caret.x + 1, CE_ACTION_DELETE);
        else if (m_caret.y < last)
            buffer->DeleteText(this, m_caret.y, m_caret.x, m_caret.y + 1, 0, CE_ACTION_DELETE);
    }
    buffer->FlushUndoGroup(this);
    m_typing = false;
    EnsureVisible();
}

void CCrystalEditView::MoveCaret(Move move, bool extend) {
    POINT to = m_caret;
    const int last = GetLineCount() - 1;
    // Without extending, a left or right move from a selection goes to its edge.
    if (!extend && HasSelection() && (move == Move::Left || move == Move::Right)) {
        const bool caretFirst = Before(m_caret, m_anchor);
        // With the anchor at 2 and the caret at 7, caretFirst is false: Left picks the anchor at 2
        // and Right the caret at 7. With the two swapped, the picks swap too.
        to = (move == Move::Left) == caretFirst ? m_caret : m_anchor;
        m_wantedColumn = -1;
        Place(to, false);
        return;
    }
    // The first vertical move records the column and the following ones reuse it, so passing
    // through a short line does not lose it. From column 20, down over a line of 5 characters, the
    // next long line is again entered at column 20.
    const auto vertical = [&](int lines) {
        if (m_wantedColumn < 0) m_wantedColumn = CalculateActualOffset(m_caret.y, m_caret.x);
        const int line = std::clamp(int(m_caret.y) + lines, 0, last);
        return POINT{IndexAtColumn(line, m_wantedColumn), line};
    };
    // A page is one line less than the screen, so one line stays in view as a link: 20 lines give
    // steps of 19. It is at least 1, so that a tiny view still moves.
    const int page = std::max(GetScreenLines() - 1, 1);
    switch (move) {
        case Move::Left: to = m_caret.x > 0 ? POINT{m_caret.x - 1, m_caret.y} : m_caret.y > 0 ? POINT{GetLineLength(m_caret.y - 1), m_caret.y - 1} : m_caret; break;
        case Move::Right: to = m_caret.x < GetLineLength(m_caret.y) ? POINT{m_caret.x + 1, m_caret.y} : m_caret.y < last ? POINT{0, m_caret.y + 1} : m_caret; break;
        case Move::Up: to = vertical(-1); break;
        case Move::Down: to = vertical(1); break;
        // The view scrolls by the same page as the caret, before Place runs, so the caret keeps
        // its row where the text allows it.
        case Move::PageUp: to = vertical(-page); ScrollToLine(GetTopLine() - page); break;
        case Move::PageDown: to = vertical(page); ScrollToLine(GetTopLine() + page); break;
        case Move::LineStart: {
            // First to the line's first non-blank, then to its start.
            const std::string_view line = GetLine(m_caret.y);
            const std::size_t first = line.find_first_not_of(" \t");
            // On a line of blanks only, the indent is the whole line, so the first press goes to
            // its end and the next to 0.
            const int indent = first == std::string_view::npos ? int(line.size()) : int(first);
            to = POINT{m_caret.x == indent ? 0 : indent, m_caret.y};
            break;
        }
        case Move::LineEnd: to = POINT{GetLineLength(m_caret.y), m_caret.y}; break;
        case Move::TextStart: to = POINT{0, 0}; break;
        case Move::TextEnd: to = POINT{GetLineLength(last), last}; break;
        // Skips back over non-word characters, then over the word before them: in "foo, bar" from
        // 5 it passes the blank and the comma and stops at 0. From the start of a line it goes to
        // the end of the line above.
        case Move::WordLeft: {
            const std::string_view line = GetLine(m_caret.y);
            int x = m_caret.x;
            if (x == 0) { to = m_caret.y > 0 ? POINT{GetLineLength(m_caret.y - 1), m_caret.y - 1} : m_caret; break; }
            while (x > 0 && !IsWordChar(line[std::size_t(x - 1)])) --x;
            while (x > 0 && IsWordChar(line[std::size_t(x - 1)])) --x;
            to = POINT{x, m_caret.y};
            break;
        }
        // The mirror of WordLeft, but it stops at the start of the next word: in "foo, bar" from 0
        // it passes "foo", then ", ", and stops at 5. From the end of a line it goes to the start
        // of the next.
        case Move::WordRight: {
            const std::string_view line = GetLine(m_caret.y);
            int x = m_caret.x;
            const int length = int(line.size());
            if (x == length) { to = m_caret.y < last ? POINT{0, m_caret.y + 1} : m_caret; break; }
            while (x < length && IsWordChar(line[std::size_t(x)])) ++x;
            while (x < length && !IsWordChar(line[std::size_t(x)])) ++x;
            to = POINT{x, m_caret.y};
            break;
        }
    }
    // Any move that is not vertical drops the wanted column, so the next Up or Down takes a fresh
    // one from where the caret then is.
    if (move != Move::Up && move != Move::Down && move != Move::PageUp && move != Move::PageDown) m_wantedColumn = -1;
    Place(to, extend);
}

POINT CCrystalEditView::PositionAt(const POINT& point) {
    const RECT client = GetClientRect();
    const int h = std::max(GetLineHeight(), 1), w = std::max(GetCharWidth(), 1);
    // A point above the client area counts as row -1, so dragging there reaches the line above the
    // top one and Place scrolls to it.
    const int row = point.y < client.top ? -1 : int((point.y - client.top) / h);
    const int line = std::clamp(GetTopLine() + row, 0, GetLineCount() - 1);
    // Worked out in long long, so that a large sideways offset times the character width cannot
    // overflow an int.
    const long long x = (long long)point.x - client.left - GetMarginWidth() + (long long)GetOffsetChar() * w;
    // The nearer edge of the cell under the point.
    const long long column = x <= 0 ? 0 : (x + w / 2) / w;
    return POINT{IndexAtColumn(line, column), line};
}

void CCrystalEditView::ClickAt(const POINT& point, bool extend) {
    m_wantedColumn = -1;
    Place(PositionAt(point), extend);
}

// Keeps the anchor that ClickAt set and moves only the caret, so the selection follows the mouse.
void CCrystalEditView::DragTo(const POINT& point) { Place(PositionAt(point), true); }

// Without a selection text is left untouched, so the caller can keep what it held.
bool CCrystalEditView::Copy(std::string& text) const {
    if (!HasSelection()) return false;
    text = GetSelectedText();
    return true;
}

bool CCrystalEditView::Cut(std::string& text) {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    // The text is taken before the deletion, and with nothing selected no undo group is opened.
    if (!buffer || !Copy(text)) return false;
    buffer->BeginUndoGroup();
    DeleteSelection(CE_ACTION_CUT);
    buffer->FlushUndoGroup(this);
    m_typing = false;
    EnsureVisible();
    return true;
}

bool CCrystalEditView::Paste(std::string_view text) {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    // Empty text is still accepted over a selection, which it then deletes.
    if (!buffer || (text.empty() && !HasSelection())) return false;
    buffer->BeginUndoGroup();
    DeleteSelection(CE_ACTION_PASTE);
    InsertAtCaret(text, CE_ACTION_PASTE);
    buffer->FlushUndoGroup(this);
    m_typing = false;
    EnsureVisible();
    return true;
}

bool CCrystalEditView::Undo() {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    int line = 0, column = 0;
    // The buffer reports where the change took place, and the caret goes there with an empty
    // selection.
    if (!buffer || !buffer->Undo(line, column)) return false;
    SetCursorPos(POINT{column, line});
    return true;
}

bool CCrystalEditView::Redo() {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    int line = 0, column = 0;
    if (!buffer || !buffer->Redo(line, column)) return false;
    SetCursorPos(POINT{column, line});
    return true;
}

namespace {

// Maps one byte to one byte, so folded text keeps its length and offsets found in it fit the
// original text.
char Folded(char c, bool matchCase) {
    return matchCase ? c : char(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

// Joins the lines with "\r\n" into one string, so that a search can cross line ends, and notes
// where each line begins. The lines "ab" and "c" give "ab\r\nc" with starts 0 and 4. It is a
// snapshot: edits made afterwards do not show in it.
CCrystalEditView::SearchText CCrystalEditView::MakeSearchText(bool matchCase) const {
    SearchText search;
    const int lines = GetLineCount();
    std::size_t size = 0;
    for (int line = 0; line < lines; ++line) size += std::size_t(GetLineLength(line)) + 2;
    search.text.reserve(size);
    search.lineStarts.reserve(std::size_t(lines));
    for (int line = 0; line < lines; ++line) {
        if (line > 0) search.text += "\r\n";
        search.lineStarts.push_back((long long)search.text.size());
        for (const char c : GetLine(line)) search.text.push_back(Folded(c, matchCase));
    }
    return search;
}

std::string CCrystalEditView::SearchKey(std::string_view what, bool matchCase) {
    // Line ends as the buffer keeps them.
    std::string key;
    key.reserve(what.size());
    for (std::size_t i = 0; i < what.size(); ++i) {
        if (what[i] == '\r' || what[i] == '\n') {
            key += "\r\n";
            // A "\r\n" pair counts as one line end, while a lone '\r' or '\n' also becomes "\r\n",
            // so "a\nb" turns into "a\r\nb".
            if (what[i] == '\r' && i + 1 < what.size() && what[i + 1] == '\n') ++i;
        } else {
            key.push_back(Folded(what[i], matchCase));
        }
    }
    return key;
}

long long CCrystalEditView::OffsetOf(const SearchText& text, const POINT& position) {
    if (text.lineStarts.empty()) return 0;
    const std::size_t line = std::size_t(std::clamp<long long>(position.y, 0, (long long)text.lineStarts.size() - 1));
    return text.lineStarts[line] + position.x;
}

POINT CCrystalEditView::PositionOf(const SearchText& text, long long offset) {
    const auto after = std::upper_bound(text.lineStarts.begin(), text.lineStarts.end(), offset);
    const long long line = std::max<long long>(after - text.lineStarts.begin() - 1, 0);
    return POINT{LONG(offset - text.lineStarts[std::size_t(line)]), LONG(line)};
}

bool CCrystalEditView::FindText(std::string_view what, bool matchCase, bool up) {
    if (!GetTextBuffer() || what.empty()) return false;
    const SearchText search = MakeSearchText(matchCase);
    const std::string key = SearchKey(what, matchCase);
    const POINT first = Before(m_anchor, m_caret) ? m_anchor : m_caret, last = Before(m_anchor, m_caret) ? m_caret : m_anchor;
    std::size_t found = std::string::npos;
    if (up) {
        const long long from = OffsetOf(search, first);
        // rfind limits where a match begins, so taking off the key's length makes it end at or
        // before the selection. With the selection at 10 and a key of 3, it begins at 7 or
        // earlier.
        if (from >= (long long)key.size()) found = search.text.rfind(key, std::size_t(from) - key.size());
        if (found == std::string::npos) found = search.text.rfind(key);
    } else {
        // Starting from the end of the selection keeps a repeated search from finding the same
        // match again. When nothing follows, the search wraps round to the whole text.
        found = search.text.find(key, std::size_t(OffsetOf(search, last)));
        if (found == std::string::npos) found = search.text.find(key);
    }
    if (found == std::string::npos) return false;
    m_wantedColumn = -1;
    // The anchor is set first, because Place with extend selects from it to the caret.
    m_anchor = PositionOf(search, (long long)found);
    Place(PositionOf(search, (long long)(found + key.size())), true);
    return true;
}

bool CCrystalEditView::ReplaceSelection(std::string_view what, std::string_view with, bool matchCase) {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer || what.empty()) return false;
    std::string selected = GetSelectedText();
    for (char& c : selected) c = Folded(c, matchCase);
    // Replaces only a selection that already matches; otherwise it just selects the next match and
    // returns false. So the first call may find and the second replace. Both sides are folded
    // alike before they are compared.
    if (!HasSelection() || selected != SearchKey(what, matchCase)) {
        FindText(what, matchCase);
        return false;
    }
    buffer->BeginUndoGroup();
    DeleteSelection(CE_ACTION_REPLACE);
    InsertAtCaret(with, CE_ACTION_REPLACE);
    buffer->FlushUndoGroup(this);
    m_typing = false;
    // The caret now stands behind the inserted text, so the search goes on from there.
    FindText(what, matchCase);
    return true;
}

int CCrystalEditView::ReplaceAll(std::string_view what, std::string_view with, bool matchCase) {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer || what.empty()) return 0;
    const SearchText search = MakeSearchText(matchCase);
    const std::string key = SearchKey(what, matchCase);
    std::vector<std::size_t> found;
    // Steps over the whole match, so matches do not overlap: "aa" occurs once in "aaa". All are
    // gathered before the first edit, while the offsets still fit the text.
    for (std::size_t at = search.text.find(key); at != std::string::npos; at = search.text.find(key, at + key.size()))
        found.push_back(at);
    if (found.empty()) return 0;
    buffer->BeginUndoGroup();
    // Without line breaks on either side the line numbers stay as they are, so the snapshot still
    // leads to the right line after earlier lines were rewritten.
    if (key.find('\n') == std::string::npos && with.find_first_of("\r\n") == std::string_view::npos) {
        // Within lines: each line with occurrences is rebuilt once, so many on one long line cost
        // its length, not its length for each.
        for (std::size_t i = 0; i < found.size();) {
            const int line = int(PositionOf(search, (long long)found[i]).y);
            const std::string_view old = GetLine(line);
            std::string rebuilt;
            std::size_t copied = 0;
            for (; i < found.size() && PositionOf(search, (long long)found[i]).y == line; ++i) {
                const std::size_t at = std::size_t((long long)found[i] - search.lineStarts[std::size_t(line)]);
                // Copies the text between matches from the original line, which keeps its case:
                // "abcab" with "ab" replaced by "x" becomes "xcx".
                rebuilt.append(old.substr(copied, at - copied)).append(with);
                copied = at + key.size();
            }
            rebuilt.append(old.substr(copied));
            buffer->DeleteText(this, line, 0, line, int(old.size()), CE_ACTION_REPLACE);
            int endLine = line, endChar = 0;
            if (!rebuilt.empty()) buffer->InsertText(this, line, 0, rebuilt, endLine, endChar, CE_ACTION_REPLACE);
        }
    } else {
        // From the last one back, so the positions of those before stay as they were found.
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            const POINT from = PositionOf(search, (long long)*it), to = PositionOf(search, (long long)(*it + key.size()));
            buffer->DeleteText(this, from.y, from.x, to.y, to.x, CE_ACTION_REPLACE);
            int endLine = from.y, endChar = from.x;
            if (!with.empty()) buffer->InsertText(this, from.y, from.x, with, endLine, endChar, CE_ACTION_REPLACE);
        }
    }
    buffer->FlushUndoGroup(this);
    m_typing = false;
    // The caret keeps its old place, clamped to the new text, and the selection is dropped.
    SetCursorPos(m_caret);
    return int(found.size());
}

void CCrystalEditView::GoToLine(int line) { SetCursorPos(POINT{0, std::clamp(line, 0, GetLineCount() - 1)}); }

void CCrystalEditView::EnsureVisible() {
    const int lines = std::max(GetScreenLines(), 1);
    if (m_caret.y < GetTopLine()) ScrollToLine(m_caret.y);
    else if (m_caret.y >= GetTopLine() + lines) ScrollToLine(m_caret.y - lines + 1);
    // Sideways only where columns fit: a view without an area keeps its first column.
    const int column = CalculateActualOffset(m_caret.y, m_caret.x), columns = GetScreenChars();
    if (column < GetOffsetChar()) ScrollToChar(column);
    else if (columns > 0 && column >= GetOffsetChar() + columns) ScrollToChar(column - columns + 1);
}
