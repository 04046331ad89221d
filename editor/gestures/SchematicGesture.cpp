#include "editor/gestures/SchematicGesture.h"

#include "platform/RunMode.h"
#include "window/KeyState.h"

bool SchematicGesture::PanReady() { return RunMode == 0 && GetKeyState(VK_LMENU) < 0; }
