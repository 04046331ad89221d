#pragma once
// Grabs single frames from a Ximea camera through the camera API (platform/drivers/M3apiFunctions.h,
// taken by LoadXimeaDll; "libm3api.so.2", not packaged for Debian) and offers the last one as a
// bitmap on output 0, made over the API's own buffer (valid until the next grab). Input 1 opens
// camera index input 0 and applies every linked setting (inputs 4 to 10), input 2 closes, input
// 3 grabs (waiting up to 1 s for a frame on the trigger's thread) and sends output 0. A setting
// input applies its setting while open; a new image format (input 6) re-opens. Type 1024.
#include <cstdint>
#include <memory>

#include "core/CInst.h"
#include "platform/drivers/M3apiFunctions.h"

namespace Gdiplus {
class Bitmap;
}

class CInstXimea : public CInst {
public:
    static constexpr std::int16_t kTypeId = 1024;
    static constexpr std::uint32_t kGrabTimeoutMs = 1000;
    // Frame sides above this are refused (the drawing layer's largest).
    static constexpr std::uint32_t kLargestSide = 32767;

    CInstXimea(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstXimea() override;

    virtual void Grab();

    void L2R_TriggerId(TriggerId id, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;

    bool IsOpen() const { return m_handle != nullptr; }
    // Bytes per pixel of a frame's format code (0 grey, 1 16-bit grey, 2 RGB, others 32-bit).
    static int BytesPerPixel(std::int32_t format);
    static int DownsamplingFor(std::int32_t value);

private:
    void DropBitmap();
    void Close();
    void SetInt(const char* name, WORD input, std::int32_t value);
    void SetFloat(const char* name, WORD input, float value);

    XimeaHandle m_handle = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
};
