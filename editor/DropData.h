#pragma once
// What a drag carries, as the schematic window reads it: a list of dropped files (the file-list
// entry of the drag), each name readable or not.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/mfc/CString.h"

class IDropData {
public:
    virtual ~IDropData() = default;
    // False when the drag carries no file list.
    virtual bool HasFileList() const = 0;
    virtual std::size_t GetFileCount() const = 0;
    // Windows-1252; none when that entry cannot be read.
    virtual std::optional<CString> GetFileName(std::size_t index) const = 0;
};

// The file names in drop order, unreadable ones left out; empty without a file list.
std::vector<CString> GetDroppedFileNames(const IDropData& data);
