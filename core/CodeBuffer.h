#pragma once
// The buffers generated code runs from: the process-wide size limit of one buffer, and resizing a
// buffer while keeping its bytes and making it executable. An owner keeps a byte pointer (null when
// none was made) and a size, and gives the bytes back with FreeExecutableBuffer.
#include <cstdint>

#include "platform/win32/Types.h"

// The limit; while none was set it is taken once from the preference "Last max code size".
std::int32_t GetCodeBufferSize();
// The code-size field of a plug-in header; a negative size lets the preference decide again.
void SetHeaderCodeBufferSize(std::int32_t size);

// New bytes beyond the old size are zero. A null bytes address does nothing; a negative size throws
// std::bad_alloc and leaves the buffer as it was.
void ResizeExecutableBuffer(BYTE** bytes, std::int32_t* size, std::int32_t newSize);
void FreeExecutableBuffer(BYTE** bytes, std::int32_t* size) noexcept;
