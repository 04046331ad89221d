/*
 * Gives Ruby code a HatchBrush class over the GDI+ brush of that name. Its singleton new turns a
 * style word or number and one or two colours into a native brush, which WrapRecord ties to the
 * Ruby object. That new replaces the inherited one, so it can answer nil and no initialize runs.
 * The allocator serves dup and clone, which make an empty object and then fill it through
 * initialize_copy.
 */
#include "ruby/BrushClasses.h"

#include <array>

#include "platform/StringUtils.h"
#include "platform/gdiplus/HatchBrush.h"

using Gdiplus::HatchBrush;

namespace {

// In number order from 1; 0 (horizontal) has no word of its own.
constexpr std::array<const char*, 52> HatchNames = {
    "VERTICAL", "FORWARDDIAGONAL", "BACKWARDDIAGONAL", "CROSS", "DIAGONALCROSS", "05PERCENT", "10PERCENT",
    "20PERCENT", "25PERCENT", "30PERCENT", "40PERCENT", "50PERCENT", "60PERCENT", "70PERCENT", "75PERCENT",
    "80PERCENT", "90PERCENT", "LIGHTDOWNWARDDIAGONAL", "LIGHTUPWARDDIAGONAL", "DARKDOWNWARDDIAGONAL",
    "DARKUPWARDDIAGONAL", "WIDEDOWNWARDDIAGONAL", "WIDEUPWARDDIAGONAL", "LIGHTVERTICAL", "LIGHTHORIZONTAL",
    "NARROWVERTICAL", "NARROWHORIZONTAL", "DARKVERTICAL", "DARKHORIZONTAL", "DASHEDDOWNWARDDIAGONAL",
    "DASHEDUPWARDDIAGONAL", "DASHEDHORIZONTAL", "DASHEDVERTICAL", "SMALLCONFETTI", "LARGECONFETTI", "ZIGZAG", "WAVE",
    "DIAGONALBRICK", "HORIZONTALBRICK", "WEAVE", "PLAID", "DIVOT", "DOTTEDGRID", "DOTTEDDIAMOND", "SHINGLE",
    "TRELLIS", "SPHERE", "SMALLGRID", "SMALLCHECKERBOARD", "LARGECHECKERBOARD", "OUTLINEDDIAMOND", "SOLIDDIAMOND"};

// Two words without an entry in the table are matched first. After that a style answers to its
// name or to its decimal number: "05PERCENT" sits at index 5, so both it and "6" give 6. Whatever
// matches nothing, "0" and "53" included, ends as horizontal.
int HatchStyleFromArg(VALUE value) {
    const CString text = UpperWord(value);
    if (text == "DOWNWARDDIAGONAL") return 2;
    if (text == "UPWARDDIAGONAL") return 3;
    for (int style = 1; style <= int(HatchNames.size()); ++style)
        if (text == HatchNames[std::size_t(style - 1)] || text == FormatString("%d", style)) return style;
    return Gdiplus::HatchStyleHorizontal;
}

// (style, foreColor [, backColor]): nil unless the foreground is a colour; without a background
// colour the background is transparent black.
VALUE New(int argc, VALUE* argv, VALUE klass) {
    Gdiplus::ARGB fore = 0, back = 0;
    if (argc < 2 || !RubyColorArg(argv[1], fore)) return Qnil;
    // The result is ignored on purpose: a background that is no colour does not stop the brush
    // from being made.
    if (argc == 3) RubyColorArg(argv[2], back);
    return WrapRecord(klass, BrushDataType,
                      new HatchBrush(Gdiplus::HatchStyle(HatchStyleFromArg(argv[0])), Gdiplus::Color(fore),
                                     Gdiplus::Color(back)));
}

}  // namespace

void DefineHatchBrushClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE brushClass = rb_define_class("HatchBrush", rb_cObject);
    rb_define_alloc_func(brushClass, AllocateEmptyBrush);
    rb_define_singleton_method(brushClass, "new", RUBY_METHOD_FUNC(New), -1);
    rb_define_method(brushClass, "initialize_copy", RUBY_METHOD_FUNC((CopyBrush<HatchBrush, Gdiplus::BrushTypeHatchFill>)),
                     1);
}
