#pragma once
// A graphics object with hover, selected, pressed and disabled states and an optional frame: the
// base of the toolbox items and the connector-editor buttons. The editing windows drive the states.
#include "catalogue/CGraphicsObj.h"

class CGOButton : public CGraphicsObj {
public:
    CGOButton(const Gdiplus::RectF& rect, bool visible);

    // The frame while it is shown, then the content.
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    // The setters give true when the state changed.
    virtual bool SetHover(bool hover);
    virtual bool IsHover() const { return m_hover; }
    virtual bool SetSelected(bool selected);
    virtual bool IsSelected() const { return m_selected; }
    virtual bool SetPressed(bool pressed);
    virtual bool IsPressed() const { return m_pressed; }
    virtual bool SetDisabled(bool disabled);
    virtual bool IsDisabled() const { return m_disabled; }
    // A change lays the content out again for the current rectangle.
    virtual bool SetFrameShown(bool shown);
    virtual bool IsFrameShown() const { return m_frameShown; }
    // A white wash and a black outline whose alphas add up by state; nothing without hover,
    // selection or press.
    virtual void DrawFrame(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset);
    virtual void DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset);

protected:
    bool m_hover = false;
    bool m_selected = false;
    bool m_pressed = false;
    bool m_disabled = false;
    bool m_frameShown = true;
    // The margin subclasses keep between the frame and their content.
    float m_inset = 1.0f;
};
