#pragma once
// The answer to a pointer query down a View chain: the cursor the item under the pointer wants
// (a kind of CursorResourceForKind) and its tooltip text. Owned by the answering component and
// valid until its next answer.
#include <cstdint>

#include "platform/mfc/CString.h"

struct MousePositionInfo {
    std::int32_t cursorKind = 0;
    CString tooltip;
};
