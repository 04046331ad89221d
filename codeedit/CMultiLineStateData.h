#pragma once
// The snapshot of an embedded text editor: the whole text, the flag bits of marked lines and the
// first visible line. Components own their current snapshot; undo records own theirs.
#include <cstdint>
#include <map>
#include <memory>

#include "core/CStateData.h"
#include "platform/mfc/CString.h"

class CArchive;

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
    // Set by a code component whose text had never been compiled (one just placed): applying this
    // snapshot gives the component no code again, so an undo restores what it saved before. Not
    // part of the comparison: it says nothing about the text.
    bool withoutCode = false;
};

// The line flags of an editor's record. Versions 153 on: int32 count, then (line, flags) pairs,
// a line given twice keeping its last flags; 144 to 152: int32 count, then the flags of lines 0 on,
// zero flags dropped; earlier ones store none and leave the map alone. A count beyond the bytes
// left is refused before anything is read for it.
void LoadLineFlags(CArchive& ar, std::int16_t version, std::map<std::int32_t, std::int32_t>& flags);
// The count and the pairs in ascending line order.
void SaveLineFlags(CArchive& ar, const std::map<std::int32_t, std::int32_t>& flags);
