/*
 * Holds an SVG in three stages, each made from the one before: the stored bytes, the parsed image
 * and the drawn bitmap. A load fills all three and then sends, while a record fills only the bytes
 * and leaves parsing and drawing to the first pull of the bitmap. A trigger on inputs 1 to 4 drops
 * just the bitmap, so the next pull draws it with the current size and modes.
 */
#include "components/frontpanel/CInstSvg.h"

#include <algorithm>
#include <cmath>

#include "components/frontpanel/SvgImage.h"
#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CRenderQualityScope.h"
#include "platform/FileUtils.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/MessageSink.h"
#include "window/CWnd.h"

namespace {

bool Linked(CConnectorIn* input) { return input && !input->GetLinks().empty(); }

CString LowerMode(CConnectorIn* input, TriggerId id) {
    CString mode = input ? input->R2L_GetString(id) : CString();
    mode.MakeLower();
    return mode;
}

// The side a bitmap is drawn at most where no screen tells its size.
constexpr int kUnknownScreenSide = 4096;

// No bitmap shows more than the screen holds, so none is made larger.
SIZE ShownBound() {
    // GetSystemMetrics gives 0 on failure; a bound of 0 would put the upper limit of the clamp in
    // Render below its lower limit of 1.
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    return SIZE{cx > 0 ? cx : kUnknownScreenSide, cy > 0 ? cy : kUnknownScreenSide};
}

// What the drawing layer could make at the image's declared size.
bool DrawableSize(const SvgImage& image) {
    // Computed in double so that the product cannot overflow an integer; a NaN side fails the
    // comparisons and is refused too.
    const double width = std::ceil(double(image.width)), height = std::ceil(double(image.height));
    return width <= Gdiplus::kMaxImageSide && height <= Gdiplus::kMaxImageSide &&
           width * height <= double(Gdiplus::kMaxImagePixels);
}

void ReportTooLarge(const SvgImage& image) {
    AfxMessageBox(FormatString("SVG image too large: %.0f x %.0f pixels (at most %d a side and %lld in all)",
                               std::ceil(double(image.width)), std::ceil(double(image.height)), Gdiplus::kMaxImageSide,
                               static_cast<long long>(Gdiplus::kMaxImagePixels)));
}

}  // namespace

CInstSvg::CInstSvg(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {}

CInstSvg::~CInstSvg() = default;

// --- Record

void CInstSvg::LoadData(CArchive& ar, std::int16_t) {
    std::int32_t length = 0;
    ar >> length;
    if (length < 0) throw CArchiveException(CArchiveException::badSchema, CString(), "negative SVG length");
    // Checked before the buffer is allocated, so a damaged length cannot ask for up to 2 GB.
    if (ULONGLONG(length) > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
    std::vector<char> data(static_cast<std::size_t>(length));
    if (length > 0) ar.ReadExact(data.data(), data.size());
    // The members change only after all bytes have been read, so an exception above leaves the
    // former image whole. The parsed image and the bitmap belong to the old bytes and go with
    // them.
    m_data = std::move(data);
    m_image.reset();
    m_bitmap.reset();
    m_dataUnusable = false;
}

void CInstSvg::SaveData(CArchive& ar) {
    ar << std::int32_t(m_data.size());
    if (!m_data.empty()) ar.Write(m_data.data(), UINT(m_data.size()));
}

// --- Values

void CInstSvg::L2R_TriggerId(TriggerId, WORD index) {
    if (index == 5) {
        Load();
    } else if (index >= 1 && index <= 4) {
        m_bitmap.reset();
        if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
    }
}

void CInstSvg::Load() {
    CConnectorIn* pathInput = InputAt(0);
    const CString path = pathInput ? pathInput->R2L_GetString(NextTriggerId()) : CString();
    if (!qm::FileExists(path)) {
        if (CConnectorOut* missing = OutputAt(2)) missing->Send(NextTriggerId());
        return;
    }
    // One byte more than allowed tells a file that is too long; a cut SVG is a broken file.
    std::vector<char> buffer(kMaxFileSize + 2);
    DWORD count = DWORD(kMaxFileSize + 1);
    ReadFileIntoBuffer(path, buffer.data(), count);
    // A count of 1048577 means the file is longer than allowed; exactly 1048576 bytes still pass.
    if (count == 0xFFFFFFFF || count == 0 || count > kMaxFileSize) return;
    // The closing zero is part of the stored data: a 500-byte file is kept as 501 bytes, which is
    // also the length the parser is given here and after a record.
    buffer.resize(std::size_t(count) + 1);
    buffer[count] = '\0';
    std::unique_ptr<SvgImage> image = ParseSvg(buffer.data(), buffer.size());
    if (!image) return;
    if (!DrawableSize(*image)) {
        ReportTooLarge(*image);
        return;
    }
    // Replaced only once the file has parsed and its size is accepted, so each return above keeps
    // the former image and bitmap in use.
    m_data = std::move(buffer);
    m_image = std::move(image);
    m_dataUnusable = false;
    Render();
    if (CConnectorOut* bitmap = OutputAt(0)) bitmap->Send(NextTriggerId());
    if (CConnectorOut* loaded = OutputAt(1)) loaded->Send(NextTriggerId());
}

// The bitmap stays the component's own; the pointer ends with the next load, record or trigger on
// inputs 1 to 4.
Gdiplus::Bitmap* CInstSvg::R2L_GetBitmap(TriggerId, WORD) {
    if (m_bitmap) return m_bitmap.get();
    if (!m_data.empty() && !m_image && !m_dataUnusable) {
        // Stored data that cannot be drawn is kept as it is and tried again only after a new load.
        m_image = ParseSvg(m_data.data(), m_data.size());
        if (m_image && !DrawableSize(*m_image)) {
            ReportTooLarge(*m_image);
            m_image.reset();
        }
        // Without this flag every pull would parse the same bytes again and, for an oversized
        // image, open the message box again.
        m_dataUnusable = !m_image;
    }
    if (m_image) Render();
    return m_bitmap.get();
}

// Needs m_image, which both callers make sure of. If the bitmap cannot be created, m_bitmap stays
// null and the next pull tries again.
void CInstSvg::Render() {
    const float imageWidth = m_image->width, imageHeight = m_image->height;
    const auto side = [this](int input, float own) {
        CConnectorIn* connector = InputAt(input);
        // A linked input that yields no number counts as 1 pixel, not as the image's own size.
        const float value = Linked(connector) ? PullFloat(connector, NextTriggerId()).value_or(1.0f) : own;
        return std::clamp(value, 1.0f, float(kMaxBitmapSide));
    };
    const float width = side(1, imageWidth), height = side(2, imageHeight);
    const CString horizontal = LowerMode(InputAt(3), NextTriggerId());
    const CString vertical = LowerMode(InputAt(4), NextTriggerId());

    float sx = 1, sy = 1, ox = 0, oy = 0;
    if (horizontal == "fit") sx = width / imageWidth;
    else ox = (width - imageWidth) / 2;
    // For a 100 x 50 image at 200 x 200 with "fit" and "aspect", sx is 2, so sy becomes 2 and oy
    // (200 - 100) / 2 = 50.
    if (vertical == "aspect" && horizontal != "aspect") {
        sy = sx;
        oy = (height - sx * imageHeight) / 2;
    } else if (vertical == "fit") {
        sy = height / imageHeight;
    } else {
        oy = (height - imageHeight) / 2;
    }
    // Comes after the vertical axis because it takes over sy. With "aspect" on both axes neither
    // branch applies, and the image is centred at scale 1.
    if (horizontal == "aspect" && vertical != "aspect") {
        sx = sy;
        ox = (width - sy * imageWidth) / 2;
    }

    // A size beyond what is shown is drawn scaled down to fit it, whole.
    const SIZE shown = ShownBound();
    // A size of 3840 x 1000 on a 1920 x 1080 screen gives 0.5 and so a bitmap of 1920 x 500.
    const float fit = std::min({1.0f, float(shown.cx) / width, float(shown.cy) / height});
    const auto pixels = [fit](float side, LONG bound) {
        // Rounding up keeps a partly covered last pixel; the clamp catches a float error that
        // would go one past the bound.
        return Gdiplus::INT(std::clamp(std::ceil(side * fit), 1.0f, float(bound)));
    };
    m_bitmap.reset();
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(pixels(width, shown.cx), pixels(height, shown.cy),
                                                    Gdiplus::PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return;
    {
        // The inner block ends the drawing before the bitmap is handed over; the quality scope,
        // declared later, is destroyed while the graphics still exists.
        Gdiplus::Graphics graphics(bitmap.get());
        const CRenderQualityScope quality = CRenderQualityScope::BeginSmooth(&graphics, false);
        // GDI+ prepends transforms by default, so a point is first moved by ox and oy and then
        // scaled by fit; the offsets are therefore in unreduced pixels.
        if (fit < 1.0f) graphics.ScaleTransform(fit, fit);
        graphics.TranslateTransform(ox, oy);
        // A pen has one width though the axes may scale differently, so the mean is used: sx 2 and
        // sy 1 turn a width of 2 into 3.
        const float strokeScale = (sx + sy) / 2;
        for (const SvgShape& shape : m_image->shapes) {
            if (!shape.visible) continue;
            for (const SvgPath& svgPath : shape.paths) {
                Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
                const std::vector<Gdiplus::PointF>& p = svgPath.points;
                // Scaling the points and not the graphics keeps a stroke equally wide in all
                // directions when sx and sy differ.
                const auto at = [&](std::size_t i) { return Gdiplus::PointF(p[i].X * sx, p[i].Y * sy); };
                // Neighbouring curves share an end point: 7 points give two curves, 0 to 3 and 3
                // to 6. Points left over at the end are not drawn.
                for (std::size_t k = 0; 3 * k + 3 < p.size(); ++k) path.AddBezier(at(3 * k), at(3 * k + 1), at(3 * k + 2), at(3 * k + 3));
                if (shape.fill) {
                    Gdiplus::SolidBrush brush(Gdiplus::Color(*shape.fill));
                    graphics.FillPath(&brush, &path);
                }
                if (shape.stroke) {
                    Gdiplus::Pen pen(Gdiplus::Color(*shape.stroke), shape.strokeWidth * strokeScale);
                    graphics.DrawPath(&pen, &path);
                }
            }
        }
    }
    m_bitmap = std::move(bitmap);
}
