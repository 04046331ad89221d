/*
 * Keeps a text as a vector of lines and changes it through two primitives, Insert and Delete,
 * which tell the attached views what to redraw but record nothing. InsertText and DeleteText wrap
 * them and add an undo record; Undo and Redo replay records through the bare primitives, so
 * replaying leaves the list itself alone. m_undoPosition splits that list into edits to undo and
 * edits to redo, and beginsGroup marks where a group starts. BeginUndoGroup comes before edits
 * that belong together, FlushUndoGroup after them. Line flags sit beside the text and take no part
 * in undo.
 */
#include "platform/texteditor/CCrystalTextBuffer.h"

#include <algorithm>
#include <iterator>

#include "platform/texteditor/CCrystalTextView.h"

CCrystalTextBuffer::CCrystalTextBuffer() { Reset(); }

CCrystalTextBuffer::~CCrystalTextBuffer() {
    // DetachFromBuffer calls back into RemoveView, which erases from m_views, so the loop walks a
    // copy.
    for (CCrystalTextView* view : std::vector<CCrystalTextView*>(m_views)) view->DetachFromBuffer();
}

// One empty line is put back before the views are told, because they and GetText use
// GetLineCount() - 1 as a line number and as the upper bound of a clamp.
void CCrystalTextBuffer::Reset() {
    m_lines.clear();
    m_lines.emplace_back();
    m_undo.clear();
    m_undoPosition = 0;
    m_undoGroup = false;
    m_undoBeginGroup = true;
    UpdateViews(0, true);
}

void CCrystalTextBuffer::InitNew() { Reset(); }

void CCrystalTextBuffer::FreeAll() { Reset(); }

// The result points into the line's own string, so it must not be kept across an edit.
std::string_view CCrystalTextBuffer::GetLine(int line) const {
    if (line < 0 || line >= GetLineCount()) return {};
    return m_lines[std::size_t(line)].text;
}

CString CCrystalTextBuffer::GetText() const {
    return CString(std::string_view(GetText(0, 0, GetLineCount() - 1, GetLineLength(GetLineCount() - 1))));
}

std::string CCrystalTextBuffer::GetText(int startLine, int startChar, int endLine, int endChar) const {
    const int last = GetLineCount() - 1;
    startLine = std::clamp(startLine, 0, last);
    endLine = std::clamp(endLine, 0, last);
    startChar = std::clamp(startChar, 0, GetLineLength(startLine));
    endChar = std::clamp(endChar, 0, GetLineLength(endLine));
    // Judged after clamping, so a range that lies wholly beyond a line's end also counts as empty.
    if (endLine < startLine || (endLine == startLine && endChar <= startChar)) return {};
    if (startLine == endLine) return std::string(GetLine(startLine).substr(std::size_t(startChar), std::size_t(endChar - startChar)));
    // The exact length, two characters per line end. For lines "ab", "cde", "f" from (0, 1) to (2,
    // 1) that is 1 + 1 + 3 + 4 = 9, the size of "b", "cde" and "f" with two line ends between
    // them.
    std::size_t size = std::size_t(GetLineLength(startLine) - startChar) + std::size_t(endChar);
    for (int i = startLine + 1; i < endLine; ++i) size += std::size_t(GetLineLength(i));
    size += 2 * std::size_t(endLine - startLine);
    std::string out;
    out.reserve(size);
    out.append(GetLine(startLine).substr(std::size_t(startChar)));
    for (int i = startLine + 1; i <= endLine; ++i) {
        out.append("\r\n");
        out.append(i == endLine ? GetLine(i).substr(0, std::size_t(endChar)) : GetLine(i));
    }
    return out;
}

int CCrystalTextBuffer::GetLineOfCharOffset(long long offset) const {
    if (offset < 0) return -1;
    long long start = 0;
    const int count = GetLineCount();
    for (int i = 0; i < count; ++i) {
        const long long length = GetLineLength(i);
        if (offset < start + length + 2) return (i == count - 1 && offset > start + length) ? -1 : i;
        start += length + 2;
    }
    return -1;
}

// --- Edits

namespace {

// The pieces of a text between its line ends (CR LF, CR or LF): one more than the line ends.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The pieces are views into text, which must outlive them.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        pieces.push_back(text.substr(start, i - start));
        // CR LF is one line end; without this step the LF would add an empty piece.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Added even when empty: "a", CR LF, "b", LF gives "a", "b" and "", so the result has at least
    // one piece.
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

// The existing line keeps its flags along with the text before the insertion point; lines made by
// the insertion start without flags.
bool CCrystalTextBuffer::Insert(int line, int column, std::string_view text, int& endLine, int& endChar) {
    if (line < 0 || line >= GetLineCount()) return false;
    column = std::clamp(column, 0, GetLineLength(line));
    std::string& head = m_lines[std::size_t(line)].text;
    // Typing inserts text without a line end, one character at a time.
    if (text.find_first_of("\r\n") == std::string_view::npos) {
        head.insert(std::size_t(column), text);
        endLine = line;
        endChar = column + int(text.size());
        UpdateViews(line, false);
        return true;
    }
    const std::vector<std::string_view> pieces = SplitLines(text);
    // The new lines are made apart and moved in at once, so a long text costs its length.
    std::vector<Line> added(pieces.size() - 1);
    for (std::size_t i = 1; i < pieces.size(); ++i) added[i - 1].text.assign(pieces[i]);
    // The order matters here: endChar is taken before the old tail is joined on, and the tail is
    // copied before head is cut. Inserting "x", LF, "y" at column 2 of "abcd" gives "abx" and
    // "ycd", with endChar 1.
    std::string& last = added.back().text;
    endChar = int(last.size());
    last.append(head, std::size_t(column));
    head.resize(std::size_t(column));
    head.append(pieces[0]);
    // This may move the lines in memory, so head and last must not be used after it.
    m_lines.insert(m_lines.begin() + line + 1, std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    endLine = line + int(pieces.size()) - 1;
    UpdateViews(line, true);
    return true;
}

bool CCrystalTextBuffer::Delete(int startLine, int startChar, int endLine, int endChar, std::string* deleted) {
    const int count = GetLineCount();
    if (startLine < 0 || startLine >= count || endLine < 0 || endLine >= count) return false;
    startChar = std::clamp(startChar, 0, GetLineLength(startLine));
    endChar = std::clamp(endChar, 0, GetLineLength(endLine));
    if (endLine < startLine || (endLine == startLine && endChar < startChar)) return false;
    // The copy has to be made while the range is still in the text; DeleteText needs it for the
    // undo record.
    if (deleted) *deleted = GetText(startLine, startChar, endLine, endChar);
    std::string& head = m_lines[std::size_t(startLine)].text;
    if (startLine == endLine) {
        head.erase(std::size_t(startChar), std::size_t(endChar - startChar));
        UpdateViews(startLine, false);
        return true;
    }
    // Joins what precedes the range to what follows it, then drops the lines after the first
    // through endLine. The first line keeps its flags; those of the dropped lines go with them.
    head.resize(std::size_t(startChar));
    head.append(m_lines[std::size_t(endLine)].text, std::size_t(endChar));
    m_lines.erase(m_lines.begin() + startLine + 1, m_lines.begin() + endLine + 1);
    UpdateViews(startLine, true);
    return true;
}

bool CCrystalTextBuffer::InsertText(CCrystalTextView*, int line, int column, std::string_view text, int& endLine,
                                    int& endChar, int action) {
    if (line < 0 || line >= GetLineCount()) return false;
    // Clamped here as well as in Insert, so that the record holds the column really used and Undo
    // deletes the right range.
    column = std::clamp(column, 0, GetLineLength(line));
    if (!Insert(line, column, text, endLine, endChar)) return false;
    if (!text.empty()) Record({true, false, action, line, column, endLine, endChar, std::string(text)});
    return true;
}

bool CCrystalTextBuffer::DeleteText(CCrystalTextView*, int startLine, int startChar, int endLine, int endChar,
                                    int action) {
    std::string deleted;
    if (!Delete(startLine, startChar, endLine, endChar, &deleted)) return false;
    // Deleting an empty range succeeds but is not recorded, since Record would throw away the
    // edits waiting to be redone.
    if (!deleted.empty()) {
        startChar = std::clamp(startChar, 0, GetLineLength(startLine));
        Record({false, false, action, startLine, startChar, endLine, endChar, std::move(deleted)});
    }
    return true;
}

// --- Undo groups

void CCrystalTextBuffer::Record(UndoRecord record) {
    // A new edit after an undo drops the records beyond the current position; they describe a text
    // that no longer comes about.
    m_undo.resize(m_undoPosition);
    // An edit outside a group forms a group of its own. Inside one, the first record starts it
    // unless merging was asked for, and the later ones join; the very first record in the list has
    // nothing to join.
    record.beginsGroup = !m_undoGroup || m_undoBeginGroup || m_undo.empty();
    m_undoBeginGroup = false;
    m_undo.push_back(std::move(record));
    m_undoPosition = m_undo.size();
    m_groupRecorded = true;
}

void CCrystalTextBuffer::ClearUndo() {
    m_undo.clear();
    m_undoPosition = 0;
    m_undoGroup = false;
    m_undoBeginGroup = true;
}

void CCrystalTextBuffer::BeginUndoGroup(bool mergeWithPrevious) {
    m_undoGroup = true;
    // When merging, the next record does not start a group, so it is undone together with the
    // group before it.
    m_undoBeginGroup = !mergeWithPrevious;
    m_groupRecorded = false;
}

void CCrystalTextBuffer::FlushUndoGroup(CCrystalTextView* source) {
    // Without a record made since BeginUndoGroup, the last record would belong to an earlier
    // group, so nothing is reported.
    const bool report = m_undoGroup && m_groupRecorded && m_undoPosition > 0;
    m_undoGroup = false;
    m_undoBeginGroup = true;
    m_groupRecorded = false;
    if (report && source) {
        const UndoRecord& last = m_undo[m_undoPosition - 1];
        source->OnEditOperation(last.action, last.text);
    }
}

int CCrystalTextBuffer::GetUndoAction() const {
    if (m_undoPosition == 0) return CE_ACTION_UNKNOWN;
    // Goes back to the group's first record, whose code stands for the group. For a typing record
    // followed by an indent record this answers CE_ACTION_TYPING, while FlushUndoGroup reports
    // CE_ACTION_AUTOINDENT.
    std::size_t i = m_undoPosition - 1;
    while (i > 0 && !m_undo[i].beginsGroup) --i;
    return m_undo[i].action;
}

bool CCrystalTextBuffer::Undo(int& line, int& column) {
    if (!CanUndo()) return false;
    for (;;) {
        // Records are undone last to first, because each one's positions hold for the text as it
        // was right after that edit. An insertion is undone by deleting its range, a deletion by
        // inserting its saved text.
        const UndoRecord& r = m_undo[--m_undoPosition];
        int endLine = 0, endChar = 0;
        if (r.insert)
            Delete(r.startLine, r.startChar, r.endLine, r.endChar, nullptr);
        else
            Insert(r.startLine, r.startChar, r.text, endLine, endChar);
        // Overwritten on each pass, so the caller ends up with the start of the group's earliest
        // edit.
        line = r.startLine;
        column = r.startChar;
        if (r.beginsGroup || m_undoPosition == 0) break;
    }
    return true;
}

bool CCrystalTextBuffer::Redo(int& line, int& column) {
    if (!CanRedo()) return false;
    do {
        const UndoRecord& r = m_undo[m_undoPosition++];
        // Preset to the start for a deletion, which leaves the caret there; Insert overwrites both
        // with the end of its text.
        int endLine = r.startLine, endChar = r.startChar;
        if (r.insert) Insert(r.startLine, r.startChar, r.text, endLine, endChar);
        else Delete(r.startLine, r.startChar, r.endLine, r.endChar, nullptr);
        line = endLine;
        column = endChar;
    } while (m_undoPosition < m_undo.size() && !m_undo[m_undoPosition].beginsGroup);
    return true;
}

// --- Line flags

LineFlags CCrystalTextBuffer::GetLineFlags(int line) const {
    if (line < 0 || line >= GetLineCount()) return 0;
    return m_lines[std::size_t(line)].flags;
}

// The line must exist: there is no check here, and the callers make sure of it.
void CCrystalTextBuffer::SetFlags(int line, LineFlags flags) {
    Line& l = m_lines[std::size_t(line)];
    if (l.flags == flags) return;
    l.flags = flags;
    UpdateViews(line, false);
}

void CCrystalTextBuffer::SetLineFlag(int line, LineFlags mask, bool set, bool exclusive) {
    if (line < 0 || line >= GetLineCount()) return;
    const LineFlags old = m_lines[std::size_t(line)].flags;
    const LineFlags flags = set ? (old | mask) : (old & ~mask);
    if (flags == old) return;
    if (set && exclusive) {
        // Reached when the line lacks some bit of the mask. Just the first holder is cleared, so
        // exclusiveness relies on there being at most one; the holder may be this line itself when
        // the mask has several bits.
        const int holder = FindLineWithFlag(mask);
        if (holder >= 0) SetFlags(holder, GetLineFlags(holder) & ~mask);
        SetFlags(line, GetLineFlags(line) | mask);
        return;
    }
    SetFlags(line, flags);
}

void CCrystalTextBuffer::ClearLineFlagAll(LineFlags mask) {
    for (int i = 0, n = GetLineCount(); i < n; ++i)
        if (m_lines[std::size_t(i)].flags & mask) SetFlags(i, m_lines[std::size_t(i)].flags & ~mask);
}

int CCrystalTextBuffer::FindLineWithFlag(LineFlags mask, int from) const {
    for (int i = std::max(from, 0), n = GetLineCount(); i < n; ++i)
        if (m_lines[std::size_t(i)].flags & mask) return i;
    return -1;
}

void CCrystalTextBuffer::MarkLine(const LineFlagFamily& family, int line, int b, bool exclusive) {
    // An index for which FamilyBit gives no bit changes nothing. On an existing line the mark is
    // set, not toggled.
    const LineFlags bit = FamilyBit(family, b);
    if (!bit) return;
    if (line < 0)
        ClearLineFlagAll(bit);
    else
        SetLineFlag(line, bit, true, exclusive);
}

void CCrystalTextBuffer::ClearFamily(const LineFlagFamily& family, int b) {
    if (b < 0)
        ClearLineFlagAll(family.mask);
    else if (const LineFlags bit = FamilyBit(family, b))
        ClearLineFlagAll(bit);
}

void CCrystalTextBuffer::ToggleBookmark(int line, int b) {
    if (line < 0 || line >= GetLineCount() || b >= kBookmarkCount) return;
    const LineFlags flags = GetLineFlags(line);
    // The plain bookmark is not unique: other lines keep theirs. On a line that holds a numbered
    // bookmark and no plain one, nothing happens.
    if (b < 0) {
        if (flags & kPlainBookmark)
            SetFlags(line, flags & ~kPlainBookmark);
        else if (!(flags & LineBookmark.mask))
            SetFlags(line, flags | kPlainBookmark);
        return;
    }
    const LineFlags bit = FamilyBit(LineBookmark, b);
    if (flags & bit) {
        SetFlags(line, flags & ~bit);
        return;
    }
    // The number is taken from whichever line has it, and the bookmark already on this line is
    // replaced: toggling 3 on a line that holds 5 leaves it with 3 alone.
    ClearLineFlagAll(bit);
    SetFlags(line, (flags & ~LineBookmark.mask) | bit);
}

// --- Views

void CCrystalTextBuffer::AddView(CCrystalTextView* view) {
    // Null and repeated views are ignored, so a view is told of a change once.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CCrystalTextBuffer::RemoveView(CCrystalTextView* view) { std::erase(m_views, view); }

void CCrystalTextBuffer::UpdateViews(int line, bool lineCountChanged) {
    // Walks the list itself, so a view must not attach or detach while it handles UpdateView.
    for (CCrystalTextView* view : m_views) view->UpdateView(line, lineCountChanged);
}
