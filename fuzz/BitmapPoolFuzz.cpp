// Reads a bitmap pool record from arbitrary bytes: an int32 count, then per entry an int32 length and
// an image file of any format the decoder knows. A malformed record leaves the pool empty. A pool that
// loads is saved with every image referenced, read back (using every byte) and saved again: the
// second pool holds the same images in the same order, and the two saves agree.
#include <cstdint>
#include <vector>

#include "core/CBitmapPool.h"
#include "core/ImageComparison.h"
#include "fuzz/FuzzSupport.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

namespace {

using qm::fuzz::Require;

bool Load(CBitmapPool& pool, const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> copy(data, data + size);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    try {
        pool.Load(ar);
    } catch (const CArchiveException&) {
        Require(pool.GetCount() == 0);
        return false;
    }
    return true;
}

// References every entry that has an image, as the components showing them would, and saves.
std::vector<std::uint8_t> SaveReferenced(CBitmapPool& pool) {
    for (int i = 0; i < pool.GetCount(); ++i) (void)pool.GetAt(i);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        pool.BeginSave();
        pool.Save(ar);
        pool.EndSave();
        ar.Close();
    }
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::PrepareEngine();
    CBitmapPool pool;
    if (!Load(pool, data, size)) return 0;
    std::vector<Gdiplus::Bitmap*> images;
    for (int i = 0; i < pool.GetCount(); ++i) {
        if (Gdiplus::Bitmap* image = pool.GetImageAt(i)) images.push_back(image);
    }
    const std::vector<std::uint8_t> first = SaveReferenced(pool);

    CBitmapPool again;
    std::vector<std::uint8_t> copy(first);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    {
        CArchive ar(&file, CArchive::load);
        again.Load(ar);
        Require(ar.GetRemaining() == 0);
    }
    Require(again.GetCount() == static_cast<int>(images.size()));
    for (int i = 0; i < again.GetCount(); ++i) {
        Gdiplus::Bitmap* image = again.GetImageAt(i);
        Require(image && AreImagesIdentical(image, images[static_cast<std::size_t>(i)]));
    }
    Require(SaveReferenced(again) == first);
    return 0;
}
