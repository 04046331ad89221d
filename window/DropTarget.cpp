/*
 * Holds what one drag carries and reads its file names back through the IDropData interface, so
 * entries that cannot be read are dropped the same way for any source of drag data.
 */
#include "window/DropTarget.h"

std::vector<CString> GetDroppedFileNames(const IDropData& data) {
    std::vector<CString> names;
    if (!data.HasFileList()) return names;
    const std::size_t count = data.GetFileCount();
    for (std::size_t i = 0; i < count; ++i)
        if (std::optional<CString> name = data.GetFileName(i)) names.push_back(*name);
    return names;
}

void DropDataObject::SetFileList(std::vector<std::optional<CString>> names) {
    m_hasFileList = true;
    m_fileNames = std::move(names);
}

void DropDataObject::SetText(const CString& text) {
    m_hasText = true;
    m_text = text;
}

void DropDataObject::SetBitmap(std::vector<std::uint8_t> encoded) {
    m_hasBitmap = true;
    m_bitmap = std::move(encoded);
}

std::optional<CString> DropDataObject::GetFileName(std::size_t index) const {
    return index < m_fileNames.size() ? m_fileNames[index] : std::nullopt;
}

bool DropDataObject::GetBitmap(std::vector<std::uint8_t>& encoded) const {
    // The caller's buffer is overwritten even on false, which an empty picture gives although
    // HasBitmap says true.
    encoded = m_bitmap;
    return m_hasBitmap && !m_bitmap.empty();
}
