#pragma once
// Two float arrays as a point array: x values from input 0, y values from input 1, as many points
// as the shorter list has values. It passes no trigger on.
#include <vector>

#include "components/frontpanel/PointArrayValue.h"
#include "core/CInst.h"

class CInstGraphToPA final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    PointArrayValue* R2L_GetPointArray(TriggerId id, WORD index) override;

private:
    std::vector<float> m_x;
    std::vector<float> m_y;
    PointArrayValue m_points;
};
