#pragma once
// The synchronise mode: begun from the component menu on one selected module, the source; each
// click on another module then synchronises it with the source, or takes it out again
// (CSchematicWnd::ToggleSyncWithSource). A click on the source or on empty space, a right press,
// Esc, any other edit or another module shown ends it. It lasts over many presses and releases.
#include "editor/gestures/SchematicGesture.h"

class SyncModeGesture : public SchematicGesture {
public:
    using SchematicGesture::SchematicGesture;

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kSynchronising; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override { (void)previous, (void)point, (void)flags; }
    void Release(POINT point, UINT flags) override;
    // No hover marks while the mode lasts.
    bool HasOverlay() const override { return true; }
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    void Cancel() override;

private:
    void Finish();
};
