/*
 * Serves the ZIP library's file calls from memory. FillFunctions hands out the callbacks with the
 * stream as opaque; Open returns that pointer as the file handle, and the later callbacks cast it
 * back to reach the stream's state. Reading, writing and seeking share one position, and a refused
 * write raises a flag that Error reports until the next Open.
 */
#include "modules/MemoryZipStream.h"

#include <minizip/ioapi.h>

#include <algorithm>
#include <cstring>
#include <new>

// A null block counts as empty whatever size is given, so reads return 0 instead of touching it.
MemoryZipStream MemoryZipStream::ForReading(const BYTE* data, std::size_t size) {
    MemoryZipStream stream;
    stream.m_reading = true;
    stream.m_readData = data;
    stream.m_readSize = data ? size : 0;
    return stream;
}

MemoryZipStream MemoryZipStream::ForWriting(std::size_t limit) {
    MemoryZipStream stream;
    stream.m_limit = limit;
    return stream;
}

struct MemoryZipCallbacks {
static voidpf ZCALLBACK Open(voidpf opaque, const void*, int) {
    auto* self = static_cast<MemoryZipStream*>(opaque);
    self->m_position = 0;
    self->m_failed = false;
    return self;
}

static uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* self = static_cast<MemoryZipStream*>(stream);
    const std::size_t available = self->m_position < self->Size() ? self->Size() - self->m_position : 0;
    const std::size_t count = std::min<std::size_t>(size, available);
    if (count == 0) return 0;
    const BYTE* from = self->m_reading ? self->m_readData : self->m_written.data();
    std::memcpy(buffer, from + self->m_position, count);
    self->m_position += count;
    return static_cast<unsigned long>(count);
}

static uLong ZCALLBACK Write(voidpf, voidpf stream, const void* buffer, uLong size) {
    auto* self = static_cast<MemoryZipStream*>(stream);
    // Testing size against the limit first keeps m_limit - size from wrapping. With a limit of 100
    // and the position at 90, 10 bytes pass (90 > 90 is false) and 20 fail (90 > 80).
    if (self->m_reading || size > self->m_limit || self->m_position > self->m_limit - size) {
        self->m_failed = true;
        return 0;
    }
    const std::size_t end = self->m_position + size;
    try {
        // Grows only past the end, so a write after seeking back overwrites in place and keeps
        // what follows.
        if (end > self->m_written.size()) self->m_written.resize(end);
    } catch (const std::bad_alloc&) {
        self->m_failed = true;
        return 0;
    }
    std::memcpy(self->m_written.data() + self->m_position, buffer, size);
    self->m_position = end;
    return size;
}

static ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) { return static_cast<MemoryZipStream*>(stream)->m_position; }

static long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* self = static_cast<MemoryZipStream*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = self->m_position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = self->Size(); break;
    default: return -1;
    }
    // Offsets are unsigned and may not lead past the end: at size 100 and position 60, a relative
    // offset of 40 passes and 50 fails (60 > 50).
    if (offset > self->Size() || base > self->Size() - offset) return -1;
    self->m_position = static_cast<std::size_t>(base + offset);
    return 0;
}

static int ZCALLBACK Close(voidpf, voidpf) { return 0; }

static int ZCALLBACK Error(voidpf, voidpf stream) { return static_cast<MemoryZipStream*>(stream)->m_failed ? 1 : 0; }
};

void MemoryZipStream::FillFunctions(zlib_filefunc64_def_s& functions) {
    functions.zopen64_file = MemoryZipCallbacks::Open;
    functions.zread_file = MemoryZipCallbacks::Read;
    functions.zwrite_file = MemoryZipCallbacks::Write;
    functions.ztell64_file = MemoryZipCallbacks::Tell;
    functions.zseek64_file = MemoryZipCallbacks::Seek;
    functions.zclose_file = MemoryZipCallbacks::Close;
    functions.zerror_file = MemoryZipCallbacks::Error;
    functions.opaque = this;
}
