#pragma once
// Making a plug-in instance: the schematic appended to this library's file is read once per
// instance, the process-wide services start with the first one, and the host gets the new
// instance's record or null. Nothing thrown inside ever reaches the host.
#include "platform/vst2/VstAbi.h"

// Fills the process-wide schematic stream from the data appended to GetOwnModulePath, unless an
// unread one is there. Throws the text "File corrupted!" when the data holds no schematic.
void LoadAppendedSchematic();

// What VSTPluginMain does; null when no instance was made.
AEffect* CreatePluginInstance(audioMasterCallback host) noexcept;

// How often the process-wide services were started (once per process).
int GetPluginServiceStarts();
