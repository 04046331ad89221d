#pragma once
// The Ruby bridge's Frames for the external-DLL component's Value pins: each holder is a Frame
// kept as a garbage-collector root, whose record the pin lends its samples; value events carry a
// copy of their Frame's samples, so the engine's threads read them without the interpreter.
#include "core/FrameValueBridge.h"

// The process's bridge; the libruby start-up installs it.
IFrameValueBridge& RubyFrameValueBridge();
