#pragma once
// The buffers generated code runs from: the process-wide size limit of one buffer, and resizing a
// buffer while keeping its bytes and making it executable. An owner keeps a byte pointer (null when
// none was made) and a size, and gives the bytes back with FreeExecutableBuffer.
#include <cstdint>

#include "platform/win32/Types.h"

class CompiledCodeUnit;

// The limit; while none was set it is taken once from the preference "Last max code size".
std::int32_t GetCodeBufferSize();
// The code-size field of a plug-in header; a negative size lets the preference decide again.
void SetHeaderCodeBufferSize(std::int32_t size);

// New bytes beyond the old size are zero. A null bytes address does nothing; a negative size throws
// std::bad_alloc and leaves the buffer as it was.
void ResizeExecutableBuffer(BYTE** bytes, std::int32_t* size, std::int32_t newSize);
void FreeExecutableBuffer(BYTE** bytes, std::int32_t* size) noexcept;

// While a linker fills one of its buffers, every piece of code appended to that buffer on this
// thread is checked against its end: what does not fit is not written, but the write position
// still counts it, so the linker can tell by how much the code overflowed. Scopes nest.
class CodeLinkScope {
public:
    CodeLinkScope(char* buffer, std::int32_t capacity);
    ~CodeLinkScope();
    CodeLinkScope(const CodeLinkScope&) = delete;
    CodeLinkScope& operator=(const CodeLinkScope&) = delete;

private:
    friend void AppendCode(char* code, int* writePosition, const void* bytes, int length);
    char* m_buffer;
    std::int32_t m_capacity;
    CodeLinkScope* m_outer;
};

// Appends the bytes at code + *writePosition and advances the position by their length. Outside a
// scope for this buffer the caller answers for the room.
void AppendCode(char* code, int* writePosition, const void* bytes, int length);
// Stage buffer n (0 to 3) of the unit, appended the same way.
void AppendStageCode(const CompiledCodeUnit& unit, int stage, char* code, int* writePosition);
