#pragma once
// An SVG image kept inside the schematic and drawn into a bitmap of a chosen size. A trigger on
// input 5 loads the file of input 0 (output 2 when it is missing; no trigger when it is empty,
// over 1 MiB or no image); the bitmap on output 0 is width (input 1) by height (input 2), the
// image's own size for an unlinked input, placed by the horizontal and vertical modes (inputs 3
// and 4): "fit" stretches to the size, "aspect" follows the other axis's scale, anything else
// centres the image at its own size. A bitmap is never larger than the screen: a larger size is
// drawn scaled down to fit it. An image whose declared size the drawing layer could not make is
// refused with a message (a load changes nothing; a stored one draws nothing and stays stored).
//
// Its record: int32 length, then that many bytes: the file and one zero byte.
#include <memory>
#include <vector>

#include "core/CInst.h"

struct SvgImage;

class CInstSvg final : public CInst {
public:
    static constexpr std::size_t kMaxFileSize = 1048576;
    // The largest image side the drawing layer can make.
    static constexpr int kMaxBitmapSide = 32767;

    CInstSvg(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstSvg() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;

    const std::vector<char>& GetStoredData() const { return m_data; }

private:
    void Load();
    void Render();

    std::vector<char> m_data;
    std::unique_ptr<SvgImage> m_image;
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    // The stored data gives no image to draw (reported once); cleared by the next record or load.
    bool m_dataUnusable = false;
};
