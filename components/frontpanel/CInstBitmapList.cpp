/*
 * Keeps the bitmaps in an owning vector and a second vector of bare pointers to the same objects,
 * which is what readers of output 0 get. Each change to the owning list must end in RefreshView,
 * or the view would go on pointing at destroyed bitmaps. SetAt does no range check of its own, so
 * PullIndex has to accept an index first.
 */
#include "components/frontpanel/CInstBitmapList.h"

#include "components/frontpanel/BitmapValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/MessageSink.h"

CInstBitmapList::~CInstBitmapList() = default;

void CInstBitmapList::RefreshView() {
    m_view.clear();
    m_view.reserve(m_bitmaps.size());
    for (const auto& bitmap : m_bitmaps) m_view.push_back(bitmap.get());
}

bool CInstBitmapList::PullIndex(const char* className, std::int32_t& index) {
    CConnectorIn* input = InputAt(1);
    index = input ? input->R2L_GetInt(NextTriggerId()) : 0;
    if (index >= 0 && index <= kMaxIndex) return true;
    OutputDebugString(
        FormatString("%s::SetAt> index %d outside 0 to %d, the list is unchanged", className, index, kMaxIndex)
            .GetString());
    return false;
}

void CInstBitmapList::SetAt(std::int32_t index, std::unique_ptr<Gdiplus::Bitmap> bitmap) {
    const std::size_t at = std::size_t(index);
    // With 2 entries and index 5 the list grows to 6, and entries 2 to 4 are null.
    if (m_bitmaps.size() <= at) m_bitmaps.resize(at + 1);
    m_bitmaps[at] = std::move(bitmap);
    RefreshView();
}

void CInstBitmapList::Clear() {
    m_bitmaps.clear();
    RefreshView();
}

void CInstBitmapList::SendOutputs() {
    for (int i = 0; i < 2; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(NextTriggerId());
}

std::vector<Gdiplus::Bitmap*>* CInstBitmapList::R2L_GetBitmapArray(TriggerId, WORD index) {
    return index == 0 ? &m_view : nullptr;
}

void CInstBitmapList::LoadData(CArchive& ar, std::int16_t) {
    std::int32_t count = 0;
    ar >> count;
    // Every entry takes at least its present byte.
    if (count < 0) throw CArchiveException(CArchiveException::badIndex);
    // A count of 10 with 4 bytes left is refused here, before the loop starts.
    if (ULONGLONG(count) > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
    // Read into a local list, so a record that throws halfway leaves the present list and its view
    // untouched.
    std::vector<std::unique_ptr<Gdiplus::Bitmap>> read;
    for (std::int32_t i = 0; i < count; ++i)
        if (std::unique_ptr<Gdiplus::Bitmap> bitmap = ReadImageRecord(ar)) read.push_back(std::move(bitmap));
    m_bitmaps = std::move(read);
    RefreshView();
}

void CInstBitmapList::SaveData(CArchive& ar) {
    CConnectorIn* formatInput = InputAt(3);
    const CString format = formatInput ? formatInput->R2L_GetString(NextTriggerId()) : CString();
    // The format is pulled once, so all entries are written with the same encoder.
    const std::optional<CLSID> encoder = EncoderForSaveFormat(format);
    ar << std::int32_t(m_bitmaps.size());
    for (const auto& bitmap : m_bitmaps) WriteImageRecord(ar, bitmap.get(), encoder);
}
