#pragma once
// The window colour of an exported program: the schematic view takes the colour of the first such
// component of the root module when it attaches to its engine in the program. A trigger on any
// input takes the colour on input 0, when one comes; nothing is sent or redrawn.
#include <cstdint>

#include "core/CInst.h"

class CInstExeBackCol final : public CInst {
public:
    static constexpr std::int16_t kTypeId = 1055;
    static constexpr Gdiplus::ARGB kDefaultColour = 0xFFFFFFFF;

    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Red, green and blue; the alpha is not stored and reads back opaque.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

    Gdiplus::ARGB GetColour() const { return m_colour; }

private:
    Gdiplus::ARGB m_colour = kDefaultColour;
};
