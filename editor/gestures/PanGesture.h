#pragma once
// Left Alt and the left button drag the view: the scroll offset follows the pointer. At small
// zooms the whole schematic is drawn once into a picture that is shown alone while panning.
#include "editor/gestures/SchematicGesture.h"

class PanGesture : public SchematicGesture {
public:
    using SchematicGesture::SchematicGesture;
    // The largest zoom that still pans over a picture.
    static constexpr float kPictureZoomLimit = 4.0f;

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kPanning; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    void Cancel() override;

private:
    POINT m_lastPoint{};
};
