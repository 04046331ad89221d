/*
 * Collects a drag's readable file names by asking for each index in turn and skipping empty
 * answers.
 */
#include "editor/DropData.h"

std::vector<CString> GetDroppedFileNames(const IDropData& data) {
    std::vector<CString> names;
    if (!data.HasFileList()) return names;
    const std::size_t count = data.GetFileCount();
    for (std::size_t i = 0; i < count; ++i)
        if (std::optional<CString> name = data.GetFileName(i)) names.push_back(*name);
    return names;
}
