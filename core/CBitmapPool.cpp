/*
 * Shares pictures through a vector of owned holders, where an entry's position is also the index
 * that an archive refers to. The Add methods search the list from the front for an equal image and
 * either count one more reference or append; Release gives a reference back. Around an export the
 * order is BeginSave, Save, EndSave: the first shortens the list, the second writes it in its
 * current order, and the third merges the removed entries back. Load appends, so stored indices
 * match list positions only when the pool was empty before it.
 */
#include "core/CBitmapPool.h"

#include <algorithm>

#include "core/GdiplusHelpers.h"
#include "core/ImageComparison.h"
#include "core/ProcessGlobals.h"
#include "platform/Paths.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"

using namespace Gdiplus;

CBitmapPool::CBitmapPool() = default;

// Deletes the holders in the list and those set aside whatever their counts, so a pointer handed
// out earlier must not be used after the pool is gone.
CBitmapPool::~CBitmapPool() = default;

// Ownership passes in even when an equal entry is found, so the caller must go on with the
// returned pointer and not with one it kept to the holder. Adding the same picture twice gives one
// entry with two references more, which takes two calls of Release to undo.
CSharedBitmap* CBitmapPool::Add(std::unique_ptr<CSharedBitmap> holder) {
    if (!holder) return nullptr;
    for (const auto& entry : m_list) {
        if (entry->IsSameImage(*holder)) {
            ++entry->m_refCount;
            return entry.get();
        }
    }
    // Taken before the move, which leaves the unique_ptr null.
    CSharedBitmap* added = holder.get();
    m_list.push_back(std::move(holder));
    ++added->m_refCount;
    return added;
}

// Compares the bare bitmap with the held images, so a holder is built only when nothing matches.
// Entries without an image are passed over.
CSharedBitmap* CBitmapPool::AddImage(std::unique_ptr<Bitmap>& bitmap) {
    if (!bitmap || !bitmap->HasPixels()) return nullptr;
    for (const auto& entry : m_list) {
        if (entry->m_heldImage && AreImagesIdentical(entry->m_heldImage.get(), bitmap.get())) {
            ++entry->m_refCount;
            return entry.get();
        }
    }
    std::unique_ptr<CSharedBitmap> holder = CSharedBitmap::FromImage(std::move(bitmap));
    CSharedBitmap* added = holder.get();
    m_list.push_back(std::move(holder));
    ++added->m_refCount;
    return added;
}

// The image is loaded before Add because Add compares images. On a failed load the local holder is
// deleted on return and the list is untouched.
CSharedBitmap* CBitmapPool::AddFromFile(const CString& path) {
    if (!qm::FileExists(path)) return nullptr;
    auto holder = std::make_unique<CSharedBitmap>(path);
    if (holder->LoadFromFile() != Ok || !holder->GetImage()) return nullptr;
    return Add(std::move(holder));
}

// The reference added here belongs to the caller, who gives it back with Release. A failed lookup
// adds none, so there is nothing to release after a null result.
CSharedBitmap* CBitmapPool::GetAt(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    CSharedBitmap* entry = m_list[std::size_t(index)].get();
    if (!entry->m_heldImage) return nullptr;
    ++entry->m_refCount;
    return entry;
}

// The pointer is borrowed: it stays usable only while the entry lives, so a caller that keeps it
// needs a reference from elsewhere.
Bitmap* CBitmapPool::GetImageAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_list[std::size_t(index)]->m_heldImage.get();
}

// Compares addresses, not pictures, and reads nothing through the argument. The result holds only
// until the list changes, since erasing an entry moves each later one down by one.
int CBitmapPool::IndexOf(const CSharedBitmap* holder) const {
    if (!holder) return -1;
    for (std::size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i].get() == holder) return int(i);
    return -1;
}

int CBitmapPool::IndexOfImage(Bitmap* bitmap) const {
    if (!bitmap) return -1;
    for (std::size_t i = 0; i < m_list.size(); ++i)
        if (m_list[i]->m_heldImage && AreImagesIdentical(m_list[i]->m_heldImage.get(), bitmap)) return int(i);
    return -1;
}

// The holder is looked up by address before it is read, so a pointer no longer in the list only
// yields false. With a count of 2 the first call returns false and the second true. After true the
// caller must drop the pointer, because outside the editing environment the entry has been
// deleted.
bool CBitmapPool::Release(CSharedBitmap* holder) {
    auto it = std::find_if(m_list.begin(), m_list.end(), [&](const auto& entry) { return entry.get() == holder; });
    if (!holder || it == m_list.end()) return false;
    // An entry kept at count 0 may be released again; the test keeps its count from going
    // negative, and the call returns true once more.
    if (holder->m_refCount > 0) --holder->m_refCount;
    if (holder->m_refCount > 0) return false;
    // The editing environment keeps unreferenced images until a save leaves them out.
    if (!IsEditingEnvironment()) m_list.erase(it);
    return true;
}

// Builds a new list in the old order instead of erasing in place. Entries that are not moved out
// stay in the old vector and are deleted when it is replaced at the end.
void CBitmapPool::PurgeUnreferenced(bool deleteHolders) {
    std::vector<std::unique_ptr<CSharedBitmap>> kept;
    kept.reserve(m_list.size());
    for (auto& entry : m_list) {
        if (entry->m_refCount > 0)
            kept.push_back(std::move(entry));
        else if (!deleteHolders)
            m_setAside.push_back(std::move(entry));
    }
    m_list = std::move(kept);
}

void CBitmapPool::BeginSave() {
    // A second call before EndSave must not record the list again: it is already shortened, and
    // the order of the entries set aside would be lost.
    if (!m_saving) {
        m_backup.clear();
        for (const auto& entry : m_list) m_backup.push_back(entry.get());
        m_saving = true;
    }
    // Passing false keeps the holders alive, so EndSave can put them back.
    PurgeUnreferenced(false);
    // Entries without image would be written with length 0; components store "no image" instead.
    std::vector<std::unique_ptr<CSharedBitmap>> kept;
    for (auto& entry : m_list) {
        if (entry->m_heldImage)
            kept.push_back(std::move(entry));
        else
            m_setAside.push_back(std::move(entry));
    }
    m_list = std::move(kept);
}

// Example: the list is A, B, C, and B has no references. BeginSave leaves A, C and sets B aside; D
// is added during the save, giving A, C, D. The backup A, B, C is walked first and the rest
// follows, so the result is A, B, C, D. Without a save under way the call does nothing.
void CBitmapPool::EndSave() {
    if (!m_saving) return;
    std::vector<std::unique_ptr<CSharedBitmap>> restored;
    restored.reserve(m_backup.size() + m_list.size());
    auto takeFrom = [&](std::vector<std::unique_ptr<CSharedBitmap>>& from, CSharedBitmap* holder) {
        auto it = std::find_if(from.begin(), from.end(), [&](const auto& entry) { return entry.get() == holder; });
        if (it == from.end()) return false;
        restored.push_back(std::move(*it));
        from.erase(it);
        return true;
    };
    // A holder released and deleted meanwhile is no longer found and stays out.
    for (CSharedBitmap* holder : m_backup)
        if (!takeFrom(m_list, holder)) takeFrom(m_setAside, holder);
    // What is left in the list was added after BeginSave and goes to the end.
    for (auto& entry : m_list) restored.push_back(std::move(entry));
    m_list = std::move(restored);
    m_backup.clear();
    m_saving = false;
}

void CBitmapPool::Save(CArchive& ar) const {
    ar << std::int32_t(m_list.size());
    CLSID png{};
    // A missing encoder matters only once an entry with a picture is reached; a list of empty
    // entries is still written.
    const bool havePng = GetEncoderClsid(u"image/png", &png) >= 0;
    for (const auto& entry : m_list) {
        if (!entry->m_heldImage || entry->m_refCount <= 0) {
            // The zero keeps the entry's place, so the indices of later entries stay right.
            ar << std::int32_t(0);
            continue;
        }
        // An entry of length 0 would read back as no picture: a picture that cannot be written
        // fails the save instead of vanishing from it.
        MemoryStream stream;
        const bool encoded = havePng && entry->m_storedImage && entry->m_storedImage->Save(&stream, &png) == Ok;
        const std::vector<BYTE>& bytes = stream.Data();
        // The length is stored as int32, hence the upper bound. The count and the earlier entries
        // have been written by the time this throws, so the archive is then incomplete.
        if (!encoded || bytes.empty() || bytes.size() > std::size_t(INT32_MAX))
            throw CArchiveException(CArchiveException::genericException, CString(),
                                    "Bitmap pool: an image could not be written as PNG");
        ar << std::int32_t(bytes.size());
        ar.Write(bytes.data(), UINT(bytes.size()));
    }
}

void CBitmapPool::Load(CArchive& ar) {
    std::int32_t count = 0;
    ar >> count;
    if (count < 0) throw CArchiveException(CArchiveException::badIndex);
    // Entries are collected here first, so an exception halfway through frees them and leaves the
    // list as it was.
    std::vector<std::unique_ptr<CSharedBitmap>> loaded;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t length = 0;
        ar >> length;
        if (length < 0) throw CArchiveException(CArchiveException::badIndex);
        if (length == 0) {
            loaded.push_back(std::make_unique<CSharedBitmap>());
            continue;
        }
        // Checked before the buffer is allocated, so a damaged length cannot demand up to 2 GB of
        // memory for data that is not there.
        if (ULONGLONG(length) > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
        std::vector<BYTE> bytes(static_cast<std::size_t>(length));
        ar.ReadExact(bytes.data(), bytes.size());
        MemoryStream stream(bytes.data(), bytes.size());
        // Any format the decoder knows is accepted; an undecodable one keeps its index, empty.
        loaded.push_back(CSharedBitmap::FromStoredImage(std::unique_ptr<Bitmap>(Bitmap::FromStream(&stream))));
    }
    // The loaded entries start with whatever count their holders were built with; no reference is
    // added here, and equal pictures are not merged, since that would shift the stored indices.
    for (auto& holder : loaded) m_list.push_back(std::move(holder));
}
