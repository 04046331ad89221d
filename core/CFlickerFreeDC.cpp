/*
 * Decides once, in the constructor, whether drawing is buffered, and lets the destructor finish
 * the job. The rectangle is mapped through the target's transform to find the device pixels it
 * covers, and a bitmap of that size gets the same transform and quality settings. The destructor
 * uses the target again, so the target must outlive this object, and the picture appears only when
 * this object is destroyed.
 */
#include "core/CFlickerFreeDC.h"

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Matrix.h"
#include "platform/gdiplus/Region.h"
#include "platform/gdiplus/SolidBrush.h"

using namespace Gdiplus;

CFlickerFreeDC::CFlickerFreeDC(Graphics* target, const RECT* rect, ARGB background) : m_target(target) {
    // With a null target GetGraphics returns null and the destructor does nothing.
    if (!m_target) return;
    const Color opaque(0xFF000000u | background);
    bool bounded = true;
    if (rect) {
        m_rect = *rect;
    } else {
        Region clip;
        m_target->GetClip(&clip);
        RectF bounds;
        clip.GetBounds(&bounds);
        bounded = !clip.IsInfinite();
        // Rounded outwards so that partly covered units are included: 1.2 to 8.4 becomes 1 to 9.
        m_rect = RECT{LONG(std::floor(bounds.X)), LONG(std::floor(bounds.Y)), LONG(std::ceil(bounds.GetRight())),
                      LONG(std::ceil(bounds.GetBottom()))};
    }
    const RectF logical(REAL(m_rect.left), REAL(m_rect.top), REAL(m_rect.right - m_rect.left),
                        REAL(m_rect.bottom - m_rect.top));

    if (bounded && !logical.IsEmptyArea()) {
        Matrix world;
        m_target->GetTransform(&world);
        PointF corners[4] = {{logical.X, logical.Y},
                             {logical.GetRight(), logical.Y},
                             {logical.X, logical.GetBottom()},
                             {logical.GetRight(), logical.GetBottom()}};
        // All four corners are mapped because under a rotation or a mirroring any of them can
        // become the outermost one.
        world.TransformPoints(corners, 4);
        REAL x0 = corners[0].X, y0 = corners[0].Y, x1 = x0, y1 = y0;
        for (const PointF& c : corners) {
            x0 = std::min(x0, c.X);
            y0 = std::min(y0, c.Y);
            x1 = std::max(x1, c.X);
            y1 = std::max(y1, c.Y);
        }
        // The size is taken between the rounded edges, not from the raw difference: 10.5 to 20.2
        // gives X 10 and width 21 - 10 = 11.
        m_deviceRect = Rect(INT(std::floor(x0)), INT(std::floor(y0)), INT(std::ceil(x1) - std::floor(x0)),
                            INT(std::ceil(y1) - std::floor(y0)));
        m_memoryBitmap = std::make_unique<Bitmap>(m_deviceRect.Width, m_deviceRect.Height, PixelFormat32bppPARGB);
        if (m_memoryBitmap->HasPixels()) {
            m_memory = std::make_unique<Graphics>(m_memoryBitmap.get());
            // The target's mapping, moved so that the rectangle's corner lands on the bitmap's.
            m_memory->SetTransform(&world);
            // Appended, so the shift comes after the world transform and counts in device pixels.
            m_memory->TranslateTransform(REAL(-m_deviceRect.X), REAL(-m_deviceRect.Y), MatrixOrderAppend);
            m_memory->SetSmoothingMode(m_target->GetSmoothingMode());
            m_memory->SetTextRenderingHint(m_target->GetTextRenderingHint());
            m_memory->SetPixelOffsetMode(m_target->GetPixelOffsetMode());
            m_memory->SetInterpolationMode(m_target->GetInterpolationMode());
            m_memory->Clear(opaque);
            m_useMemory = true;
            return;
        }
        m_memoryBitmap.reset();
    }

    // Nothing to buffer: draw on the target itself.
    SolidBrush brush(opaque);
    if (bounded)
        m_target->FillRectangle(&brush, logical);
    else
        m_target->Clear(opaque);
}

CFlickerFreeDC::~CFlickerFreeDC() {
    if (!m_useMemory) return;
    // The graphics must let go of the bitmap before the bitmap is used as a source.
    m_memory.reset();
    Matrix world;
    m_target->GetTransform(&world);
    // m_deviceRect is already in device pixels; with the transform left on, it would be applied a
    // second time.
    m_target->ResetTransform();
    m_target->DrawImage(m_memoryBitmap.get(), m_deviceRect.X, m_deviceRect.Y);
    m_target->SetTransform(&world);
}

Graphics* CFlickerFreeDC::GetGraphics() const { return m_useMemory ? m_memory.get() : m_target; }
