#pragma once
// The Mem value a component outputs: its record and, unless the record points into memory of
// another component, the buffer under it. Replacing it keeps the producers' order: the new value is
// stored, then sent, so a consumer pulling during the send sees it; only then is the old record
// destroyed (its holders told) and the old buffer freed, each unless it is the one just stored.
#include <cstdint>
#include <memory>
#include <utility>

#include "asm/MemData.h"

// Zeroed, aligned memory for a value of that many bytes (brought up to whole floats); null for 0 or
// fewer bytes, or when the memory cannot be had.
inline SampleBuffer AllocateMemBytes(std::int32_t bytes) {
    if (bytes <= 0) return nullptr;
    return SampleBuffer(AllocateSampleBuffer((static_cast<std::size_t>(bytes) + 3) / 4));
}

class MemOutput {
public:
    MemOutput() = default;
    MemOutput(const MemOutput&) = delete;
    MemOutput& operator=(const MemOutput&) = delete;
    // The record goes first, so its holders are told while the memory still exists.
    ~MemOutput() { m_mem.reset(); }

    MemData* Get() const { return m_mem.get(); }
    float* Buffer() const { return m_buffer.get(); }

    // A new buffer and its record (or none: the output becomes null).
    template <typename SendNew>
    void Replace(SampleBuffer buffer, std::unique_ptr<MemData> mem, SendNew&& send) {
        SampleBuffer oldBuffer = std::exchange(m_buffer, std::move(buffer));
        std::unique_ptr<MemData> oldMem = std::exchange(m_mem, std::move(mem));
        send();
        oldMem.reset();
        oldBuffer.reset();
    }
    // A new record over the buffer kept.
    template <typename SendNew>
    void ReplaceRecord(std::unique_ptr<MemData> mem, SendNew&& send) {
        std::unique_ptr<MemData> oldMem = std::exchange(m_mem, std::move(mem));
        send();
        oldMem.reset();
    }
    // Without a send: while a record is read or rebuilt from stored bytes, before anyone pulls it.
    void Set(SampleBuffer buffer, std::unique_ptr<MemData> mem) {
        m_mem = std::move(mem);
        m_buffer = std::move(buffer);
    }

private:
    SampleBuffer m_buffer;
    std::unique_ptr<MemData> m_mem;
};
