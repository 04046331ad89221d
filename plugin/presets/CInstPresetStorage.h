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
    // every preset's programs as they were before the read. With hostValues (the host's chunk) a
    // float value outside [0, 1] refuses it.
    std::int32_t ReadPresetRecords(CArchive& ar, std::vector<CString>& names, bool oneProgram, bool hostValues = false);

    // The preset text table: replaces text with it and returns the program count of its second
    // line. Names are filled up to the program count as for the chunk.
    std::int32_t WritePresetTable(CString& text, std::vector<CString>& names, bool oneProgram);
    // Reads a table (also its "with Ordering" form) from the front of text, appending the program
    // names found. False when it is refused; a refused table leaves every preset's programs as
    // they were before the read.
    bool ReadPresetTable(CString& text, std::vector<CString>& names, bool oneProgram);

protected:
    // The preset file and text components pull their inputs with the trigger id that arrived.
    CString InputString(int input, TriggerId id);
    std::int32_t InputInt(int input, TriggerId id);
    bool InputBoolean(int input, TriggerId id);
    bool HasLinks(int input);
    void Send(int output, TriggerId id);
    // The current program of the first linked preset in link order; 0 without presets.
    std::int32_t FirstLinkedCurrentProgram();
};
