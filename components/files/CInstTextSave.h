#pragma once
// Writes the text input, as its bytes, into a file when triggered: the path resolved against the
// schematic's folder, missing folders made, the file written under a temporary name and renamed,
// so a failed save keeps the old file. A disk whose free kilobytes are not above length / 1000 + 1
// is not written to. Output 0 fires only when the file is in place.
#include <cstdint>

#include "core/CInst.h"

class CInstTextSave : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;

    // The free kilobytes of the disk holding a folder; false when they cannot be asked.
    using FreeSpaceQuery = bool (*)(const CString& folder, std::int32_t& kilobytes);
    // Replaces the query of every save (tests stand in for a full disk); null puts the disk's own
    // back. Answers the one it replaced.
    static FreeSpaceQuery SetFreeSpaceQuery(FreeSpaceQuery query);

private:
    bool Save();
};
