#pragma once
// One image shared by the components that show it, held by a bitmap pool. It keeps two images:
// the held one, which comparisons use and the pool hands out, and the stored one, which is
// written when the pool is saved. A holder without a held image shows nothing.
#include <cstdint>
#include <memory>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/mfc/CString.h"

namespace Gdiplus {
class Bitmap;
}

class CSharedBitmap {
public:
    CSharedBitmap();
    // A holder for the image in the file; LoadFromFile reads it.
    explicit CSharedBitmap(const CString& path);
    ~CSharedBitmap();
    CSharedBitmap(const CSharedBitmap&) = delete;
    CSharedBitmap& operator=(const CSharedBitmap&) = delete;

    // Holds the image itself; the stored image is its 32bppPARGB copy. Null or an image without
    // pixels gives a holder without images.
    static std::unique_ptr<CSharedBitmap> FromImage(std::unique_ptr<Gdiplus::Bitmap> image);
    // Stores the decoded image; the held image is its 32bppPARGB copy.
    static std::unique_ptr<CSharedBitmap> FromStoredImage(std::unique_ptr<Gdiplus::Bitmap> decoded);

    // Reads the path's image, turned upright by its EXIF orientation, and keeps it as PNG would
    // give it back. A missing file changes nothing (FileNotFound); a file that cannot be decoded
    // leaves the holder without images and gives the decoder's status.
    Gdiplus::Status LoadFromFile();

    // Both have a held image and the two are identical.
    bool IsSameImage(const CSharedBitmap& other) const;

    const CString& GetPath() const { return m_path; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    std::int32_t GetRefCount() const { return m_refCount; }
    Gdiplus::Bitmap* GetImage() const { return m_heldImage.get(); }
    Gdiplus::Bitmap* GetStoredImage() const { return m_storedImage.get(); }

private:
    friend class CBitmapPool;

    // Makes the held image the 32bppPARGB copy of the stored one and takes the size from it.
    void HoldCopyOfStoredImage();

    CString m_path;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_refCount = 0;
    std::unique_ptr<Gdiplus::Bitmap> m_storedImage;
    std::unique_ptr<Gdiplus::Bitmap> m_heldImage;
};
