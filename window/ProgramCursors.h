#pragma once
// The program's own cursors 5000 to 5025: pictures in the CURSOR resources, each with the point
// of it that is the pointer's position.
#include <cstdint>
#include <vector>

#include "window/WinUser.h"

struct ProgramCursorPicture {
    int width = 0;
    int height = 0;
    // Premultiplied ARGB, row by row.
    std::vector<std::uint32_t> pixels;
};

// The hotspot in the picture's pixels; (0, 0) for an id outside the program's cursors.
POINT ProgramCursorHotSpot(std::uintptr_t id);
// False when the id has no picture or it cannot be decoded.
bool LoadProgramCursorPicture(std::uintptr_t id, ProgramCursorPicture& out);
