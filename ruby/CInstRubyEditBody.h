#pragma once
// The Ruby component's body in the editing environment: the frame, the code drawn by the
// windowless editor, the ON/OFF tab, the snippet button, the connector buttons and the bottom
// panel with the error, result and watches; its hit test and mouse handling (the splitter, the
// connector buttons, the panel's scroll bar). Geometry in grid units from the component's
// position: the code area {1, 0, W, H}, its bottom p units the panel. GUI thread.
#include "core/HitRecord.h"
#include "platform/gdiplus/Gdiplus.h"

class CInstRubyEdit;
class IComponentEngine;
struct MouseMessage;

class CInstRubyEditBody {
public:
    explicit CInstRubyEditBody(CInstRubyEdit& owner) : m_owner(owner) {}

    Gdiplus::RectF GetBodyRect(float zoom);
    Gdiplus::RectF GetLabelRect(float x, float y);
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip);
    // Editor mouse messages in module grid units; ignored without an engine.
    void HandleMouse(MouseMessage* message);
    // Point relative to the component; the record's area is the cursor kind, null off the body's parts.
    HitRecord* HitTest(float x, float y);
    // The stored panel height within what the connectors leave of the body; 0 for no panel.
    float GetPanelHeight() const;
    float GetPanelContentHeight() const { return m_panelContentHeight; }
    float GetPanelScroll() const { return m_panelScroll; }
    void SetPanelScroll(float scroll) { m_panelScroll = scroll; }
    // Module grid units; (-1, -1, 0, 0) when the body is too low for the button.
    Gdiplus::RectF GetSnippetButtonRect() const;
    // The scroll marks and the tab hide while the editor window is open over a low body.
    void SetDecorations(bool on) { m_decorations = on; }
    // Opens the editor window over the code; a point inside the module (x and y above 0) places the caret.
    void OpenEditor(Gdiplus::PointF point);
    // The editor showing the code marks the error line.
    void RefreshEditorError();

private:
    Gdiplus::Graphics* PanelMeasureGraphics() const;
    void DrawPanel(Gdiplus::Graphics* graphics, float x, float y, float zoom, float p, Gdiplus::ARGB frame);
    void DrawOnOffTab(Gdiplus::Graphics* graphics, float x, float y, float zoom, Gdiplus::ARGB frame);
    void DrawSnippetButton(Gdiplus::Graphics* graphics, float x, float y, float zoom, Gdiplus::ARGB frame);
    void DrawConnectorButtons(Gdiplus::Graphics* graphics, float x, float y, float zoom, Gdiplus::ARGB frame);
    void StartCapture(IComponentEngine& synth);
    void DragConnectorButton(IComponentEngine& synth, bool inputs, float pointY);
    void EndDrags(IComponentEngine& synth);
    bool InModuleShown() const;

    CInstRubyEdit& m_owner;
    float m_panelScroll = 0.0f;
    float m_panelContentHeight = 0.0f;
    bool m_decorations = true;
    bool m_errorFrame = false;
    bool m_splitterDrag = false;
    bool m_inputDrag = false;
    bool m_outputDrag = false;
    bool m_thumbDrag = false;
    float m_dragAnchor = 0.0f;
    float m_dragStart = 0.0f;
    float m_dragRemainder = 0.0f;
    HitRecord m_bodyHit;
};
