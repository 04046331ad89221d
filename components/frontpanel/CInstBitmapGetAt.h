#pragma once
// One entry of a bitmap array: input 0 the array, 1 the index; a trigger on input 2 (and the end of
// a load) copies the entry, when there is one, and sends outputs 0 and 1.
#include <memory>

#include "core/CInst.h"
// Complete: the inherited constructors destroy the owned bitmaps when they throw.
#include "platform/gdiplus/Bitmap.h"

class CInstBitmapGetAt final : public CInst {
public:
    CInstBitmapGetAt(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstBitmapGetAt() override;

    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;
    // Index 1 the copy's width, 2 its height; 0 without a copy.
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;

private:
    // False when the array has no bitmap at the index; the copy then stays as it was.
    bool TakeEntry();

    std::unique_ptr<Gdiplus::Bitmap> m_copy;
};
