/*
 * Keeps one program-wide set of export callbacks, created on first use and replaced whole by each
 * install.
 */
#include "editor/ModuleExportCommands.h"

namespace {

ModuleExportCommands& Installed() {
    static ModuleExportCommands commands;
    return commands;
}

}  // namespace

void InstallModuleExportCommands(const ModuleExportCommands& commands) { Installed() = commands; }

const ModuleExportCommands& GetModuleExportCommands() { return Installed(); }
