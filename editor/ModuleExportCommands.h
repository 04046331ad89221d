#pragma once
// The export commands of a module ("Create VST/VSTi", "Create Standalone") as the editor reaches
// them: the plug-in shell lies above the editor, so its assembly installs them. Until then they do
// nothing.
class CInstCustom;

struct ModuleExportCommands {
    void (*exportVst)(CInstCustom& module) = nullptr;
    void (*exportExecutable)(CInstCustom& module) = nullptr;
};

void InstallModuleExportCommands(const ModuleExportCommands& commands);
const ModuleExportCommands& GetModuleExportCommands();
