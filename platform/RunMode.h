#pragma once
#include <atomic>
#include <cstdint>

// The process's run mode. Read everywhere; SetRunMode is the only writer. Atomic: a host may make
// an instance while another instance's threads are still letting go of their components.
extern std::atomic<std::int32_t> RunMode;
void SetRunMode(std::int32_t mode);
// Set while the editing application shows one module's front panel alone (focus mode); read by
// components and the renderer.
extern std::atomic<bool> FocusModeFlag;

constexpr std::int32_t kEditingEnvironmentRunMode = 0;
constexpr std::int32_t kStandaloneProgramRunMode = 1;
constexpr std::int32_t kPluginRunMode = 2;
// A second plug-in mode, served as the plug-in.
constexpr std::int32_t kSecondPluginRunMode = 3;

// The questions the code asks of it.
inline bool IsEditingEnvironment() { return RunMode.load() == kEditingEnvironmentRunMode; }
// The schematic window edits what it shows: the editing environment outside focus mode. In focus
// mode the window serves the panel it shows as an exported program's window does.
inline bool IsSchematicEditable() { return IsEditingEnvironment() && !FocusModeFlag.load(); }
// Module panels are shown alone, without grid, frame, module borders, labels or connectors: in the
// stand-alone program's window, and in the editor's in focus mode.
inline bool ShowsPanelsAlone() { return RunMode.load() == kStandaloneProgramRunMode || FocusModeFlag.load(); }
inline bool IsStandaloneProgram() { return RunMode.load() == kStandaloneProgramRunMode; }
inline bool IsPluginRunMode() {
    const std::int32_t mode = RunMode.load();
    return mode == kPluginRunMode || mode == kSecondPluginRunMode;
}
// An exported schematic: the stand-alone program or a plug-in.
inline bool IsExportedRunMode() {
    const std::int32_t mode = RunMode.load();
    return mode >= kStandaloneProgramRunMode && mode <= kSecondPluginRunMode;
}
