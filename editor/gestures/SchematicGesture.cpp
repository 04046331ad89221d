/*
 * Tests for a pending pan: GetKeyState is negative while a key is down.
 */
#include "editor/gestures/SchematicGesture.h"

#include "platform/RunMode.h"
#include "window/KeyState.h"

bool SchematicGesture::PanReady() { return IsSchematicEditable() && GetKeyState(VK_LMENU) < 0; }
