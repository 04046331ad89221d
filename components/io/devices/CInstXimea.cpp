/*
 * Handles camera triggers in one pass of L2R_TriggerId: an open or close first drops the frame and
 * the handle, and whatever handle is then held decides whether grabs and settings go on. Grab
 * wraps the API's buffer in m_bitmap, which receivers pull through R2L_GetBitmap after output 0
 * has sent. Because that bitmap borrows memory belonging to the camera API, each path that closes
 * the device calls DropBitmap before Close. Settings reach the camera through SetInt and SetFloat,
 * which pass over inputs without links.
 */
#include "components/io/devices/CInstXimea.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/drivers/DriverLibraries.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

// The order matters: TriggersOnLinkChange takes each index above kGrabIn as a setting, so a
// command input added after it would run on linking.
constexpr WORD kIndexIn = 0;
constexpr WORD kOpenIn = 1;
constexpr WORD kCloseIn = 2;
constexpr WORD kGrabIn = 3;
constexpr WORD kWidthIn = 4;
constexpr WORD kHeightIn = 5;
constexpr WORD kFormatIn = 6;
constexpr WORD kFrameRateIn = 7;
constexpr WORD kExposureIn = 8;
constexpr WORD kGainIn = 9;
constexpr WORD kDownsamplingIn = 10;
constexpr WORD kBitmapOut = 0;

// Has to agree with BytesPerPixel, since the stride is computed there: 8, 16, 24 and 32 bits here
// stand against 1, 2, 3 and 4 bytes.
Gdiplus::PixelFormat PixelFormatFor(std::int32_t format) {
    switch (format) {
    case 0: return Gdiplus::PixelFormat8bppIndexed;
    case 1: return Gdiplus::PixelFormat16bppGrayScale;
    case 2: return Gdiplus::PixelFormat24bppRGB;
    default: return Gdiplus::PixelFormat32bppRGB;
    }
}

}  // namespace

CInstXimea::CInstXimea(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {}

CInstXimea::~CInstXimea() {
    // The bitmap goes first, as its pixels lie in the API's buffer and receivers may still hold it
    // while the device is open.
    DropBitmap();
    Close();
}

// Codes 0, 1 and 2 give 1, 2 and 3 bytes; 3, a negative code or a larger one gives 4.
int CInstXimea::BytesPerPixel(std::int32_t format) { return format >= 0 && format <= 2 ? format + 1 : 4; }

// Rounds to 1, 2 or 4: 0 and below become 1, 3 becomes 2, and 5 or more becomes 4, while 1, 2 and
// 4 pass unchanged.
int CInstXimea::DownsamplingFor(std::int32_t value) {
    if (value <= 0) return 1;
    if (value == 3) return 2;
    if (value >= 5) return 4;
    return value;
}

void CInstXimea::DropBitmap() {
    // Moving the frame to a local makes m_bitmap null during the send below, yet keeps the pixels'
    // owner alive until the function returns.
    std::unique_ptr<Gdiplus::Bitmap> bitmap = std::move(m_bitmap);
    if (!bitmap) return;
    // Receivers pull null before the old frame goes.
    if (CConnectorOut* out = OutputAt(kBitmapOut)) out->Send(NextTriggerId());
}

void CInstXimea::Close() {
    if (!m_handle) return;
    if (const M3apiFunctions* api = GetM3apiFunctions()) api->xiCloseDevice(m_handle);
    m_handle = nullptr;
}

// The 4 is the byte size of the value handed over by address. Callers make sure that m_handle is
// set.
void CInstXimea::SetInt(const char* name, WORD input, std::int32_t value) {
    if (!ConnectorHasLinks(input)) return;
    if (const M3apiFunctions* api = GetM3apiFunctions()) api->xiSetParam(m_handle, name, &value, 4, kXimeaParamInt);
}

void CInstXimea::SetFloat(const char* name, WORD input, float value) {
    if (!ConnectorHasLinks(input)) return;
    if (const M3apiFunctions* api = GetM3apiFunctions()) api->xiSetParam(m_handle, name, &value, 4, kXimeaParamFloat);
}

void CInstXimea::Grab() {
    if (!LoadXimeaDll(true, true) || !m_handle) return;
    const M3apiFunctions* api = GetM3apiFunctions();
    if (!api) return;
    XimeaImage image;
    api->xiGetImage(m_handle, kGrabTimeoutMs, &image);
    // The call's result is not consulted; a null buffer is what counts as no frame.
    if (!image.buffer) return;
    // A frame the bitmap could not cover is kept out as a time-out is.
    const std::uint64_t stride = std::uint64_t(BytesPerPixel(image.format)) * image.width;
    // The products are taken in 64 bits so that large sides cannot wrap past the limits. An RGB
    // frame of 640 by 480 has a stride of 1920 and needs 921600 bytes; a reported buffer size of 0
    // skips that comparison.
    if (image.width == 0 || image.height == 0 || image.width > kLargestSide || image.height > kLargestSide ||
        std::uint64_t(image.width) * image.height > std::uint64_t(Gdiplus::kMaxImagePixels) ||
        (image.bufferSize != 0 && stride * image.height > image.bufferSize))
        return;
    m_bitmap.reset();
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(static_cast<Gdiplus::INT>(image.width), static_cast<Gdiplus::INT>(image.height),
                                                    static_cast<Gdiplus::INT>(stride), PixelFormatFor(image.format),
                                                    static_cast<BYTE*>(image.buffer));
    if (image.format == 0) {
        // ColorPalette already holds one entry, so 255 more make room for 256. Entry 128 becomes
        // 0xFF808080, an opaque mid grey.
        std::vector<std::uint8_t> bytes(sizeof(Gdiplus::ColorPalette) + 255 * sizeof(Gdiplus::ARGB));
        auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(bytes.data());
        palette->Flags = Gdiplus::PaletteFlagsGrayScale;
        palette->Count = 256;
        for (Gdiplus::ARGB i = 0; i < 256; ++i) palette->Entries[i] = 0xFF000000u + i * 0x010101u;
        bitmap->SetPalette(palette);
    }
    m_bitmap = std::move(bitmap);
}

Gdiplus::Bitmap* CInstXimea::R2L_GetBitmap(TriggerId, WORD index) {
    return index == kBitmapOut ? m_bitmap.get() : nullptr;
}

// Unlinking a setting therefore triggers nothing, and the camera keeps the last value.
bool CInstXimea::TriggersOnLinkChange(WORD index) { return index > kGrabIn && ConnectorHasLinks(index); }

void CInstXimea::L2R_TriggerId(TriggerId id, WORD index) {
    bool opened = false;
    if (index == kOpenIn) {
        if (!LoadXimeaDll(true, true)) return;
        DropBitmap();
        // The old handle has to be closed before xiOpenDevice writes a new one over it.
        Close();
        if (const M3apiFunctions* api = GetM3apiFunctions()) {
            CConnectorIn* camera = InputAt(kIndexIn);
            const std::int32_t number = camera ? camera->R2L_GetInt(id) : 0;
            api->xiOpenDevice(static_cast<std::uint32_t>(number), &m_handle);
        }
        // Set even when opening failed; the m_handle test below then ends the call before a
        // setting is sent.
        opened = true;
    }
    if (index == kCloseIn) {
        DropBitmap();
        Close();
    }
    if (!m_handle) return;
    if (index == kGrabIn) {
        Grab();
        if (CConnectorOut* out = OutputAt(kBitmapOut)) out->Send(id);
    }
    auto value = [&](WORD input) { return InputAt(input)->R2L_GetInt(id); };
    if (index == kWidthIn || opened) SetInt("width", kWidthIn, value(kWidthIn));
    if (index == kHeightIn || opened) SetInt("height", kHeightIn, value(kHeightIn));
    if (index == kFormatIn && !opened) {
        // Runs the whole open path again, which reads the camera index anew and applies each
        // linked setting. It recurses only once, because the inner call has opened set.
        L2R_TriggerId(id, kOpenIn);
        return;
    }
    if (opened) SetInt("imgdataformat", kFormatIn, std::clamp(value(kFormatIn), 0, 3));
    if (index == kFrameRateIn || opened) SetFloat("framerate", kFrameRateIn, static_cast<float>(value(kFrameRateIn)));
    if (index == kExposureIn || opened) SetInt("exposure", kExposureIn, value(kExposureIn));
    if (index == kGainIn || opened) SetFloat("gain", kGainIn, InputAt(kGainIn)->R2L_GetFloat(id));
    if (index == kDownsamplingIn || opened) SetInt("downsampling", kDownsamplingIn, DownsamplingFor(value(kDownsamplingIn)));
}
