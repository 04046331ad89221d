#pragma once
// A trigger on input 0 asks the user for a colour, starting from the colour on input 2. OK keeps
// it as an undoable choice and sends output 0 then 1; Cancel sends output 2 with the id that
// opened the dialog. Output 0 answers the colour with the alpha of input 1 (255 unlinked).
//
// Its record: red, green and blue of the chosen colour, one byte each.
#include "core/CInst.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "window/WinUser.h"

class CInstColorDialog final : public CInst {
public:
    using CInst::CInst;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    bool TriggersOnLinkChange(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;
    CStateData* GetStateData() override;
    void SetStateData(CStateData* state) override;

    COLORREF GetChosenColour() const { return m_colour; }

private:
    COLORREF m_colour = 0;
    Gdiplus::ARGB m_answer = 0xFF000000;
};
