#pragma once
// Making a plug-in instance: the schematic appended to this library's file is read once per
// instance, the process-wide services start with the first one, and the host gets the new
// instance's record or null. Nothing thrown inside ever reaches the host.
#include "platform/mfc/CString.h"
#include "platform/vst2/VstAbi.h"

// Fills the process-wide schematic stream from the data appended to GetOwnModulePath, unless an
// unread one is there. Throws the text "File corrupted!" when the data holds no schematic.
void LoadAppendedSchematic();
// The same from the given exported file, unless an unread one from that file is there.
void LoadAppendedSchematic(const CString& libraryPath);

// What VSTPluginMain does; null when no instance was made.
AEffect* CreatePluginInstance(audioMasterCallback host) noexcept;
// An instance of the schematic appended to another exported file of this build, which this copy
// of the engine serves (plugin/EngineRendezvous.h).
AEffect* CreatePluginInstanceOf(audioMasterCallback host, const CString& libraryPath) noexcept;

// How often the process-wide services were started (once per process).
int GetPluginServiceStarts();
