#pragma once
// A bitmap kept with the schematic: a trigger on input 1 copies the bitmap of input 0 (32bppPARGB)
// and sends outputs 0 and 1. Its record is one image record in the save format of input 2.
#include <memory>

#include "core/CInst.h"
// Complete: the inherited constructors destroy the owned bitmaps when they throw.
#include "platform/gdiplus/Bitmap.h"

class CInstBitmapSH final : public CInst {
public:
    using CInst::CInst;
    ~CInstBitmapSH() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;

private:
    std::unique_ptr<Gdiplus::Bitmap> m_copy;
};
