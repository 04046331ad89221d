#pragma once
// What the VST 2 export remembers: kind, name, vendor, folder, plug-in id, version and options.
#include <cstdint>

#include "platform/mfc/CString.h"

class CVstExportSettings {
public:
    // Folder + "\" + name + suffix + ".so", cleaned as a file name.
    CString GetTargetPath(const CString& suffix) const;

    // 0 effect; the low byte is the plug-in header's is-synth byte.
    std::int32_t m_kind = 0;
    CString m_name;
    CString m_vendor;
    CString m_folder;
    // Four-character plug-in id.
    CString m_uniqueId;
    std::int32_t m_version = 0;
    bool m_exportEnabled = false;
    bool m_embedAllDlls = false;
    bool m_createWaveTableFiles = false;
};
