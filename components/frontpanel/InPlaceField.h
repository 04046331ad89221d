#pragma once
// The field of a component that opens a control of its own in place (the edit field, the popup
// list): over the field (its area input) the pointer shows the component's cursor and no tooltip;
// a left press on it, while nothing holds the mouse, opens the control and takes the mouse capture
// through the view input.
#include <cstdint>
#include <functional>

#include "core/MousePositionInfo.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CConnectorIn;
class CInst;
struct MouseMessage;

namespace in_place_field {

// Null where the point is outside the field.
MousePositionInfo* PointerInfo(CConnectorIn* area, std::uint32_t id, const Gdiplus::PointF* point,
                               MousePositionInfo& info, int cursorKind);
// Whether the message was the press that opened the control (it is then handled).
bool PressOpens(CInst& component, CConnectorIn* area, CConnectorIn* view, std::uint32_t id, MouseMessage* message,
                const std::function<void()>& open);

}  // namespace in_place_field
