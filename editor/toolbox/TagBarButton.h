#pragma once
// A button of the toolbox's tag bar: a tag to filter by, or a separator (a text starting "---",
// with an optional title after it). Pressed is its on state; the second state flag marks a tag
// the current item carries.
#include "catalogue/CGOButton.h"
#include "platform/mfc/CString.h"

class TagBarButton : public CGOButton {
public:
    explicit TagBarButton(const CString& text) : CGOButton(Gdiplus::RectF(), true), m_text(text) {}

    const CString& GetText() const { return m_text; }
    bool IsSeparator() const { return m_text.Left(3) == "---"; }
    // The text without its first three characters, trimmed at both ends.
    CString GetTitle() const;
    bool GetSecondState() const { return m_secondState; }
    bool SetSecondState(bool on);

    void DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

private:
    CString m_text;
    bool m_secondState = false;
};
