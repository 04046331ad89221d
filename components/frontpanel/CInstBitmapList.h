#pragma once
// The base of the two bitmap array components: a list of owned bitmaps (entries may be null) on
// output 0, set at an index, cleared by input 4 and stored with the save format of input 3.
//
// Record: int32 count, then an image record per entry; reading keeps only the entries that carry
// an image, so the stored ones move up to the front.
#include <memory>
#include <vector>

#include "core/CInst.h"
// Complete: the inherited constructors destroy the owned bitmaps when they throw.
#include "platform/gdiplus/Bitmap.h"

class CInstBitmapList : public CInst {
public:
    // Indices above this are refused: an index comes from a pin, and each entry costs memory.
    static constexpr std::int32_t kMaxIndex = 65535;

    using CInst::CInst;
    ~CInstBitmapList() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    std::vector<Gdiplus::Bitmap*>* R2L_GetBitmapArray(TriggerId id, WORD index) override;

    const std::vector<Gdiplus::Bitmap*>& GetList() const { return m_view; }

protected:
    // The index pulled from input 1 with a fresh id; false, with a debug message, for one that no
    // entry can have.
    bool PullIndex(const char* className, std::int32_t& index);
    // The list grows with null entries up to the index; the entry there is replaced.
    void SetAt(std::int32_t index, std::unique_ptr<Gdiplus::Bitmap> bitmap);
    void Clear();
    // Output 0, then output 1, each with its own fresh id.
    void SendOutputs();

private:
    void RefreshView();

    std::vector<std::unique_ptr<Gdiplus::Bitmap>> m_bitmaps;
    // What output 0 hands out: the same bitmaps, unowned.
    std::vector<Gdiplus::Bitmap*> m_view;
};
