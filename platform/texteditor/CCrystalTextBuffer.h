#pragma once
// The text of an editor: lines of Windows-1252 characters ended by CR LF (no line end after the
// last line), each with a LineFlags word. Edits insert and delete at (line, column) and are
// recorded in undo groups that carry the edit operation's code. Attached views are told which
// lines changed so they redraw them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/texteditor/LineFlags.h"

class CCrystalTextView;

// The operation codes an undo group carries and the view reports when a group completes.
enum : int {
    CE_ACTION_UNKNOWN = 0,
    CE_ACTION_PASTE = 1,
    CE_ACTION_DELSEL = 2,
    CE_ACTION_CUT = 3,
    CE_ACTION_TYPING = 4,
    CE_ACTION_BACKSPACE = 5,
    CE_ACTION_INDENT = 6,
    CE_ACTION_DRAGDROP = 7,
    CE_ACTION_REPLACE = 8,
    CE_ACTION_DELETE = 9,
    CE_ACTION_AUTOINDENT = 10,
};

class CCrystalTextBuffer {
public:
    CCrystalTextBuffer();
    ~CCrystalTextBuffer();
    CCrystalTextBuffer(const CCrystalTextBuffer&) = delete;
    CCrystalTextBuffer& operator=(const CCrystalTextBuffer&) = delete;

    // Both leave one empty line without flags and an empty undo record.
    void InitNew();
    void FreeAll();

    int GetLineCount() const { return int(m_lines.size()); }
    // Empty (and 0) for a line that does not exist.
    std::string_view GetLine(int line) const;
    const char* GetLineChars(int line) const { return GetLine(line).data(); }
    int GetLineLength(int line) const { return int(GetLine(line).size()); }
    // The whole text, lines joined by CR LF.
    CString GetText() const;
    // The text from (startLine, startChar) up to (endLine, endChar), positions clamped to the text.
    std::string GetText(int startLine, int startChar, int endLine, int endChar) const;
    // The line holding a character offset, each line counting its length + 2 for its line end and
    // the end of the text counting as the last line's; -1 before or beyond the text.
    int GetLineOfCharOffset(long long offset) const;

    // A line end in the inserted text is CR LF, a lone CR or a lone LF. Columns beyond a line's end
    // are taken as its end; an edit on a line that does not exist changes nothing and answers false.
    // (endLine, endChar) is where the inserted text ends.
    bool InsertText(CCrystalTextView* source, int line, int column, std::string_view text, int& endLine,
                    int& endChar, int action = CE_ACTION_UNKNOWN);
    bool DeleteText(CCrystalTextView* source, int startLine, int startChar, int endLine, int endChar,
                    int action = CE_ACTION_UNKNOWN);

    // Edits between Begin and Flush form one group, undone and redone whole. Flush reports the
    // group to the source view (its operation code and the text of its last edit).
    void BeginUndoGroup(bool mergeWithPrevious = false);
    void FlushUndoGroup(CCrystalTextView* source);
    bool CanUndo() const { return m_undoPosition > 0; }
    bool CanRedo() const { return m_undoPosition < m_undo.size(); }
    // Where the caret goes: the start of the group's first undone edit / the end of its last redone one.
    bool Undo(int& line, int& column);
    bool Redo(int& line, int& column);
    // Forgets every group: a text loaded whole is no edit to undo.
    void ClearUndo();
    // The operation code of the group that Undo would undo (CE_ACTION_UNKNOWN when none).
    int GetUndoAction() const;

    // Line flags; lines that do not exist have none and ignore changes.
    LineFlags GetLineFlags(int line) const;
    // Nothing happens when the word would not change. Exclusive: the mask's bits are first taken
    // from the first line (from the top) that has any of them.
    void SetLineFlag(int line, LineFlags mask, bool set, bool exclusive = false);
    // Every line with any bit of the mask loses those bits.
    void ClearLineFlagAll(LineFlags mask);
    // The first line (from `from` down) with any bit of the mask, or -1.
    int FindLineWithFlag(LineFlags mask, int from = 0) const;

    // Family marks: bit b of the family on the line; with line < 0 that bit is cleared on all lines.
    void MarkLine(const LineFlagFamily& family, int line, int b, bool exclusive);
    // Bit b of the family on all lines, or with b < 0 the whole family.
    void ClearFamily(const LineFlagFamily& family, int b);
    // Bookmark b (0-9) toggles on the line and moves there from any other; b < 0 toggles the plain
    // bookmark, set only on a line without any bookmark.
    void ToggleBookmark(int line, int b);
    void ClearNumberedBookmarks() { ClearLineFlagAll(kNumberedBookmarks); }
    void ClearAllBookmarks() { ClearLineFlagAll(LineBookmark.mask); }

    // Views are not owned; a view detaches itself before it goes.
    void AddView(CCrystalTextView* view);
    void RemoveView(CCrystalTextView* view);

private:
    struct Line {
        std::string text;
        LineFlags flags = 0;
    };
    struct UndoRecord {
        bool insert;
        bool beginsGroup;
        int action;
        int startLine, startChar, endLine, endChar;
        std::string text;
    };

    void Reset();
    bool Insert(int line, int column, std::string_view text, int& endLine, int& endChar);
    bool Delete(int startLine, int startChar, int endLine, int endChar, std::string* deleted);
    void Record(UndoRecord record);
    void SetFlags(int line, LineFlags flags);
    // Lines from `line` down changed; with lineCountChanged everything below moved too.
    void UpdateViews(int line, bool lineCountChanged);

    std::vector<Line> m_lines;
    std::vector<UndoRecord> m_undo;
    std::size_t m_undoPosition = 0;
    bool m_undoGroup = false;
    bool m_undoBeginGroup = true;
    bool m_groupRecorded = false;
    std::vector<CCrystalTextView*> m_views;
};
