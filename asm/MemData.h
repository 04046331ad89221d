#pragma once
// The value of a Mem connector, and of a MemArray connector (a list of Mem values in order, any of
// which may be null).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CInst;

struct MemData {
    MemData() = default;
    MemData(float* data_, std::int32_t byteLength_, std::int32_t channels_)
        : data(data_), byteLength(byteLength_), channels(channels_) {}

    float* data = nullptr;           // 16-byte aligned; owned and freed by the producing component
    std::int32_t byteLength = 0;
    std::vector<CInst*> holders;     // the components that hold this value
    std::int32_t channels = 1;       // 1 mono, 2 stereo (samples interleaved)
};

using MemArray = std::vector<MemData*>;

// Sample memory for Mem values: 16-byte aligned, its size brought up to a multiple of 16 bytes and
// zero-filled; null when the count is 0 or the memory cannot be had. Freed with FreeSampleBuffer.
float* AllocateSampleBuffer(std::size_t floatCount);
void FreeSampleBuffer(float* buffer);
struct SampleBufferFree {
    void operator()(float* buffer) const { FreeSampleBuffer(buffer); }
};
using SampleBuffer = std::unique_ptr<float[], SampleBufferFree>;

// Deletes every entry and frees every buffer of a list of owned Mem values and their parallel
// buffers, and empties both lists.
void ClearWaveArray(MemArray& entries, std::vector<float*>& buffers);
