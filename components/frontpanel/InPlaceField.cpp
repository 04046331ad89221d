/*
 * Answers the pointer query and the left press for a component whose control opens inside a field.
 * Both functions pull the field's area anew on each call and hit-test against it, so a moved or
 * resized field takes effect at once. They keep no state: the component passes in its connectors,
 * its answer buffer and the action that opens the control.
 */
#include "components/frontpanel/InPlaceField.h"

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "core/CInst.h"
#include "core/IComponentEngine.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"

namespace in_place_field {

// The answer is written into the caller's info and returned as a pointer to it, so it lives as
// long as that object. On a null return info is left untouched.
MousePositionInfo* PointerInfo(CConnectorIn* area, std::uint32_t id, const Gdiplus::PointF* point,
                               MousePositionInfo& info, int cursorKind) {
    const auto field = PullArea(area, id);
    // RectF::Contains includes the left and top edges and excludes the right and bottom ones: a
    // field at x 2 with width 10 takes 2 up to, but not including, 12.
    if (!field || !point || !field->Contains(point->X, point->Y)) return nullptr;
    info.cursorKind = cursorKind;
    // The caller's info may still hold a text from an earlier answer, so it is emptied explicitly.
    info.tooltip.Empty();
    return &info;
}

// False means that nothing was opened and the message was not marked, so the caller can go on
// handling it.
bool PressOpens(CInst& component, CConnectorIn* area, CConnectorIn* view, std::uint32_t id, MouseMessage* message,
                const std::function<void()>& open) {
    IComponentEngine* synth = component.GetEngine();
    // These tests come before the area is pulled, so other messages, and presses while some
    // component holds the mouse, cause no pull upstream.
    if (!message || message->code != MouseMessage::LeftDown || !synth || synth->Window().GetMouseCaptureHolder())
        return false;
    const auto field = PullArea(area, id);
    if (!field || !field->Contains(message->x, message->y)) return false;
    // Marked before open runs, so code reached from the callback already sees the press as
    // handled.
    message->handled = 1;
    open();
    // The capture is requested after the control is open and under a fresh id, not the id the
    // message came with. Without a view input the control still opens and the press still counts
    // as handled, but no capture is requested.
    if (view) view->R2L_SetMouseCapture(component.NextTriggerId());
    return true;
}

}  // namespace in_place_field
