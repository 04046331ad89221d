#pragma once
// A growable stream in memory (what a memory-backed OLE stream is to the system's code).
#include <vector>

#include "platform/gdiplus/IStream.h"

class MemoryStream : public IStream {
public:
    MemoryStream() = default;
    MemoryStream(const BYTE* data, std::size_t size) : m_data(data, data + size) {}

    ULONG Read(void* buffer, ULONG count) override;
    bool Write(const void* data, ULONG count) override;
    bool Seek(LONGLONG offset, STREAM_SEEK origin, ULONGLONG* newPosition = nullptr) override;
    ULONGLONG GetSize() const override { return m_data.size(); }

    const std::vector<BYTE>& Data() const { return m_data; }
    ULONGLONG GetPosition() const { return m_position; }

private:
    std::vector<BYTE> m_data;
    std::size_t m_position = 0;
};
