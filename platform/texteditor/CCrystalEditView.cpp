#include "platform/texteditor/CCrystalEditView.h"

#include <algorithm>
#include <cctype>

#include "platform/texteditor/CCrystalTextBuffer.h"

namespace {

bool Before(const POINT& a, const POINT& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

POINT CCrystalEditView::Clamp(const POINT& position) const {
    const int line = std::clamp(int(position.y), 0, GetLineCount() - 1);
    return POINT{std::clamp(int(position.x), 0, GetLineLength(line)), line};
}

void CCrystalEditView::Place(const POINT& caret, bool extend) {
    m_caret = Clamp(caret);
    if (!extend) m_anchor = m_caret;
    SetSelection(m_anchor, m_caret);
    m_typing = false;
    EnsureVisible();
}

void CCrystalEditView::SetCursorPos(const POINT& position) {
    m_wantedColumn = -1;
    Place(position, false);
}

bool CCrystalEditView::HasSelection() const { return m_caret.x != m_anchor.x || m_caret.y != m_anchor.y; }

std::string CCrystalEditView::GetSelectedText() const {
    const CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer || !HasSelection()) return {};
    const POINT from = Before(m_anchor, m_caret) ? m_anchor : m_caret, to = Before(m_anchor, m_caret) ? m_caret : m_anchor;
    return buffer->GetText(from.y, from.x, to.y, to.x);
}

void CCrystalEditView::SelectAll() {
    const int last = GetLineCount() - 1;
    m_anchor = POINT{0, 0};
    m_caret = POINT{GetLineLength(last), last};
    SetSelection(m_anchor, m_caret);
    m_typing = false;
}

bool CCrystalEditView::DeleteSelection(int action) {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer || !HasSelection()) return false;
    const POINT from = Before(m_anchor, m_caret) ? m_anchor : m_caret, to = Before(m_anchor, m_caret) ? m_caret : m_anchor;
    buffer->DeleteText(this, from.y, from.x, to.y, to.x, action);
    m_caret = m_anchor = from;
    SetSelection(m_anchor, m_caret);
    return true;
}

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
    buffer->BeginUndoGroup(merge);
    DeleteSelection(CE_ACTION_TYPING);
    InsertAtCaret(text, CE_ACTION_TYPING);
    buffer->FlushUndoGroup(this);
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
    const std::size_t blanks = std::min<std::size_t>(line.find_first_not_of(" \t") == std::string_view::npos
                                                         ? line.size()
                                                         : line.find_first_not_of(" \t"),
                                                     std::size_t(m_caret.x));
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
        to = (move == Move::Left) == caretFirst ? m_caret : m_anchor;
        m_wantedColumn = -1;
        Place(to, false);
        return;
    }
    const auto vertical = [&](int lines) {
        if (m_wantedColumn < 0) m_wantedColumn = CalculateActualOffset(m_caret.y, m_caret.x);
        const int line = std::clamp(int(m_caret.y) + lines, 0, last);
        int index = 0;
        while (index < GetLineLength(line) && CalculateActualOffset(line, index + 1) <= m_wantedColumn) ++index;
        return POINT{index, line};
    };
    const int page = std::max(GetScreenLines() - 1, 1);
    switch (move) {
        case Move::Left: to = m_caret.x > 0 ? POINT{m_caret.x - 1, m_caret.y} : m_caret.y > 0 ? POINT{GetLineLength(m_caret.y - 1), m_caret.y - 1} : m_caret; break;
        case Move::Right: to = m_caret.x < GetLineLength(m_caret.y) ? POINT{m_caret.x + 1, m_caret.y} : m_caret.y < last ? POINT{0, m_caret.y + 1} : m_caret; break;
        case Move::Up: to = vertical(-1); break;
        case Move::Down: to = vertical(1); break;
        case Move::PageUp: to = vertical(-page); ScrollToLine(GetTopLine() - page); break;
        case Move::PageDown: to = vertical(page); ScrollToLine(GetTopLine() + page); break;
        case Move::LineStart: {
            // First to the line's first non-blank, then to its start.
            const std::string_view line = GetLine(m_caret.y);
            const std::size_t first = line.find_first_not_of(" \t");
            const int indent = first == std::string_view::npos ? int(line.size()) : int(first);
            to = POINT{m_caret.x == indent ? 0 : indent, m_caret.y};
            break;
        }
        case Move::LineEnd: to = POINT{GetLineLength(m_caret.y), m_caret.y}; break;
        case Move::TextStart: to = POINT{0, 0}; break;
        case Move::TextEnd: to = POINT{GetLineLength(last), last}; break;
        case Move::WordLeft: {
            const std::string_view line = GetLine(m_caret.y);
            int x = m_caret.x;
            if (x == 0) { to = m_caret.y > 0 ? POINT{GetLineLength(m_caret.y - 1), m_caret.y - 1} : m_caret; break; }
            while (x > 0 && !IsWordChar(line[std::size_t(x - 1)])) --x;
            while (x > 0 && IsWordChar(line[std::size_t(x - 1)])) --x;
            to = POINT{x, m_caret.y};
            break;
        }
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
    if (move != Move::Up && move != Move::Down && move != Move::PageUp && move != Move::PageDown) m_wantedColumn = -1;
    Place(to, extend);
}

POINT CCrystalEditView::PositionAt(const POINT& point) {
    const RECT client = GetClientRect();
    const int h = std::max(GetLineHeight(), 1), w = std::max(GetCharWidth(), 1);
    const int row = point.y < client.top ? -1 : int((point.y - client.top) / h);
    const int line = std::clamp(GetTopLine() + row, 0, GetLineCount() - 1);
    const int x = int(point.x - client.left - GetMarginWidth());
    // The nearer edge of the cell under the point.
    const int column = x <= 0 ? 0 : (x + w / 2) / w;
    int index = 0;
    while (index < GetLineLength(line) && CalculateActualOffset(line, index + 1) <= column) ++index;
    return POINT{index, line};
}

void CCrystalEditView::ClickAt(const POINT& point, bool extend) {
    m_wantedColumn = -1;
    Place(PositionAt(point), extend);
}

void CCrystalEditView::DragTo(const POINT& point) { Place(PositionAt(point), true); }

bool CCrystalEditView::Copy(std::string& text) const {
    if (!HasSelection()) return false;
    text = GetSelectedText();
    return true;
}

bool CCrystalEditView::Cut(std::string& text) {
    CCrystalTextBuffer* buffer = GetTextBuffer();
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

int CCrystalEditView::FindOnLine(int line, int from, std::string_view what, bool matchCase) const {
    const std::string_view text = GetLine(line);
    if (what.empty() || what.size() > text.size()) return -1;
    const auto same = [matchCase](char a, char b) {
        return matchCase ? a == b : std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    for (std::size_t at = std::size_t(std::max(from, 0)); at + what.size() <= text.size(); ++at) {
        std::size_t k = 0;
        while (k < what.size() && same(text[at + k], what[k])) ++k;
        if (k == what.size()) return int(at);
    }
    return -1;
}

bool CCrystalEditView::FindText(std::string_view what, bool matchCase) {
    if (!GetTextBuffer() || what.empty()) return false;
    const POINT start = Before(m_anchor, m_caret) ? m_caret : m_anchor;
    const int lines = GetLineCount();
    // Every line once from the caret's, then the caret's line again up to the caret.
    for (int k = 0; k <= lines; ++k) {
        const int line = (int(start.y) + k) % lines;
        const int at = FindOnLine(line, k == 0 ? int(start.x) : 0, what, matchCase);
        if (at < 0) continue;
        if (k == lines && at >= start.x) break;
        m_wantedColumn = -1;
        m_anchor = POINT{at, line};
        Place(POINT{at + int(what.size()), line}, true);
        return true;
    }
    return false;
}

bool CCrystalEditView::ReplaceSelection(std::string_view what, std::string_view with, bool matchCase) {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer || what.empty()) return false;
    const POINT from = Before(m_anchor, m_caret) ? m_anchor : m_caret, to = Before(m_anchor, m_caret) ? m_caret : m_anchor;
    const bool selected = from.y == to.y && to.x - from.x == int(what.size()) && FindOnLine(from.y, from.x, what, matchCase) == from.x;
    if (!selected) {
        FindText(what, matchCase);
        return false;
    }
    buffer->BeginUndoGroup();
    DeleteSelection(CE_ACTION_REPLACE);
    InsertAtCaret(with, CE_ACTION_REPLACE);
    buffer->FlushUndoGroup(this);
    m_typing = false;
    FindText(what, matchCase);
    return true;
}

int CCrystalEditView::ReplaceAll(std::string_view what, std::string_view with, bool matchCase) {
    CCrystalTextBuffer* buffer = GetTextBuffer();
    if (!buffer || what.empty()) return 0;
    int count = 0;
    buffer->BeginUndoGroup();
    for (int line = 0; line < GetLineCount(); ++line) {
        for (int at = FindOnLine(line, 0, what, matchCase); at >= 0; at = FindOnLine(line, at + int(with.size()), what, matchCase)) {
            buffer->DeleteText(this, line, at, line, at + int(what.size()), CE_ACTION_REPLACE);
            int endLine = line, endChar = at;
            if (!with.empty()) buffer->InsertText(this, line, at, with, endLine, endChar, CE_ACTION_REPLACE);
            ++count;
            // A replacement with line ends moves on past them.
            if (endLine != line) {
                line = endLine;
                at = endChar - int(with.size());
            }
        }
    }
    buffer->FlushUndoGroup(this);
    m_typing = false;
    SetCursorPos(m_caret);
    return count;
}

void CCrystalEditView::GoToLine(int line) { SetCursorPos(POINT{0, std::clamp(line, 0, GetLineCount() - 1)}); }

void CCrystalEditView::EnsureVisible() {
    const int lines = std::max(GetScreenLines(), 1);
    if (m_caret.y < GetTopLine()) ScrollToLine(m_caret.y);
    else if (m_caret.y >= GetTopLine() + lines) ScrollToLine(m_caret.y - lines + 1);
}
