/*
 * Turns the directory of an icon file into group icon bytes and writes that group and its images
 * through an IResourceWriter. BuildGroupIcon checks every entry against the file size, so the
 * later copying can slice the same buffer by the recorded offsets. The writer is opened only once
 * the file has passed.
 */
#include "modules/ModuleIcon.h"

#include <cstring>

#include "platform/mfc/CFile.h"

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kFileEntrySize = 16;
// An icon file larger than this is not an icon.
constexpr ULONGLONG kMaxIconFile = 64ull << 20;

template <typename T>
T Read(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Copying the bytes avoids an unaligned access. The caller must already have checked that the
    // value lies inside the span.
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

template <typename T>
void Append(std::vector<std::uint8_t>& bytes, T value) {
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

bool ReadWholeFile(const CString& path, std::vector<std::uint8_t>& bytes) {
    CFile file;
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyWrite)) return false;
    const ULONGLONG length = file.GetLength();
    if (length > kMaxIconFile) return false;
    bytes.resize(static_cast<std::size_t>(length));
    // A short read fails. An empty file succeeds here and is turned down by the header check in
    // BuildGroupIcon.
    return length == 0 || file.Read(bytes.data(), static_cast<UINT>(length)) == length;
}

}  // namespace

std::optional<GroupIcon> BuildGroupIcon(std::span<const std::uint8_t> iconFile) {
    if (iconFile.size() < kHeaderSize) return std::nullopt;
    const WORD type = Read<WORD>(iconFile, 2);
    const WORD count = Read<WORD>(iconFile, 4);
    if (count == 0 || iconFile.size() < kHeaderSize + kFileEntrySize * count) return std::nullopt;
    GroupIcon group;
    Append<WORD>(group.resource, 0);
    Append<WORD>(group.resource, type);
    Append<WORD>(group.resource, static_cast<WORD>(count + 1));
    // A file with two images gives three group entries: j = 0, 1, 2 read file entries 0, 0, 1.
    for (int j = 0; j <= count; ++j) {
        const std::size_t entry = kHeaderSize + kFileEntrySize * static_cast<std::size_t>(j == 0 ? 0 : j - 1);
        const std::uint32_t size = Read<std::uint32_t>(iconFile, entry + 8);
        const std::uint32_t offset = Read<std::uint32_t>(iconFile, entry + 12);
        // The offset is tested first, so the unsigned subtraction cannot wrap round.
        if (offset > iconFile.size() || size > iconFile.size() - offset) return std::nullopt;
        // Width, height, colour count, reserved, planes and bits per pixel as the file has them.
        group.resource.insert(group.resource.end(), iconFile.begin() + static_cast<std::ptrdiff_t>(entry),
                              iconFile.begin() + static_cast<std::ptrdiff_t>(entry + 8));
        Append<std::uint32_t>(group.resource, size);
        // The two-byte id replaces the file's four-byte offset, which makes 14 bytes out of 16.
        Append<WORD>(group.resource, static_cast<WORD>(j));
        group.images.push_back({static_cast<WORD>(j), offset, size});
    }
    return group;
}

bool HasIconImages(const CString& iconPath) {
    std::vector<std::uint8_t> file;
    return ReadWholeFile(iconPath, file) && BuildGroupIcon(file).has_value();
}

bool ReplaceModuleIcon(const CString& modulePath, const CString& iconPath, IResourceWriter& writer) {
    std::vector<std::uint8_t> file;
    if (!ReadWholeFile(iconPath, file)) return false;
    const std::optional<GroupIcon> group = BuildGroupIcon(file);
    if (!group) return false;
    if (!writer.Begin(modulePath)) return false;
    bool written = writer.Update(kResourceTypeGroupIcon, kModuleIconGroupId, kModuleIconGroupLanguage, group->resource);
    for (const GroupIcon::Image& image : group->images) {
        // After one failed update the remaining images are skipped.
        if (!written) break;
        written = writer.Update(kResourceTypeIcon, image.id, 0,
                                std::span<const std::uint8_t>(file).subspan(image.offset, image.size));
    }
    // End runs even after a failure, to drop the update, and both results must be true.
    return writer.End(written) && written;
}
