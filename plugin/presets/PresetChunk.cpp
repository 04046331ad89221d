/*
 * Writes the marker and tests for it; the test has to leave the archive usable either way, because
 * records without a marker are read from the same position.
 */
#include "plugin/presets/PresetChunk.h"

#include <cstring>

#include "platform/mfc/CArchive.h"

namespace {
constexpr char kMarker[3] = {'/', 'C', '/'};
}

void WriteChunkVersionMarker(CArchive& ar, std::int32_t version) {
    ar.Write(kMarker, sizeof(kMarker));
    ar << version;
}

bool ReadChunkVersionMarker(CArchive& ar, std::int32_t& version) {
    // Hand the buffered bytes back first, so the file position is the archive's own.
    ar.Flush();
    CFile* file = ar.GetFile();
    const ULONGLONG start = file->GetPosition();
    char marker[3] = {};
    if (ar.Read(marker, sizeof(marker)) == sizeof(marker) && std::memcmp(marker, kMarker, sizeof(marker)) == 0) {
        ar >> version;
        return true;
    }
    // Reading the marker may have buffered bytes beyond it; they are dropped before the seek, so
    // the next read really starts at the old position.
    ar.Flush();
    file->Seek(static_cast<LONGLONG>(start), CFile::begin);
    return false;
}
