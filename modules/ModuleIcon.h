#pragma once
// The icon of an exported program: the images of an icon file written into the resources of the
// copied template module, as one group icon (id 128) and one icon resource per group entry.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

constexpr WORD kResourceTypeIcon = 3;
constexpr WORD kResourceTypeGroupIcon = 14;
constexpr WORD kModuleIconGroupId = 128;
constexpr WORD kModuleIconGroupLanguage = 1033;

// Resource updates of a module file. Our ELF templates have no resource section: their writer is
// modules/AppendedResourceWriter.h, whose updates become appended entries.
class IResourceWriter {
public:
    virtual ~IResourceWriter() = default;
    // Starts an update that keeps the module's other resources.
    virtual bool Begin(const CString& modulePath) = 0;
    virtual bool Update(WORD type, WORD id, WORD language, std::span<const std::uint8_t> data) = 0;
    // Ends the update: written when commit is set, else nothing changes.
    virtual bool End(bool commit) = 0;
};

struct GroupIcon {
    struct Image {
        WORD id;
        std::uint32_t offset;  // in the icon file
        std::uint32_t size;
    };
    // The RT_GROUP_ICON bytes: a 6-byte header and 14 bytes per entry.
    std::vector<std::uint8_t> resource;
    std::vector<Image> images;
};

// Entry 0 of the group repeats the file's first image, so image k of the file gets id k + 1.
// Nothing when the file is shorter than its header, its entries or the images they name.
std::optional<GroupIcon> BuildGroupIcon(std::span<const std::uint8_t> iconFile);

// True when the file can be read and holds at least one image its entries describe whole.
bool HasIconImages(const CString& iconPath);

// True when the icon was written; nothing is written for an icon file that cannot be read or
// does not hold what its entries say.
bool ReplaceModuleIcon(const CString& modulePath, const CString& iconPath, IResourceWriter& writer);
