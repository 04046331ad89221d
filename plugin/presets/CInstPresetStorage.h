#pragma once
// The base of the components that hold programs for the preset components linked to their
// output 0: the preset manager and the preset file and text components. It collects the linked
// presets and writes and reads the program records of host chunks and preset files.
#include <cstdint>
#include <vector>

#include "core/CInst.h"

class CInstPresetBase;

class CInstPresetStorage : public CInst {
public:
    using CInst::CInst;

    // The included presets reached through output 0, in link order; one linked twice is listed
    // twice.
    std::vector<CInstPresetBase*> GetLinkedPresets();
    // Stably by ascending order number: the order of chunks and text tables.
    std::vector<CInstPresetBase*> GetPresetsByOrder();
    // Automated presets first, then by ascending order number, stably: the host parameters.
    std::vector<CInstPresetBase*> GetPresetsByParameterOrder();

    // The fields after the version marker. Returns the program count written for the bank.
    std::int32_t WritePresetRecords(CArchive& ar, std::vector<CString>& names, bool oneProgram, bool withLiveCurrent);
    // The current program the chunk carries, or -1 when it is refused. A refused chunk leaves
    // every preset's programs as they were before the read.
    std::int32_t ReadPresetRecords(CArchive& ar, std::vector<CString>& names, bool oneProgram);
};
