/*
 * Reads and writes through one shared position, which may lie beyond the end of the data.
 */
#include "platform/gdiplus/MemoryStream.h"

#include <algorithm>
#include <cstring>

ULONG MemoryStream::Read(void* buffer, ULONG count) {
    if (m_position >= m_data.size()) return 0;
    std::size_t n = std::min<std::size_t>(count, m_data.size() - m_position);
    std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return ULONG(n);
}

bool MemoryStream::Write(const void* data, ULONG count) {
    // Writing past the end fills the gap with zeros: 2 bytes at position 10 of a 4-byte stream
    // make it 12 long.
    if (m_position + count > m_data.size()) m_data.resize(m_position + count);
    std::memcpy(m_data.data() + m_position, data, count);
    m_position += count;
    return true;
}

bool MemoryStream::Seek(LONGLONG offset, STREAM_SEEK origin, ULONGLONG* newPosition) {
    LONGLONG base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? LONGLONG(m_position)
                                                                               : LONGLONG(m_data.size());
    LONGLONG target = base + offset;
    // A target before the start is refused and leaves the position alone.
    if (target < 0) return false;
    m_position = std::size_t(target);
    if (newPosition) *newPosition = ULONGLONG(target);
    return true;
}
