#pragma once
// The plug-in export settings of one module: VST 2 and VST 3, each for 32 and 64 bits.
#include "core/CVst3ExportSettings.h"
#include "core/CVstExportSettings.h"

struct CVstExportSettingsSet {
    CVstExportSettings vst2x86;
    CVstExportSettings vst2x64;
    CVst3ExportSettings vst3x86;
    CVst3ExportSettings vst3x64;
};
