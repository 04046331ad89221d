/*
 * Keeps the status bar's state and passes it on to an optional frame. Following a modifier sets
 * the slider from its zoom; detaching clears the help texts and the load. Window and modifier
 * point at each other, so Attach and the destructor look after both ends. Without a frame the
 * values are still kept and the output is skipped.
 */
#include "editor/StatusWindow.h"

#include <algorithm>
#include <cmath>

#include "editor/CSchematicModifier.h"
#include "editor/HelpTextsRecord.h"
#include "editor/IStatusWindowFrame.h"

namespace {

constexpr float kMaxZoom = 200;
// The slider's logarithm runs over 1 to 100.
constexpr float kSliderRange = 100;
constexpr int kSideMargin = 10;
constexpr int kTopMargin = 2;
constexpr int kBottomLoss = 3;
constexpr int kElementGap = 10;
constexpr int kElementCount = 3;

}  // namespace

StatusWindow::StatusWindow(IStatusWindowFrame* frame) : m_frame(frame) {}

StatusWindow::~StatusWindow() {
    // Another status window may have taken over the modifier since, and that link must survive.
    if (m_modifier && m_modifier->GetStatusWindow() == this) m_modifier->AttachStatusWindow(nullptr);
}

void StatusWindow::Attach(CSchematicModifier* modifier) {
    if (modifier == m_modifier) return;
    CSchematicModifier* previous = m_modifier;
    // Stored before either modifier is called, so a nested Attach with the new one returns at the
    // first test instead of recursing.
    m_modifier = modifier;
    if (previous && previous->GetStatusWindow() == this) previous->AttachStatusWindow(nullptr);
    if (modifier) {
        if (modifier->GetStatusWindow() != this) modifier->AttachStatusWindow(this);
        SetZoom(modifier->GetZoom());
        if (m_frame) m_frame->SetControlsAttached(true);
        if (m_detached) {
            m_detached = false;
            if (m_frame) m_frame->Repaint();
        }
        return;
    }
    SendTexts(CString(), CString());
    SetLoad(-1);
    if (m_frame) m_frame->SetControlsAttached(false);
    m_detached = true;
    Layout();
    if (m_frame) m_frame->Repaint();
}

float StatusWindow::SliderPositionForZoom(float zoom) {
    // Zoom 1 gives log(1) = 0 and zoom 200 gives log(100) / log(100) = 1. Far below zoom 1 the
    // logarithm's argument turns negative and the result is not a number, which becomes 0.
    const float position = std::log(1 + (zoom - 1) * (kSliderRange - 1) / (kMaxZoom - 1)) / std::log(kSliderRange);
    return std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
}

float StatusWindow::ZoomForSliderPosition(float position) {
    const float limited = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
    // Inverse of SliderPositionForZoom: position 0.5 gives 1 + (10 - 1) * 199 / 99, a zoom of
    // about 19.1.
    return 1 + (std::pow(kSliderRange, limited) - 1) * (kMaxZoom - 1) / (kSliderRange - 1);
}

void StatusWindow::SetZoom(float zoom) {
    m_sliderPosition = SliderPositionForZoom(zoom);
    if (m_frame) m_frame->Repaint();
}

bool StatusWindow::SetLoad(float load) {
    // Not a number would differ from itself forever; it reads as no load known.
    if (std::isnan(load)) load = -1;
    // The raw value is compared, so 1.5 after 1.2 counts as a change though both show 100.0%.
    if (load == m_load) return false;
    m_load = load;
    if (load >= 0) {
        m_loadBar = std::min(load, 1.0f);
        m_loadText.Format("%.1f%%", double(100 * m_loadBar));
        m_loadShown = true;
    } else {
        m_loadText = "---";
        m_loadBar = 0;
        m_loadShown = false;
    }
    if (m_frame) m_frame->ShowLoadMeter(m_loadShown);
    return true;
}

void StatusWindow::Layout() {
    if (!m_frame) return;
    const RECT client = m_frame->GetClientRect();
    // (left + 10, top + 2) and 20 narrower, 3 lower than the client area.
    RECT rest{client.left + kSideMargin, client.top + kTopMargin, client.right - kSideMargin,
              client.bottom - kBottomLoss + kTopMargin};
    for (int element = 0; element < kElementCount; ++element) {
        SIZE size{};
        if (!m_frame->GetElementSize(element, &size)) continue;
        RECT placed{rest.right - size.cx, rest.top, rest.right, rest.bottom};
        if (element == IStatusWindowFrame::kLoadMeter) {
            placed.top = rest.top + 1;
            placed.bottom = rest.bottom - 1;
        } else {
            placed.top = rest.top + (rest.bottom - rest.top - size.cy) / 2;
            placed.bottom = placed.top + size.cy;
        }
        m_frame->PlaceElement(element, placed);
        // In a client area 300 wide the rest starts as 10 to 290; an element 50 wide lands on 240
        // to 290 and leaves 10 to 230.
        rest.right -= size.cx + kElementGap;
    }
    m_frame->PlaceElement(IStatusWindowFrame::kRest, rest);
}

void StatusWindow::SendTexts(const CString& title, const CString& body) {
    if (!m_frame) return;
    HelpTextsRecord record;
    record.source = m_frame->GetHandle();
    record.sourceId = m_frame->GetControlId();
    record.title = title;
    record.body = body;
    m_frame->NotifyParent(kHelpTextsNotification, record);
}
