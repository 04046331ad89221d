#pragma once
// Builds archive bytes by hand and reads stored archives back, so tests can state records as bytes.
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

namespace qm::test {

class ArchiveBytes {
public:
    ArchiveBytes() = default;
    ArchiveBytes(std::initializer_list<std::uint8_t> bytes) : m_bytes(bytes) {}

    ArchiveBytes& U8(std::uint8_t v) { return Raw(&v, 1); }
    ArchiveBytes& U16(std::uint16_t v) { return Raw(&v, 2); }
    ArchiveBytes& U32(std::uint32_t v) { return Raw(&v, 4); }
    ArchiveBytes& I32(std::int32_t v) { return Raw(&v, 4); }
    ArchiveBytes& U64(std::uint64_t v) { return Raw(&v, 8); }
    ArchiveBytes& F32(float v) { return Raw(&v, 4); }
    ArchiveBytes& F64(double v) { return Raw(&v, 8); }
    ArchiveBytes& Bytes(std::initializer_list<std::uint8_t> bytes) {
        m_bytes.insert(m_bytes.end(), bytes);
        return *this;
    }
    // A string with a one-byte length prefix.
    ArchiveBytes& ShortString(const std::string& s) {
        U8(static_cast<std::uint8_t>(s.size()));
        return Raw(s.data(), s.size());
    }
    // Out of line: inlined into long chains, g++ 12 reports false buffer overflows in insert.
    [[gnu::noinline]] ArchiveBytes& Raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
        return *this;
    }

    const std::vector<std::uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Runs the writer on a storing archive and returns the bytes it produced.
inline std::vector<std::uint8_t> StoreToBytes(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    const BYTE* data = file.GetData();
    return std::vector<std::uint8_t>(data, data + file.GetLength());
}

// Runs the reader on a loading archive over the bytes; returns how many bytes it left unread.
inline std::size_t LoadFromBytes(const std::vector<std::uint8_t>& bytes, const std::function<void(CArchive&)>& read) {
    std::vector<std::uint8_t> copy(bytes);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
    return static_cast<std::size_t>(ar.GetRemaining());
}

}  // namespace qm::test
