#pragma once
// The header at the start of the archive of an exported plug-in or program: counts, identity,
// engine settings, the bitmap pool, the top module and the index paths of the preset manager and
// the delay compensation. Three variants are written (VST 2, VST 3, program); the VST 2 one is read
// here, the others by the templates they are appended to.
#include <cstdint>
#include <map>
#include <vector>

#include "core/CVst3ExportSettings.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CExeExportSettings;
class CInst;
class CInstCustom;
class CVst2Synth;
class CVst3ExportSettings;
class CVstExportSettings;
class CSynth;
class IMappedModule;

// The stored value of the reserved float fields.
constexpr float kPluginHeaderReservedFloat = 8.0f;
constexpr std::int16_t kDelayCompensationTypeId = 453;
constexpr std::int16_t kBackgroundColourTypeId = 1055;

// The first four characters as a big-endian code, each an unsigned byte; false for fewer.
bool PluginUniqueIdFromText(const CString& text, std::int32_t& id);

// The placement of the view in the module's displayed front panel, grid units; zeros without one.
Gdiplus::RectF FrontPanelRect(const CInstCustom& module);

class PluginInfoRecord {
public:
    void Write(CArchive& ar) const;

    BYTE m_subCategory = 0;
    CString m_name;
    CString m_vendor;
    CString m_email;
    CString m_url;
    std::int32_t m_version = 1;
    GUID m_classId{};
    BYTE m_hostEditorResizing = 0;
    float m_zoom = 1.0f;
    std::int32_t m_triggerLimit = 0;
};

// The child indices from the ancestor down to the component, outermost first; empty when the
// component does not lie below it.
std::vector<std::int32_t> MakeHeaderIndexPath(const CInst& component, CInstCustom& ancestor);
// Null when the path is empty or a step does not exist.
CInst* ResolveHeaderIndexPath(CInstCustom& root, const std::vector<std::int32_t>& path);
// i32 count, then the indices. A count above the nesting bound or the bytes left is refused.
void WriteIndexPath(CArchive& ar, const std::vector<std::int32_t>& path);
std::vector<std::int32_t> ReadIndexPath(CArchive& ar);

// Raises what the archive reader raises; the plug-in is left for its own destructor to clean.
// libraryPath: the exported file the header came from.
void ReadPluginHeader(CVst2Synth& plugin, CArchive& ar, const CString& libraryPath);

// What the program header holds besides the module.
struct ExecutableHeader {
    CString name;
    // The front panel's size in pixels at the zoom below.
    float width = 0.0f;
    float height = 0.0f;
    // Bits: 1 devices menu, 2 right-click menu, 4 start the default audio, 8 ESC quits,
    // 16 full screen, 32 loading screen.
    std::int32_t options = 0;
    float zoom = 1.0f;
    std::int32_t moduleCount = 0;
    bool noWaveTableFiles = false;
    std::int32_t codeBufferSize = 0;
    std::int32_t rubyTimeout = 0;
    std::int32_t triggerLimit = 0;
    // In the engine's root; null until read.
    CInstCustom* topModule = nullptr;
    BYTE background[3] = {255, 255, 255};
};

// The mirror of WriteExecutableHeader: the module goes into the engine's root, the appended DLL
// images into its library cache, the engine settings into the process. The engine is left with
// its update and loading brackets raised for the caller's start-up steps. Raises what the archive
// reader raises.
ExecutableHeader ReadExecutableHeader(CSynth& synth, CArchive& ar,
                                      const std::map<CString, IMappedModule*>& appendedDlls);
// The code units inside the module are saved for the 64-bit flag's target: x86-64, or x86-32 when
// it is clear.
void WritePluginHeader(CInstCustom& module, CArchive& ar, const CVstExportSettings& settings, bool is64Bit);
void WriteVst3PluginHeader(CInstCustom& module, CArchive& ar, const CVst3ExportSettings& settings, bool is64Bit);
void WriteExecutableHeader(CInstCustom& module, CArchive& ar, const CExeExportSettings& settings, bool is64Bit);
