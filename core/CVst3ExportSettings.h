#pragma once
// What the VST 3 export remembers: category, names, vendor contacts, folder, class id and options.
#include <cstdint>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

// The sub-category text of a category number: 0 "Fx", 1 "Fx|Analyzer" ... 19 "Instrument" ... 25
// "Instrument|Synth|Sampler"; "Fx" outside 0 to 25.
const char* Vst3SubCategoryName(int index);
constexpr int kVst3SubCategoryCount = 26;

class CVst3ExportSettings {
public:
    // Folder + "\" + name + suffix + ".vst3", cleaned as a file name.
    CString GetTargetPath(const CString& suffix) const;

    // Category number 0 to 25, 0 a plain effect.
    std::int32_t m_kind = 0;
    CString m_name;
    CString m_vendor;
    CString m_email;
    CString m_webAddress;
    CString m_folder;
    // All zero until one is made.
    GUID m_classId{};
    std::int32_t m_version = 0;
    bool m_exportEnabled = false;
    bool m_embedAllDlls = false;
    bool m_hostEditorResizing = false;
    bool m_createWaveTableFiles = false;
};
