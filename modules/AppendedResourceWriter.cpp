/*
 * Collects resource updates in memory and hands them on as streams for an appended file list.
 * Updates gather in a pending set between Begin and End; End merges them into the committed set by
 * type and id, or drops them when not committing. AddTo passes raw pointers to the committed
 * streams, which stay owned here.
 */
#include "modules/AppendedResourceWriter.h"

#include <utility>

#include "modules/AppendedFileList.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CFile.h"

AppendedResourceWriter::AppendedResourceWriter() = default;
AppendedResourceWriter::~AppendedResourceWriter() = default;

CString AppendedResourceWriter::EntryName(WORD type, WORD id) { return FormatString("res/%u/%u", unsigned(type), unsigned(id)); }

bool AppendedResourceWriter::Begin(const CString&) {
    if (m_updating) return false;
    m_updating = true;
    m_pending.clear();
    return true;
}

void AppendedResourceWriter::Put(std::vector<Resource>& resources, WORD type, WORD id, std::span<const std::uint8_t> data) {
    // The grow size is at least 1; empty data still makes a resource, with a stream of length 0.
    auto bytes = std::make_unique<CMemFile>(static_cast<UINT>(data.size() > 0 ? data.size() : 1));
    if (!data.empty()) bytes->Write(data.data(), static_cast<UINT>(data.size()));
    for (Resource& resource : resources)
        if (resource.type == type && resource.id == id) {
            resource.bytes = std::move(bytes);
            return;
        }
    resources.push_back({type, id, std::move(bytes)});
}

bool AppendedResourceWriter::Update(WORD type, WORD id, WORD, std::span<const std::uint8_t> data) {
    if (!m_updating) return false;
    Put(m_pending, type, id, data);
    return true;
}

bool AppendedResourceWriter::End(bool commit) {
    if (!m_updating) return false;
    m_updating = false;
    // The resources written before stay unless this update replaced them.
    if (commit)
        for (Resource& written : m_pending) {
            // With 3/1 and 3/2 committed, pending 3/2 and 3/5 give 3/1, 3/2 with the new bytes in
            // its old place, then 3/5.
            bool replaced = false;
            for (Resource& resource : m_committed)
                if (resource.type == written.type && resource.id == written.id) {
                    resource.bytes = std::move(written.bytes);
                    replaced = true;
                }
            if (!replaced) m_committed.push_back(std::move(written));
        }
    m_pending.clear();
    return true;
}

void AppendedResourceWriter::AddTo(AppendedFileList& list) {
    for (Resource& resource : m_committed) {
        // Writing left the position at the end of the stream.
        resource.bytes->SeekToBegin();
        list.AddStream(resource.bytes.get(), EntryName(resource.type, resource.id));
    }
}
