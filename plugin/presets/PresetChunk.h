#pragma once
// The version marker in front of the program records of host chunks and preset files: "/C/" and
// an i32 version. Readers accept records without it.
#include <cstdint>

class CArchive;

void WriteChunkVersionMarker(CArchive& ar, std::int32_t version);
// False, with the archive put back where it was, when the data does not begin with the marker.
bool ReadChunkVersionMarker(CArchive& ar, std::int32_t& version);
