/*
 * Pushes raw numbers through setters that take an enum and checks that a number naming no enum
 * value is refused while the earlier value stays. Setters() builds a table of rows, each with a
 * function that makes a fresh object, applies one number, mostly through Apply, and returns the
 * status with the value read back. The test walks the table and compares that pair with the number
 * itself for valid input, or with the row's initial value for invalid input.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"

namespace {

using namespace Gdiplus;

// One setter that takes a mode or style from stored or script data: a fresh object is given the
// number; set answers the status and what the object holds afterwards.
struct EnumSetter {
    const char* name;
    std::function<std::pair<Status, INT>(INT)> set;
    // What the getter must report after a refusal, so it has to equal what the fresh object holds
    // just before the tested call.
    INT initial;
    std::vector<INT> valid;
    std::vector<INT> invalid;
};

template <typename E, typename Object, typename Setter, typename Getter>
std::pair<Status, INT> Apply(Object& object, Setter setter, Getter getter, INT value) {
    // The status is stored before the getter runs, so the pair shows the object as the setter left
    // it, whether it accepted the number or not.
    const Status status = (object.*setter)(static_cast<E>(value));
    return {status, static_cast<INT>((object.*getter)())};
}

std::vector<EnumSetter> Setters() {
    const std::vector<INT> outside = {-1, 1000, INT_MIN, INT_MAX};
    // Takes the list by value and appends the shared outliers, so a row names just the numbers
    // close to its own enum: with({3, 5}) yields 3, 5, -1, 1000, INT_MIN, INT_MAX.
    const auto with = [&](std::vector<INT> more) {
        more.insert(more.end(), outside.begin(), outside.end());
        return more;
    };
    return {
        {"StringFormat::SetAlignment",
         [](INT v) {
             StringFormat f;
             return Apply<StringAlignment>(f, &StringFormat::SetAlignment, &StringFormat::GetAlignment, v);
         },
         StringAlignmentNear, {0, 1, 2}, with({3, 5})},
        {"StringFormat::SetLineAlignment",
         [](INT v) {
             StringFormat f;
             return Apply<StringAlignment>(f, &StringFormat::SetLineAlignment, &StringFormat::GetLineAlignment, v);
         },
         StringAlignmentNear, {0, 1, 2}, with({3, 5})},
        {"StringFormat::SetTrimming",
         [](INT v) {
             StringFormat f;
             // Sets a known value first, so the row's initial value does not rest on the
             // constructor's default.
             f.SetTrimming(StringTrimmingNone);
             return Apply<StringTrimming>(f, &StringFormat::SetTrimming, &StringFormat::GetTrimming, v);
         },
         StringTrimmingNone, {0, 1, 2, 3, 4, 5}, with({6})},
        {"Pen::SetDashStyle",
         [](INT v) {
             Pen p(Color(0xFF000000));
             return Apply<DashStyle>(p, &Pen::SetDashStyle, &Pen::GetDashStyle, v);
         },
         DashStyleSolid, {0, 1, 2, 3, 4, 5}, with({6})},
        {"Pen::SetStartCap",
         [](INT v) {
             Pen p(Color(0xFF000000));
             // The accepted caps have gaps, so one upper bound is not enough: 3 and 0x10 pass but
             // 4 and 0x0f between them do not, and 0xff passes while 0xfe is refused.
             return Apply<LineCap>(p, &Pen::SetStartCap, &Pen::GetStartCap, v);
         },
         LineCapFlat, {0, 1, 2, 3, 0x10, 0x14, 0xff}, with({4, 0x0f, 0x15, 0xfe})},
        {"Pen::SetEndCap",
         [](INT v) {
             Pen p(Color(0xFF000000));
             return Apply<LineCap>(p, &Pen::SetEndCap, &Pen::GetEndCap, v);
         },
         LineCapFlat, {0, 3, 0x12}, with({4, 0x100})},
        {"Pen::SetLineJoin",
         [](INT v) {
             Pen p(Color(0xFF000000));
             return Apply<LineJoin>(p, &Pen::SetLineJoin, &Pen::GetLineJoin, v);
         },
         LineJoinMiter, {0, 1, 2, 3}, with({4})},
        {"GraphicsPath::SetFillMode",
         [](INT v) {
             GraphicsPath path;
             return Apply<FillMode>(path, &GraphicsPath::SetFillMode, &GraphicsPath::GetFillMode, v);
         },
         FillModeAlternate, {0, 1}, with({2})},
        {"Graphics::SetSmoothingMode",
         [](INT v) {
             Bitmap b(1, 1, PixelFormat32bppARGB);
             Graphics g(&b);
             g.SetSmoothingMode(SmoothingModeNone);
             return Apply<SmoothingMode>(g, &Graphics::SetSmoothingMode, &Graphics::GetSmoothingMode, v);
         },
         SmoothingModeNone, {0, 1, 2, 3, 4, 5}, with({6})},
        {"HatchBrush (style)",
         [](INT v) {
             // The style goes in through the constructor, so the status comes from GetLastStatus,
             // and a refused style must leave the brush reporting the horizontal hatch.
             HatchBrush brush(static_cast<HatchStyle>(v), Color(0xFF000000), Color(0xFFFFFFFF));
             return std::pair<Status, INT>{brush.GetLastStatus(), brush.GetHatchStyle()};
         },
         HatchStyleHorizontal, {HatchStyleMin, HatchStyleMax}, with({HatchStyleMax + 1})},
    };
}

TEST(GdiplusEnums, ANumberThatNamesNoValueIsRefusedAndTheOldValueKept) {
    for (const EnumSetter& setter : Setters()) {
        SCOPED_TRACE(setter.name);
        for (const INT value : setter.valid) {
            EXPECT_EQ(setter.set(value), (std::pair<Status, INT>{Ok, value})) << value;
        }
        for (const INT value : setter.invalid) {
            EXPECT_EQ(setter.set(value), (std::pair<Status, INT>{InvalidParameter, setter.initial})) << value;
        }
    }
}

}  // namespace
