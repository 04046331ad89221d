#pragma once
// An .ico file of the test's making: header, one 16-byte entry per image, then the images in
// order; and writing it to a path.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/ArchiveBytes.h"

namespace qm::test {

struct IconImage {
    std::uint8_t width, height;
    std::uint16_t bitsPerPixel;
    std::vector<std::uint8_t> bytes;
};

inline std::vector<std::uint8_t> IconFile(const std::vector<IconImage>& images, std::uint16_t type = 1) {
    ArchiveBytes file;
    file.U16(0).U16(type).U16(static_cast<std::uint16_t>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const IconImage& image : images) {
        file.U8(image.width).U8(image.height).U8(0).U8(0).U16(1).U16(image.bitsPerPixel);
        file.U32(static_cast<std::uint32_t>(image.bytes.size())).U32(offset);
        offset += static_cast<std::uint32_t>(image.bytes.size());
    }
    std::vector<std::uint8_t> bytes = file.Get();
    for (const IconImage& image : images) bytes.insert(bytes.end(), image.bytes.begin(), image.bytes.end());
    return bytes;
}

inline void WriteIconFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qm::test
