#pragma once
// A byte stream that images are read from and written to (in place of the OLE stream interface).
// Reading starts at the current position; writing goes to the current position.
#include "platform/win32/Types.h"

enum STREAM_SEEK { STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2 };

class IStream {
public:
    virtual ~IStream() = default;
    // Returns the number of bytes read; fewer than asked at the end of the stream.
    virtual ULONG Read(void* buffer, ULONG count) = 0;
    // Returns false when the bytes could not all be written.
    virtual bool Write(const void* data, ULONG count) = 0;
    virtual bool Seek(LONGLONG offset, STREAM_SEEK origin, ULONGLONG* newPosition = nullptr) = 0;
    virtual ULONGLONG GetSize() const = 0;
};
