#pragma once
// A left press on an edge marker of the one selected panel item switches whether that edge stays
// aligned, recorded at once; the gesture then waits for the release.
#include "modules/GuiViewTransformChain.h"
#include "editor/gestures/SchematicGesture.h"

class PanelEdgeToggleGesture : public SchematicGesture {
public:
    PanelEdgeToggleGesture(CSchematicWnd& window, const GuiViewTransformChain& item, int marker)
        : SchematicGesture(window), m_item(item), m_marker(marker) {}
    explicit PanelEdgeToggleGesture(CSchematicWnd& window) : SchematicGesture(window) {}

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kPanelEdgeToggle; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    void Cancel() override {}

private:
    GuiViewTransformChain m_item{nullptr};
    int m_marker = 0;
};
