#pragma once
// The toolbox's tag bar down the pane's left side: one button per tag of the catalogue in columns,
// then a final button that lets every tag go. Pressing a tag filters by the pressed tags. Shown
// while the preference "Show Tag Bar" is on.
#include <memory>
#include <vector>

#include "core/COffscreenBuffer.h"
#include "editor/toolbox/TagBarButton.h"
#include "window/CWnd.h"

class ToolboxModel;

class ToolboxTagBar : public CWnd {
public:
    static constexpr float kSeparatorHeight = 10;

    explicit ToolboxTagBar(ToolboxModel* model);
    ~ToolboxTagBar() override;
    BOOL Create(HWND parent, const RECT& rect);

    // One button per tag, in the order given.
    void SetTags(const std::vector<CString>& tags);
    std::vector<std::unique_ptr<TagBarButton>>& GetButtons() { return m_buttons; }
    TagBarButton& GetFinalButton() { return m_final; }
    void SetColumnWidth(float width) { m_columnWidth = width; }
    void SetTopButton(TagBarButton* button) { m_topButton = button; }
    void SetExemptButton(TagBarButton* button) { m_exemptButton = button; }

    // 16 to 24 pixels: as many rows as the buttons need in columns of the client height.
    float GetRowHeight() const;
    // Places the buttons in columns; with relayoutPanes the pane is laid out again when the
    // content's right edge moved (always with force).
    void Layout(bool relayoutPanes, bool force);
    // Empty while the bar is off; the final button's without tags; else all buttons' bounds.
    Gdiplus::RectF GetContentRect() const;
    int GetRightEdge() const;
    void Paint(Gdiplus::Graphics* graphics);
    void RedrawNow();
    // Every tag let go, without telling the model.
    void ClearSelection();
    // The tags pressed, in button order.
    std::vector<CString> GetPressedTags() const;

protected:
    void OnPaint() override;
    void OnSize(UINT type, int width, int height) override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    ToolboxModel* m_model;
    TagBarButton m_final;
    float m_columnWidth = 98;
    std::vector<std::unique_ptr<TagBarButton>> m_buttons;
    COffscreenBuffer m_buffer;
    TagBarButton* m_topButton = nullptr;
    TagBarButton* m_exemptButton = nullptr;
};
