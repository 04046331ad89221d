#pragma once
// Builds a BMP file of 24-bit pixels whose header sizes all agree, followed by as many pixel bytes
// as the test gives, so a file can be complete or lack some or all of its pixel data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/ArchiveBytes.h"

namespace qm::test {

// Rows of 4-byte multiples, bottom up; a negative height is top down. The pixel bytes are grey.
inline std::vector<std::uint8_t> Bmp24(std::int32_t width, std::int32_t height, std::size_t pixelBytes) {
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 24 + 31) / 32 * 4;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height < 0 ? -height : height);
    ArchiveBytes bytes;
    bytes.U8('B').U8('M').U32(54 + imageBytes).U32(0).U32(54);
    bytes.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0).U32(imageBytes).I32(2835).I32(2835).U32(0).U32(0);
    std::vector<std::uint8_t> file = bytes.Get();
    file.resize(file.size() + pixelBytes, 0x80);
    return file;
}

}  // namespace qm::test
