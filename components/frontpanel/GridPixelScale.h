#pragma once
// The conversions between grid units and pixels: a number or an area times a fixed factor (8
// pixels per grid unit, the step at 100 % zoom, whatever the zoom). A trigger is passed on once per
// id.
#include "core/CInst.h"

class CInstScaleConversion : public CInst {
public:
    CInstScaleConversion(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, float factor)
        : CInst(typeId, synth, parent, x, y), m_factor(factor) {}

    void L2R_TriggerId(TriggerId id, WORD index) override;

protected:
    float m_factor;

private:
    TriggerId m_sentId = 0xFFFFFFFE;
};

class CInstFloatScale : public CInstScaleConversion {
public:
    using CInstScaleConversion::CInstScaleConversion;

    float R2L_GetFloat(TriggerId id, WORD index) override;
};

// Zeros without an input area, never null.
class CInstAreaScale : public CInstScaleConversion {
public:
    using CInstScaleConversion::CInstScaleConversion;

    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;

private:
    Gdiplus::RectF m_area;
};

constexpr float kPixelsPerGridUnit = 8.0f;
