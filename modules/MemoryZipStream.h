#pragma once
// The bytes of a ZIP in memory, behind the ZIP library's file callbacks: read from a caller's
// block, or written into a block that grows up to a limit. A write past the limit writes nothing
// and makes the ZIP library fail.
#include <cstddef>
#include <vector>

#include "platform/win32/Types.h"

struct zlib_filefunc64_def_s;

class MemoryZipStream {
public:
    // The block stays the caller's and must outlive the stream.
    static MemoryZipStream ForReading(const BYTE* data, std::size_t size);
    static MemoryZipStream ForWriting(std::size_t limit);

    // Points the callbacks at this stream, which must then stay where it is.
    void FillFunctions(zlib_filefunc64_def_s& functions);

    const std::vector<BYTE>& Written() const { return m_written; }

private:
    friend struct MemoryZipCallbacks;

    std::size_t Size() const { return m_reading ? m_readSize : m_written.size(); }

    bool m_reading = false;
    const BYTE* m_readData = nullptr;
    std::size_t m_readSize = 0;
    std::vector<BYTE> m_written;
    std::size_t m_limit = 0;
    std::size_t m_position = 0;
    bool m_failed = false;
};
