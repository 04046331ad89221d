#pragma once
// The value of a Mem connector, and of a MemArray connector (a list of Mem values in order, any of
// which may be null).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct MemData;

// A component that keeps records pointing into another component's Mem value beyond one pull
// (the Mem-to-Mem-array and Mem-to-mipmap components). It registers with the value and is told
// while the value is being destroyed; it must not unregister from inside that call.
class IMemDataHolder {
public:
    virtual void OnMemDataDeleted(MemData* record) = 0;

protected:
    ~IMemDataHolder() = default;
};

struct MemData {
    MemData() = default;
    MemData(float* data_, std::int32_t byteLength_, std::int32_t channels_)
        : data(data_), byteLength(byteLength_), channels(channels_) {}
    // Tells every holder once, in registration order; the memory itself stays with its owner.
    ~MemData();
    // The holder list belongs to this one record.
    MemData(const MemData&) = delete;
    MemData& operator=(const MemData&) = delete;

    // Appends, without looking for an earlier registration.
    void AddHolder(IMemDataHolder* holder);
    // Every registration of the holder goes.
    void RemoveHolder(IMemDataHolder* holder);

    float* data = nullptr;                 // 16-byte aligned; owned and freed by the producing component
    std::int32_t byteLength = 0;
    std::vector<IMemDataHolder*> holders;  // in order of registration
    std::int32_t channels = 1;             // 1 mono, 2 stereo (samples interleaved), 0 unspecified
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

// Deletes every entry (its holders told) and frees every buffer of a list of owned Mem values and
// their parallel buffers, and empties both lists.
void ClearWaveArray(MemArray& entries, std::vector<float*>& buffers);
