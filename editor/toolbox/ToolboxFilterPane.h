#pragma once
// The toolbox's filter pane: toggle buttons on a grid of 22-pixel cells — first the kinds and the
// views, then a connector type each of the "Filter Types" preference — a button that clears the
// filter, and a field naming the view. A press sets the model's filter record and filters again.
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/CGOSingleLineText.h"
#include "core/COffscreenBuffer.h"
#include "editor/toolbox/ToolboxFilterButton.h"
#include "window/CWnd.h"

class ToolboxModel;

class ToolboxFilterPane : public CWnd {
public:
    static constexpr float kCell = 22;

    explicit ToolboxFilterPane(ToolboxModel* model);
    ~ToolboxFilterPane() override;
    BOOL Create(HWND parent, const RECT& rect);

    // Places the buttons and the field for the width (negative: the client width) and records the
    // height they need. Nothing without a window or below 1 pixel.
    void Layout(int width);
    int GetNeededHeight() const { return m_neededHeight; }
    // Every button let go; with repaint, painted again at once.
    void ReleaseButtons(bool repaint);
    void Paint(Gdiplus::Graphics* graphics);
    void RedrawNow();

    // The groups as the layout reads them (tests replace their buttons).
    std::vector<std::unique_ptr<CGOButton>>& FirstGroup() { return m_firstGroup; }
    std::vector<std::unique_ptr<CGOButton>>& SecondGroup() { return m_secondGroup; }
    CGOButton& GetTrailingButton() { return m_trailing; }
    CGOSingleLineText& GetField() { return m_field; }

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    // The filter record from the pressed buttons.
    void ApplyButtons(ToolboxFilterButton& pressed);

    ToolboxModel* m_model;
    COffscreenBuffer m_buffer;
    std::vector<std::unique_ptr<CGOButton>> m_secondGroup;
    std::vector<std::unique_ptr<CGOButton>> m_firstGroup;
    ToolboxFilterButton m_trailing;
    int m_neededHeight = 0;
    CGOSingleLineText m_field;
};
