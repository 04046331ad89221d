#pragma once
// The RIFF walk shared by the WAV reader and the SFZ loop lookup: a file or a block of memory read
// at offsets, and chunks found by id. Every offset and size is checked against the bytes the
// source really holds, so a lying chunk size never reads or allocates beyond them.
#include <cstddef>
#include <cstdint>

#include "platform/mfc/CString.h"

class RiffByteSource {
public:
    RiffByteSource() = default;
    ~RiffByteSource();
    RiffByteSource(const RiffByteSource&) = delete;
    RiffByteSource& operator=(const RiffByteSource&) = delete;

    // A regular file by its system path; false when it cannot be opened for reading.
    bool OpenFile(const CString& path);
    // Bytes that outlive the source (an embedded resource).
    void OpenMemory(const unsigned char* data, std::size_t size);
    void Close();
    bool IsOpen() const { return m_fd >= 0 || m_memory; }

    std::uint64_t Size() const { return m_size; }
    // Bytes copied, fewer at the end of the source.
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const;
    bool ReadUint32At(std::uint64_t offset, std::uint32_t& value) const;

private:
    int m_fd = -1;
    const unsigned char* m_memory = nullptr;
    std::uint64_t m_size = 0;
};

struct RiffChunk {
    std::uint64_t dataOffset = 0;  // first byte after the chunk's id and size
    std::uint32_t size = 0;        // as stored
};

// The end (exclusive) of the "RIFF" chunk of form type "WAVE" that starts the source, limited to
// the source's size; 0 when the source does not start with one.
std::uint64_t WaveFormEnd(const RiffByteSource& source);

// Visits the chunks between from and end in order; each chunk is followed by a pad byte when its
// size is odd. The visitor answers false to stop. A chunk header that does not fit ends the walk.
template <typename Visitor>
void WalkRiffChunks(const RiffByteSource& source, std::uint64_t from, std::uint64_t end, Visitor&& visit) {
    std::uint64_t position = from;
    while (position + 8 <= end) {
        char id[4];
        std::uint32_t size = 0;
        if (source.ReadAt(position, id, 4) != 4 || !source.ReadUint32At(position + 4, size)) return;
        const RiffChunk chunk{position + 8, size};
        if (!visit(id, chunk)) return;
        position = chunk.dataOffset + size + (size & 1u);
    }
}

// The first chunk of that id between from and end.
bool FindRiffChunk(const RiffByteSource& source, std::uint64_t from, std::uint64_t end, const char (&id)[5],
                   RiffChunk& found);
