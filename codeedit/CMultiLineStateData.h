#pragma once
// The snapshot of an embedded text editor: the whole text, the flag bits of marked lines and the
// first visible line. Components own their current snapshot; undo records own theirs.
#include <cstdint>
#include <map>
#include <memory>

#include "core/CStateData.h"
#include "platform/mfc/CString.h"

class CMultiLineStateData : public CStateData {
public:
    CMultiLineStateData() = default;
    CMultiLineStateData(const CMultiLineStateData&) = default;
    CMultiLineStateData& operator=(const CMultiLineStateData&) = default;

    std::unique_ptr<CStateData> Clone() const override { return std::make_unique<CMultiLineStateData>(*this); }
    std::unique_ptr<CMultiLineStateData> Copy() const { return std::make_unique<CMultiLineStateData>(*this); }

    // Text, line flags and first visible line all equal.
    bool operator==(const CMultiLineStateData& other) const {
        return text == other.text && lineFlags == other.lineFlags && firstVisibleLine == other.firstVisibleLine;
    }

    CString text;
    std::map<std::int32_t, std::int32_t> lineFlags;
    std::int32_t firstVisibleLine = 0;
};
