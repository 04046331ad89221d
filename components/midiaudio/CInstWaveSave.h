#pragma once
// Writes a Mem value as a WAV file: "int8", "int24", "int32", "float32" or otherwise 16-bit
// samples, into folder + name + ".wav" whatever extension the path had, making the folder first.
// Sends output 0 when the file is written, output 1 when not.
#include "core/CInst.h"

class CInstWaveSave : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;

    // The file a save to this path writes: folder + the separator + name without its extension +
    // ".wav"; "" when the path has no folder part or no name.
    static CString TargetPath(const CString& path);

private:
    bool WriteFile(TriggerId id);
};
