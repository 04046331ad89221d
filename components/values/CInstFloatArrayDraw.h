#pragma once
// An array painted with the mouse: while the pen is down, each point event draws a straight line
// from the last point to the new one.
#include "components/values/CInstArrayOf.h"

class CInstFloatArrayDraw : public CInstArrayOf<float> {
public:
    enum Input { kSize, kIndex, kValue, kPenDown, kPoint, kContents };

    using CInstArrayOf<float>::CInstArrayOf;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

private:
    void Resize(TriggerId id);
    void Point(TriggerId id);
    void TakeContents(TriggerId id);
    // The index input inside the array (0 for an empty one).
    std::int32_t PullIndex(TriggerId id);

    std::int32_t m_lastIndex = 0;
    float m_lastValue = 0;
    bool m_penWasDown = false;
    bool m_drawing = false;
};
