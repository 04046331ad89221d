#pragma once
// What an input keeps between pulls where several links meet: the arrays it merges into (reused
// from pull to pull, so a merge allocates only when an array grows) and its stream mixing area.
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"

struct InputMergeCache {
    std::int32_t passId = -1;  // last mixing pass that initialised the area
    std::int32_t mixOffset = 0;
    std::vector<float> floatArray;
    std::vector<std::int32_t> intArray;
    std::vector<CString> stringArray;
};
