/*
 * Fits a standard symbol to its text in two passes over its graphics entries. The first pass
 * measures the labels, stores each measured width in the label and adds it to the totals of the
 * rows it covers; from these totals, the title and the body comes one common width. The second
 * pass uses that width to align and stretch the labels, after which background, title, body and
 * outputs are set. The passes cannot be merged, because no label can be aligned to the right edge
 * before the last row has been counted. The row totals are shared by both passes and live for one
 * call.
 */
#include "catalogue/StdSymbolLayout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "catalogue/CGOStdPrimitiveGroupLabel.h"
#include "catalogue/CGOStdPrimitiveLabel.h"
#include "catalogue/CPrimitiveSymbol.h"
#include "core/ProcessGlobals.h"

// Starting from the body height means a symbol without connectors keeps its height, and connectors
// can raise the result but not lower it.
float StdLayoutMaxY(const CPrimitiveSymbol& symbol) {
    float maxY = symbol.m_bodyRect.Height;
    for (const auto& entry : symbol.m_inputs)
        if (entry->y > maxY) maxY = entry->y;
    for (const auto& entry : symbol.m_outputs)
        if (entry->y > maxY) maxY = entry->y;
    return maxY;
}

// 7.9 becomes 7 and then 3 rows. A negative height of -2 or less gives a negative count, which the
// caller has to clamp.
int StdLayoutRowCount(float maxY) { return static_cast<int>(maxY) / 2; }

// Take body 8, title 9.2 and one row with input 4.3, output 5.9 and extra 3. The title raises the
// width to 10, twice the input label gives 13.6 and so 13, twice the output label gives 16.8 and
// so 16, and the plain sum of 12.2 changes nothing: the result is 16.
float StdLayoutWidth(float bodyWidth, float titleWidth, std::span<const StdLayoutRow> rows) {
    float width = bodyWidth;
    const float title = std::ceil(titleWidth);
    if (title > width) width = title;
    auto widen = [&width](float candidate) {
        // The comparison uses the full candidate and the store drops its fraction, so 10.6 against
        // a width of 10 passes the test but leaves 10.
        if (candidate > width) width = std::trunc(candidate);
    };
    for (const StdLayoutRow& row : rows) {
        // A centred element leaves equal room on both sides, so the wider label has to fit on
        // either side; hence each label is counted twice.
        if (row.extraWidth > 0) {
            widen(2 * row.inputWidth + row.extraWidth + 2);
            widen(2 * row.outputWidth + row.extraWidth + 2);
        }
        widen(row.inputWidth + row.outputWidth + 2);
    }
    return width;
}

// Overwrites the body size that StdLayoutMaxY and StdLayoutWidth read, so it has to come after
// them. Body position and inputs are left alone.
void ApplyStdLayout(CPrimitiveSymbol& symbol, float width, float maxY) {
    symbol.m_bodyRect.Width = width + 2;
    symbol.m_bodyRect.Height = maxY + 2;
    // Outputs go to x = width, which is 2 less than the new body width.
    for (auto& entry : symbol.m_outputs) entry->x = width;
}

namespace {

// Graphics entries after the title that carry none of these flags are passed over by both layout
// passes and keep their rectangle.
constexpr std::uint32_t kLabelFlags = InputLabel | OutputLabel | InputGroupLabel | OutputGroupLabel;

// The index comes from a label and vector indexing does not check it, so both ends are tested
// here.
bool IsRow(int index, const std::vector<StdLayoutRow>& rows) {
    return index >= 0 && index < static_cast<int>(rows.size());
}

// Labels whose rows lie beyond the last connector row have no row to count in.
void CountLabel(const SymbolGraphicsEntry& entry, float width, std::vector<StdLayoutRow>& rows) {
    // Chooses the side whose total grows; what is not an output counts as an input.
    const bool output = entry.flags & (OutputLabel | OutputGroupLabel);
    if (entry.flags & (InputLabel | OutputLabel)) {
        const auto* label = dynamic_cast<const CGOStdPrimitiveLabel*>(entry.object.get());
        // GetRow is used directly as the zero-based index into rows.
        if (!label || !IsRow(label->GetRow(), rows)) return;
        StdLayoutRow& row = rows[static_cast<std::size_t>(label->GetRow())];
        (output ? row.outputWidth : row.inputWidth) += width;
        // Gaps add up per row, whichever side the label is on, and any positive sum makes
        // StdLayoutWidth use the doubled widths.
        row.extraWidth += label->GetGap();
        return;
    }
    const auto* group = dynamic_cast<const CGOStdPrimitiveGroupLabel*>(entry.object.get());
    // A group without text asks for no width; PlaceLabel stretches it over the whole symbol
    // instead.
    if (!group || group->GetText().IsEmpty()) return;
    // A group's width is added to each row it spans, on top of that row's own label. A group 3
    // wide over rows with labels 2 and 5 wide turns their totals into 5 and 8.
    for (int j = group->GetFirstRow(); j < group->GetFirstRow() + group->GetRowCount(); ++j)
        if (IsRow(j, rows)) (output ? rows[j].outputWidth : rows[j].inputWidth) += width;
}

// Needs the finished row totals and the measured width that the first pass stored in the label's
// rectangle.
void PlaceLabel(const SymbolGraphicsEntry& entry, float width, const std::vector<StdLayoutRow>& rows) {
    Gdiplus::RectF rect = entry.object->GetRect();
    const bool output = entry.flags & (OutputLabel | OutputGroupLabel);
    if (entry.flags & (InputLabel | OutputLabel)) {
        // A row label keeps its measured width; an output ends on the right edge, an input keeps
        // its X.
        if (output) rect.X = width - rect.Width;
    } else if (const auto* group = dynamic_cast<const CGOStdPrimitiveGroupLabel*>(entry.object.get())) {
        if (group->GetText().IsEmpty()) {
            rect.Width = width;
        } else {
            // The group is made as wide as the largest total among its rows, which already
            // includes its own text: totals of 5 and 8 give 8. Rows outside the table are skipped,
            // and if none is left the width is 0.
            float widest = 0;
            for (int j = group->GetFirstRow(); j < group->GetFirstRow() + group->GetRowCount(); ++j)
                if (IsRow(j, rows)) widest = std::max(widest, output ? rows[j].outputWidth : rows[j].inputWidth);
            rect.Width = widest;
        }
        // Has to follow the choice of the width. For an output group without text it gives X = 0,
        // since the group is as wide as the symbol.
        if (output) rect.X = width - rect.Width;
    }
    entry.object->SetRect(rect);
}

// An empty height keeps the object's present one; the position is kept in both cases.
void SetSize(CGraphicsObj& object, float width, std::optional<float> height) {
    Gdiplus::RectF rect = object.GetRect();
    rect.Width = width;
    if (height) rect.Height = *height;
    object.SetRect(rect);
}

}  // namespace

// Meant to run once per symbol: the body size it writes is also its starting minimum, so another
// run would add at least 2 to both width and height.
void LayoutStdPrimitiveSymbol(Gdiplus::Graphics* surface, CPrimitiveSymbol& symbol) {
    if (!IsEditingEnvironment() || !surface) return;
    auto& graphics = symbol.m_graphics;
    // Entries 0 and 1 are addressed by position below, so this is checked before anything is
    // changed. The size test comes first to keep the two index accesses in range.
    if (graphics.size() < 2 || !(graphics[0].flags & Background) || !(graphics[1].flags & Title)) throw 42;

    const float maxY = StdLayoutMaxY(symbol);
    // Without the clamp a negative row count would turn into a huge unsigned size.
    std::vector<StdLayoutRow> rows(static_cast<std::size_t>(std::max(0, StdLayoutRowCount(maxY))));
    for (std::size_t i = 2; i < graphics.size(); ++i) {
        if (!(graphics[i].flags & kLabelFlags)) continue;
        CGraphicsObj& object = *graphics[i].object;
        const float measured = object.GetSize(surface).Width;
        // Stores the measured width because PlaceLabel reads it back to right-align the output
        // labels; the height stays.
        SetSize(object, measured, std::nullopt);
        CountLabel(graphics[i], measured, rows);
    }

    // Reads the body width before ApplyStdLayout replaces it at the end, and must wait until the
    // loop above has counted every label.
    const float width = StdLayoutWidth(symbol.m_bodyRect.Width, graphics[1].object->GetSize(surface).Width, rows);
    for (std::size_t i = 2; i < graphics.size(); ++i)
        if (graphics[i].flags & kLabelFlags) PlaceLabel(graphics[i], width, rows);

    // The background gets the same height as the body, maxY + 2, but the plain width, 2 less than
    // the body's.
    SetSize(*graphics[0].object, width, maxY + 2);
    SetSize(*graphics[1].object, width, std::nullopt);
    // Comes last, after the old body size has served both maxY and width.
    ApplyStdLayout(symbol, width, maxY);
}
