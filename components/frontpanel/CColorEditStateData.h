#pragma once
// The undo snapshot of a colour component: its colour.
#include <memory>

#include "core/CStateData.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CColorEditStateData : public CStateData {
public:
    explicit CColorEditStateData(Gdiplus::ARGB colour) : colour(colour) {}
    std::unique_ptr<CStateData> Clone() const override { return std::make_unique<CColorEditStateData>(*this); }

    Gdiplus::ARGB colour;
};
