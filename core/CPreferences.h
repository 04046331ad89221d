#pragma once
// The environment's settings and the export settings remembered between runs: one process-wide
// object (GetPreferences), built with fixed defaults and loaded once from the registry key
// "Software\Tallowbrook\Quillmere" of the current user. In the run modes of exported programs and
// plug-ins (1 to 3) the registry is neither read nor written. Readers use the fields directly; the
// object has no lock.
#include <cstdint>

#include "core/CExeExportSettings.h"
#include "core/CVst3ExportSettings.h"
#include "core/CVstExportSettings.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CPreferences {
public:
    // Defaults, then Load.
    CPreferences();

    void Load();
    void Save();

    CExeExportSettings m_exe32;
    CExeExportSettings m_exe64;
    CVstExportSettings m_vst32;
    CVstExportSettings m_vst64;
    CVst3ExportSettings m_vst3_32;
    CVst3ExportSettings m_vst3_64;
    // Length field 0 until the editing environment fills it in; saved only when it is 44.
    WINDOWPLACEMENT m_windowPlacement{};
    bool m_windowPositionLoaded = false;

    // Stored settings; names, defaults and registry values are in the table of the .cpp.
    std::int32_t m_recoveryCount{};
    bool m_showToolbox{};
    std::int32_t m_toolboxSize{};
    bool m_showNavigator{};
    std::int32_t m_navigatorSize{};
    bool m_rightClickOutOfModule{};
    bool m_enableAutoRecovery{};
    std::int32_t m_recoverySaveFrequency{};  // seconds
    bool m_enableAutoLink{};
    bool m_autoComplete{};
    std::int32_t m_completeDelay{};  // milliseconds
    float m_defaultZoom{};
    std::int32_t m_autoLinkProximity{};
    float m_linkCurvature{};
    // 0 or 1: redraw requests refresh all, or only the current, module thumbnails; 2: none.
    std::int32_t m_navigatorUpdates{};
    bool m_showExperimentalComponents{};
    bool m_showMeasurementsInPixels{};
    std::int32_t m_pgupOutOfModule{};
    std::int32_t m_startupOption{};
    std::int32_t m_mruListSize{};
    bool m_compileAsYouType{};
    bool m_animateModules{};
    std::int32_t m_moduleAnimationSpeed{};
    bool m_autoCloseProperties{};
    bool m_linksOnTop{};
    bool m_fileCompression{};
    bool m_showModuleStatistics{};
    bool m_enableSnapshots{};
    bool m_showTagBar{};
    bool m_checkForUpdates{};
    std::int32_t m_lastUpdateChecked{};
    bool m_logActionsForDebugging{};
    std::int32_t m_lastMaxCodeSize{};  // bytes
    bool m_warnOverwrites{};
    std::int32_t m_outputDevice{};
    std::uint8_t m_pcKeyboardMidiChannel{};  // 1 to 16
    bool m_displayExactFloats{};
    // Only 1 counts: the deep link limit; any other value the shallow one.
    std::int32_t m_triggerLimit{};
    float m_toolboxScale{};
    std::int32_t m_recentToolboxItemsSize{};
    bool m_savePositionsAsBytes{};
    CString m_filterTypes;
    bool m_showFilterPane{};

    bool m_rubyInterpreterOn{};
    bool m_allowStartAudio{};
    bool m_forceOnAllRubyComponents{};
    bool m_forceOffAllRubyComponents{};
    bool m_allowSaveIoWhenRubyOff{};
    float m_toolboxScrollBraking{};
    float m_toolboxScrollSensitivity{};
    bool m_toolboxDynamicScrolling{};
    bool m_toolboxAutoCancelFilters{};
    bool m_focusModeFromFile{};
    // Not stored. While set, "Show Tag Bar" is saved as on.
    bool m_tagBarSuspended = false;
    // Not stored: the large-array warning shows once per process.
    bool m_largeArrayWarningShown = false;
    std::int32_t m_rubyTimeout{};  // milliseconds
    CString m_brixel;
    CString m_lastSchematicFolder;
    CString m_lastSnippetFolder;
    std::int32_t m_statusbarResourceDisplay{};
    // Bit mask of driver-DLL warnings the user asked not to see again.
    std::int32_t m_hideDllWarning{};
    bool m_exportedVst3Last{};
};

// The one object; built and loaded on the first call.
CPreferences& GetPreferences();

// Reads and writes "Window Position" under the preferences key, creating the key when missing.
bool LoadWindowPosition(WINDOWPLACEMENT& placement);
void SaveWindowPosition(const WINDOWPLACEMENT& placement);
