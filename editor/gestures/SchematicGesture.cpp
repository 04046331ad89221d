#include "editor/gestures/SchematicGesture.h"

#include "platform/RunMode.h"
#include "window/KeyState.h"

bool SchematicGesture::PanReady() { return IsEditingEnvironment() && GetKeyState(VK_LMENU) < 0; }
