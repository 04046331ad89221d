#pragma once
// The logic of the editing frame's status bar: which view it follows, the zoom slider's position
// and the processor-load text. The window and its child controls belong to the frame.
#include "platform/mfc/CString.h"

class CSchematicModifier;
class IStatusWindowFrame;

class StatusWindow {
public:
    explicit StatusWindow(IStatusWindowFrame* frame = nullptr);
    // Detaches from the modifier.
    ~StatusWindow();
    StatusWindow(const StatusWindow&) = delete;
    StatusWindow& operator=(const StatusWindow&) = delete;

    // Follows the modifier and shows its zoom; null detaches (empty texts, no load shown).
    void Attach(CSchematicModifier* modifier);
    CSchematicModifier* GetModifier() const { return m_modifier; }
    bool IsDetached() const { return m_detached; }

    // The slider runs logarithmically: zoom 1 at 0, zoom 200 at 1.
    void SetZoom(float zoom);
    float GetSliderPosition() const { return m_sliderPosition; }
    static float SliderPositionForZoom(float zoom);
    static float ZoomForSliderPosition(float position);

    // A share of the processor (0 to 1, more shows as 1); negative or not a number shows "---"
    // and hides the meter. True when the value changed.
    bool SetLoad(float load);
    const CString& GetLoadText() const { return m_loadText; }
    float GetLoadBarValue() const { return m_loadBar; }
    bool IsLoadMeterShown() const { return m_loadShown; }

    // The frame's elements right to left from the right edge, the rest to the last.
    void Layout();
    // Title and body to the parent window as help texts.
    void SendTexts(const CString& title, const CString& body);

private:
    IStatusWindowFrame* m_frame;
    CSchematicModifier* m_modifier = nullptr;
    bool m_detached = true;
    float m_sliderPosition = 0;
    float m_load = -1;
    CString m_loadText{"---"};
    float m_loadBar = 0;
    bool m_loadShown = false;
};
