#pragma once
// The value of a Mem connector, and of a MemArray connector (a list of Mem values in order, any of
// which may be null).
#include <cstdint>
#include <vector>

class CInst;

struct MemData {
    float* data = nullptr;           // 16-byte aligned; owned and freed by the producing component
    std::int32_t byteLength = 0;
    std::vector<CInst*> holders;     // the components that hold this value
    std::int32_t channels = 1;       // 1 mono, 2 stereo (samples interleaved)
};

using MemArray = std::vector<MemData*>;
