/*
 * Keeps a picture in memory and copies it to a target graphics, whole, in part or through a cached
 * copy. Setting a new size only drops the old objects; the next draw call allocates the bitmap,
 * returns false and draws nothing, so the caller must paint through the buffer's graphics and draw
 * again. The cached copy is made lazily from the bitmap and lasts until a release.
 */
#include "core/COffscreenBuffer.h"

#include <algorithm>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/CachedBitmap.h"
#include "platform/gdiplus/Graphics.h"

using namespace Gdiplus;

COffscreenBuffer::COffscreenBuffer() = default;

COffscreenBuffer::~COffscreenBuffer() { Release(); }

void COffscreenBuffer::Release() {
    // The graphics was built on the bitmap's raw pointer, so it goes first.
    m_graphics.reset();
    m_bitmap.reset();
    m_cachedBitmap.reset();
}

void COffscreenBuffer::SetSize(std::int32_t width, std::int32_t height) {
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    Release();
}

void COffscreenBuffer::Create(std::int32_t width, std::int32_t height) {
    m_bitmap = std::make_unique<Bitmap>(width, height, PixelFormat32bppPARGB);
    m_graphics = std::make_unique<Graphics>(m_bitmap.get());
}

void COffscreenBuffer::Recreate() {
    if (m_width != 0 && m_height != 0) Create(m_width, m_height);
}

Status COffscreenBuffer::CreateCachedBitmap(Graphics* target) {
    auto cached = std::make_unique<CachedBitmap>(m_bitmap.get(), target);
    Status status = cached->GetLastStatus();
    // A failed attempt leaves the previous copy, or null, in place.
    if (status == Ok) m_cachedBitmap = std::move(cached);
    return status;
}

bool COffscreenBuffer::Draw(Graphics* target, const RECT* rect) {
    if (rect) {
        const Rect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        return DrawRect(target, &r);
    }
    return DrawRect(target, nullptr);
}

bool COffscreenBuffer::DrawRect(Graphics* target, const Rect* rect) {
    if (!m_bitmap) {
        Create(m_width, m_height);
        return false;
    }
    if (!target) return true;
    if (!rect) {
        target->DrawImage(m_bitmap.get(), 0, 0);
        return true;
    }
    // Clips to the bitmap: with a width of 100, X = -10 and Width = 50 give x0 = 0 and width 40.
    const std::int32_t x0 = std::max(rect->X, 0);
    const std::int32_t width = std::min(m_width, rect->X + rect->Width) - x0;
    const std::int32_t y0 = std::max(rect->Y, 0);
    const std::int32_t height = std::min(m_height, rect->Y + rect->Height) - y0;
    if (width <= 0 || height <= 0) return true;
    std::unique_ptr<Bitmap> part(m_bitmap->Clone(x0, y0, width, height, m_bitmap->GetPixelFormat()));
    target->DrawImage(part.get(), x0, y0);
    return true;
}

bool COffscreenBuffer::DrawCached(Graphics* target) {
    if (!m_bitmap) {
        Create(m_width, m_height);
        return false;
    }
    // A bitmap that could not be allocated stays so; repainting it would never end.
    if (!m_bitmap->HasPixels() || !target) return true;
    // Later painting into the bitmap does not refresh an existing copy; only Release makes this
    // line build another.
    if (!m_cachedBitmap) CreateCachedBitmap(target);
    if (m_width == 0 || m_height == 0) return true;
    if (target->DrawCachedBitmap(m_cachedBitmap.get(), 0, 0) == Ok) return true;
    // The copy is lost (it could not be made): start afresh and have the caller repaint.
    Release();
    Create(m_width, m_height);
    return false;
}
