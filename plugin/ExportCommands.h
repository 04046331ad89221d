#pragma once
// The editing environment's commands "Create Standalone" and "Create VST/VSTi": the settings
// dialog, the target checks, then the 32-bit and the 64-bit export as the settings enable them.
// Without export dialogs installed they do nothing. The central tickers pause while they run.
class CInstCustom;

void RunExportExecutableCommand(CInstCustom& module);
void RunExportVstCommand(CInstCustom& module);
