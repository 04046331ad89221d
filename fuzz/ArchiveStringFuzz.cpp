// Reads archive strings, one after the other, from arbitrary bytes: every length form (one byte,
// 0xFF + 16-bit, 0xFF 0xFFFF + 32-bit, then 64-bit) and 16-bit texts after 0xFF 0xFFFE. The first
// byte picks the archive's buffer size, so that fields straddle refills at every offset. Each string
// read writes back in at most the bytes it was read from and reads back the same.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

namespace {

using qm::fuzz::Require;

void RequireRoundTrip(const CString& text, ULONGLONG consumed) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << text;
        ar.Close();
    }
    std::vector<std::uint8_t> written(file.GetData(), file.GetData() + file.GetLength());
    Require(written.size() <= consumed);

    CMemFile reading(written.data(), static_cast<UINT>(written.size()));
    CArchive ar(&reading, CArchive::load, 64);
    CString back;
    ar >> back;
    Require(back == text && ar.GetRemaining() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::PrepareEngine();
    if (size < 1) return 0;
    const int bufferSize = 64 + 61 * (data[0] % 64);
    std::vector<std::uint8_t> copy(data + 1, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load, bufferSize);
    try {
        while (ar.GetRemaining() > 0) {
            const ULONGLONG before = ar.GetRemaining();
            CString text;
            ar >> text;
            const ULONGLONG consumed = before - ar.GetRemaining();
            Require(static_cast<ULONGLONG>(text.GetLength()) <= consumed);
            RequireRoundTrip(text, consumed);
        }
    } catch (const CArchiveException& e) {
        // Truncation, a second wide marker and lengths beyond a string's reach are the refusals.
        Require(e.m_cause == CArchiveException::endOfFile || e.m_cause == CArchiveException::badIndex);
    }
    return 0;
}
