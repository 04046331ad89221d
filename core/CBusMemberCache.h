#pragma once
// Where several bus links meet at an input: the data offsets of the members merged there.
#include <cstdint>
#include <map>

#include "core/CInst.h"
#include "platform/mfc/CString.h"

struct CBusMemberCache {
    std::int32_t baseOffset = 0;  // scratch slot of the merge
    std::map<CString, std::int32_t> memberOffsets;
    CString lastMember;
    TriggerId lastPass = 0xFFFFFFFF;
};
