#pragma once
// A rename box with no window: it remembers how it was opened, takes typed text, and closes the
// way a test tells it (Enter, Tab, Escape with the starting text put back, a click outside).
#include <functional>

#include "editor/IInPlaceEditor.h"

namespace qm::test {

class FakeInPlaceEditor : public IInPlaceEditor {
public:
    bool Create(DWORD style, const RECT& box, CWnd* parent, UINT id, const CString& text, CloseHandler onClose) override {
        ++openings;
        lastStyle = style, lastBox = box, lastParent = parent, lastId = id;
        startText = this->text = text;
        selectedAll = false;
        m_onClose = std::move(onClose);
        m_open = true;
        return true;
    }
    void FocusAndSelectAll() override { selectedAll = true; }
    bool IsOpen() const override { return m_open; }
    void Close() override {
        m_open = false;
        m_onClose = nullptr;
    }

    void Type(const CString& typed) { text = typed; }
    void PressEnter() { Finish(text, false, false); }
    void PressTab() { Finish(text, true, false); }
    void PressEscape() { Finish(startText, false, false); }
    void ClickOutside() { Finish(text, false, true); }

    int openings = 0;
    DWORD lastStyle = 0;
    RECT lastBox{};
    CWnd* lastParent = nullptr;
    UINT lastId = 0;
    CString startText;
    CString text;
    bool selectedAll = false;

private:
    // As the real box: its window is gone before the owner hears of it.
    void Finish(const CString& endText, bool tab, bool clickedOutside) {
        if (!m_open) return;
        m_open = false;
        CloseHandler handler = std::move(m_onClose);
        m_onClose = nullptr;
        const CString copy = endText;
        if (handler) handler(copy, tab, clickedOutside);
    }

    bool m_open = false;
    CloseHandler m_onClose;
};

}  // namespace qm::test
