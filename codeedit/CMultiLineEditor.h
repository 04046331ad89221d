#pragma once
// The embedded code editor as far as its owner sees it: the text with its line flags and first
// visible line, colouring through the owner's parser, drawing into the schematic without a window,
// and the edit cycle (focus gained, edits, focus lost) that reports to the owner.
// PENDING(code editor): the child window of the schematic window, caret, keys, selection and
// colour lists; until then the window is a flag and edits arrive through ReplaceText.
#include <cstdint>

#include "codeedit/CMultiLineStateData.h"
#include "platform/gdiplus/GdiplusTypes.h"

class IEmbeddedEditor;
class ISchematicWindow;

namespace Gdiplus {
class Graphics;
}

class CMultiLineEditor {
public:
    // The flag bit of a line where the colouring stopped.
    static constexpr std::int32_t kErrorLineFlag = 1;

    explicit CMultiLineEditor(IEmbeddedEditor* owner) : m_owner(owner) {}

    void SaveState(CMultiLineStateData& state) const { state = m_state; }
    void RestoreState(const CMultiLineStateData& state) { m_state = state; }
    // Colours the text through the owner's parser.
    void Reparse();

    const CString& GetText() const { return m_state.text; }
    void SetLineFlag(std::int32_t line, std::int32_t flags) { m_state.lineFlags[line] = flags; }
    void ClearLineFlag(std::int32_t line) { m_state.lineFlags.erase(line); }
    void ClearLineFlags(std::int32_t flags);
    const CMultiLineStateData& GetState() const { return m_state; }

    // Draws the text into a pixel rectangle at the zoom and remembers whether lines lie below it.
    void DrawInto(Gdiplus::Graphics* graphics, const Gdiplus::RectF& pixels, float zoom);
    bool HasLinesBelowView() const { return m_linesBelow; }
    std::int32_t GetFirstVisibleLine() const { return m_state.firstVisibleLine; }

    // The window: a child of the schematic window while the user edits.
    bool Create(ISchematicWindow* parent, const Gdiplus::Rect& pixels, int controlId);
    bool HasWindow() const { return m_window; }
    const Gdiplus::Rect& GetWindowRect() const { return m_windowRect; }
    void Show(bool show) { m_visible = show && m_window; }
    bool IsVisible() const { return m_visible; }
    // Saves the start state of the edit.
    void SetFocus();
    bool HasFocus() const { return m_focus; }
    // Answers whether a window was destroyed.
    int Destroy();
    // A left button press inside the window, in window pixels: where the caret goes.
    void LeftButtonDown(const Gdiplus::Point& pixel) { m_lastClick = pixel; }
    const Gdiplus::Point& GetLastClick() const { return m_lastClick; }

    // One edit command: the new text, then the owner is told.
    void ReplaceText(const CString& text);
    // The focus leaves: the owner gets the start state and the state now.
    int KillFocus();

private:
    IEmbeddedEditor* m_owner;
    CMultiLineStateData m_state;
    CMultiLineStateData m_startState;
    bool m_linesBelow = false;
    bool m_window = false;
    bool m_visible = false;
    bool m_focus = false;
    Gdiplus::Rect m_windowRect;
    Gdiplus::Point m_lastClick{-1, -1};
};
