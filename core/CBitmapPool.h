#pragma once
// The images of one engine, each held once in a reference-counted CSharedBitmap, so that
// components showing the same picture share one copy. The engine object owns one pool; one more
// serves components without an engine. An export writes the pool as PNG data and components store
// their holder's index; loading reads it back before the components.
//
// Stored form (little-endian): int32 count, then per entry int32 length and that many bytes of a
// PNG file; length 0 for an entry without image or references.
//
// No operation locks: the GUI thread uses the pool, and the Ruby thread looks images up while the
// GUI thread waits for it.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CSharedBitmap.h"
#include "platform/mfc/CString.h"

class CArchive;

namespace Gdiplus {
class Bitmap;
}

class CBitmapPool {
public:
    CBitmapPool();
    ~CBitmapPool();
    CBitmapPool(const CBitmapPool&) = delete;
    CBitmapPool& operator=(const CBitmapPool&) = delete;

    // The entry to use, with one more reference: the holder itself, appended, or an entry with
    // the same image (the holder is then deleted). Null for null.
    CSharedBitmap* Add(std::unique_ptr<CSharedBitmap> holder);
    // An entry whose image is identical gains a reference and the bitmap stays with the caller;
    // otherwise a new entry takes the bitmap over (the caller's pointer becomes null). Null for a
    // null bitmap or one without pixels.
    CSharedBitmap* AddImage(std::unique_ptr<Gdiplus::Bitmap>& bitmap);
    // Null when the file does not exist or holds no image that can be decoded.
    CSharedBitmap* AddFromFile(const CString& path);

    // With one more reference; null outside the list and for an entry without image.
    CSharedBitmap* GetAt(int index);
    // The entry's held image, without a reference; null outside the list.
    Gdiplus::Bitmap* GetImageAt(int index) const;
    // -1 for a holder that is not in the list, so callers store "no image" for it.
    int IndexOf(const CSharedBitmap* holder) const;
    // The first entry whose held image is identical to the bitmap; -1 when none is.
    int IndexOfImage(Gdiplus::Bitmap* bitmap) const;
    int GetCount() const { return int(m_list.size()); }

    // One reference less. False when the holder is not in the list or keeps references. At 0
    // the entry stays (count 0) in the editing run mode and is deleted in every other.
    bool Release(CSharedBitmap* holder);
    // Takes every entry with count 0 out of the list; deleted with deleteHolders, otherwise kept
    // aside until EndSave or the pool's end.
    void PurgeUnreferenced(bool deleteHolders);

    // Around an export: BeginSave takes the entries without references or image out of the list
    // (their holders' IndexOf is -1 meanwhile), EndSave puts the list back in its old order.
    void BeginSave();
    // Raises the archive error when an image with references cannot be written.
    void Save(CArchive& ar) const;
    void EndSave();
    // Appends the stored entries. An entry of length 0, or one whose image cannot be decoded,
    // keeps its index with an entry without image, so later indices stay as they were written.
    // Malformed data raises the archive error and leaves the pool unchanged.
    void Load(CArchive& ar);

private:
    std::vector<std::unique_ptr<CSharedBitmap>> m_list;
    // The list's order at BeginSave, while a save is under way.
    std::vector<CSharedBitmap*> m_backup;
    bool m_saving = false;
    // Holders taken out of the list without deletion.
    std::vector<std::unique_ptr<CSharedBitmap>> m_setAside;
};
