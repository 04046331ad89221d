#pragma once
// After a selection through an entry number the whole schematic window is repainted, as after a
// click on a device row; a stand-alone program's window shows no device components and is left.
#include "core/IComponentEngine.h"
#include "core/SynthWindowLink.h"
#include "platform/RunMode.h"

inline void RefreshAudioWindow(IComponentEngine& engine) {
    if (!IsStandaloneProgram()) engine.Window().InvalidateComponent(nullptr);
}
