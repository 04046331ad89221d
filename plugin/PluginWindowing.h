#pragma once
// The plug-in's windows in a host: the X11 back end and the schematic window as the editor's
// window. Installed by the library's entry point, before any window exists.
void InstallPluginWindowing();
