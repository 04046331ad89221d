// Ruby's Color, Font and StringFormat: construction, the words their setters read, copies and the
// text forms Marshal stores.
#include <gtest/gtest.h>
#include <ruby.h>

#include <string>

#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/StringFormat.h"
#include "ruby/FontClass.h"
#include "ruby/StringFormatClass.h"
#include "support/OnRubyThread.h"
#include "support/RubyEval.h"

namespace {

using qm::test::OnRubyThread;
using qm::test::RubyEval;

// One row: Ruby source and the text its result must have. The text is the result's inspect form,
// so a String result carries its own escaped quotes, and an exception shows as its class name in
// angle brackets.
struct Case {
    const char* expression;
    const char* expected;
};

// EXPECT_EQ rather than ASSERT_EQ lets the remaining rows run after a mismatch, and the streamed
// expression tells which row it was.
void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(RubyEval(c.expression), c.expected) << c.expression;
}

// An expression's value handed to a check on the interpreter thread.
template <typename Check>
void WithValue(const std::string& expression, Check check) {
    // The lambda borrows expression and check by reference, so the call has to finish before
    // WithValue returns. The check runs inside it, while the value still sits on the interpreter
    // thread's stack, where Ruby's collector finds it.
    OnRubyThread([&] {
        // rb_eval_string does not catch exceptions, so expressions passed here must be ones that
        // do not raise.
        const VALUE value = rb_eval_string(expression.c_str());
        check(static_cast<RubyValue>(value));
    });
}

// The argument count picks the meaning: one number is a grey with alpha 255, two are alpha and
// grey, three are red, green and blue, four put alpha first, and a fifth is ignored. A single 300
// keeps its low byte, 300 - 256 = 44, in all three colour components.
TEST(RubyColor, ConstructionFormsAndTheirComponents) {
    ExpectAll({
        {"Color.new._dump(0)", "\"255:0:0:0\""},
        {"Color.allocate._dump(0)", "\"255:0:0:0\""},
        {"Color.new(300).getARGB", "[255, 44, 44, 44]"},
        {"Color.new(128, 255).getARGB", "[128, 255, 255, 255]"},
        {"Color.new(10, 20, 30).getARGB", "[255, 10, 20, 30]"},
        {"Color.new(1, 2, 3, 4, 5).getARGB", "[1, 2, 3, 4]"},
        // Only the low 8 bits count; a Float is truncated, big Integers too give their low bits.
        {"Color.new(-1, 2.9, 256, 2**70 + 7).getARGB", "[255, 2, 0, 7]"},
        {"c = Color.new(1, 2, 3); [c.setARGB(9).equal?(c), c.getARGB]", "[true, [255, 9, 9, 9]]"},
        {"Color.new('1')", "<TypeError>"},
        {"Color.new(nil, 1)", "<TypeError>"},
    });
}

// In a short text the last field is the blue component and the ones before it fill alpha, red and
// green from the left, with 0 for the rest: '1:2:3' gives alpha 1, red 2, green 0, blue 3. Fields
// past the fourth are dropped, a word reads as 0, and numbers wrap to a byte, so 300 becomes 44
// and -1 becomes 255.
TEST(RubyColor, CopiesAreIndependentAndTextsLoadBack) {
    ExpectAll({
        {"a = Color.new(1, 2, 3, 4); b = a.dup; b.setARGB(5); [a.getARGB, b.getARGB]", "[[1, 2, 3, 4], [255, 5, 5, 5]]"},
        {"Color.new.send(:initialize_copy, 3)", "<TypeError>"},
        {"Marshal.load(Marshal.dump(Color.new(12, 34, 56, 78))).getARGB", "[12, 34, 56, 78]"},
        {"Color._load('255').getARGB", "[0, 0, 0, 255]"},
        {"Color._load('1:2').getARGB", "[1, 0, 0, 2]"},
        {"Color._load('1:2:3').getARGB", "[1, 2, 0, 3]"},
        {"Color._load('300:x:-1:9:8').getARGB", "[44, 0, 255, 9]"},
        {"Color._load('').getARGB", "[0, 0, 0, 0]"},
        {"Color._load(5)", "<TypeError>"},
    });
}

// The style may be words in any case, a numeric String, a Symbol, an Integer or nil. Words combine
// as bits: bold 1 and italic 2 make 3, underline 4 and strikeout 8 make 12. The family must be a
// String and the size a number, and leaving out the style is an ArgumentError, although nil is
// accepted for it.
TEST(RubyFont, FamilySizeAndStyleOfNew) {
    ExpectAll({
        {"Font.new('', 12, 'Bold Italic')._dump(0)", "\"Arial Black:12.000000:3\""},
        {"Font.new('Arial', 9.5, '3')._dump(0)", "\"Arial:9.500000:3\""},
        {"Font.new('Arial', 9, nil)._dump(0)", "\"Arial:9.000000:0\""},
        {"Font.new('Arial', 9, 6)._dump(0)", "\"Arial:9.000000:6\""},
        {"Font.new('Arial', 9, 'underline STRIKEOUT')._dump(0)", "\"Arial:9.000000:12\""},
        {"Font.new('Arial', 9, :italic)._dump(0)", "\"Arial:9.000000:2\""},
        {"Font.new(:Arial, 9, 0)", "<TypeError>"},
        {"Font.new('Arial', '9', 0)", "<TypeError>"},
        {"Font.new('Arial', 9)", "<ArgumentError>"},
    });
    // The dumped text holds family, size and style but no unit, so the pixel unit can be checked
    // only on the native font.
    WithValue("Font.new('', 12, 'Bold Italic')", [](RubyValue value) {
        const Gdiplus::Font* font = RubyFontArg(value);
        // A failed ASSERT_NE returns from the lambda, so the lines below never read through a null
        // pointer.
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetUnit(), Gdiplus::UnitPixel);
        EXPECT_FLOAT_EQ(font->GetSize(), 12.0f);
        EXPECT_EQ(font->GetStyle(), 3);
    });
}

// The family name is stored as given, not as the substitute a missing font would get, so a text
// written on one machine keeps its name on another. An empty family is replaced by Arial Black in
// new but left alone by _load.
TEST(RubyFont, DumpAndLoadKeepFamilySizeAndStyleWhetherTheFamilyIsInstalledOrNot) {
    // In the byte row, 233 is the single Windows-1252 byte E9, followed by 58 for the colon and
    // the digits of 8.000000. UTF-8 would show 195, 169 in its place.
    ExpectAll({
        {"Marshal.load(Marshal.dump(Font.new('Times New Roman', 14.25, 5)))._dump(0)", "\"Times New Roman:14.250000:5\""},
        {"Font._load(Font.new('No Such Family Here', 7, 1)._dump(0))._dump(0)", "\"No Such Family Here:7.000000:1\""},
        // Windows-1252 names survive the way through UTF-16.
        {"Font.new(\"Caf\\xE9\".force_encoding('windows-1252'), 8, 0)._dump(0).bytes",
         "[67, 97, 102, 233, 58, 56, 46, 48, 48, 48, 48, 48, 48, 58, 48]"},
        {"f = Font.new('Arial', 10, 1).dup; f._dump(0)", "\"Arial:10.000000:1\""},
        // Damaged texts: the missing numbers are 0, an empty family stays empty.
        {"Font._load('Arial')._dump(0)", "\"Arial:0.000000:0\""},
        {"Font._load(':x:y')._dump(0)", "\":0.000000:0\""},
        {"Font._load(nil)", "<TypeError>"},
        {"Font.allocate._dump(0)", "\"\""},
    });
}

TEST(RubyStringFormat, AlignmentsFlagsAndTrimmingFromWords) {
    // The calls work on a local variable f; the four numbers are the native format's state after
    // them.
    struct FormatCase {
        const char* calls;
        int flags, alignment, lineAlignment, trimming;
    };
    // Flag words are joined with OR: NoWrap 0x1000 and NoClip 0x4000 give 0x5000, and rtol with
    // r2l sets the same bit once. A later setFlags replaces the earlier flags, so an empty text
    // clears 0x20. Words are matched whole and without regard to case: 'middle ' with its trailing
    // space is unknown and falls back to 0, and 'right' does not work as a line alignment.
    for (const FormatCase& c : {
             FormatCase{"", 0, 0, 0, Gdiplus::StringTrimmingCharacter},
             FormatCase{"f.setAlignment('Centre'); f.setLineAlignment('BOTTOM')", 0, 1, 2, 1},
             FormatCase{"f.setAlignment('middle '); f.setLineAlignment('right')", 0, 0, 0, 1},
             FormatCase{"f.setAlignment('Right'); f.setLineAlignment(2)", 0, 2, 2, 1},
             FormatCase{"f.setAlignment(2); f.setLineAlignment('far')", 0, 2, 2, 1},
             FormatCase{"f.setFlags('NoWrap NoClip')", 0x5000, 0, 0, 1},
             FormatCase{"f.setFlags(0x1000)", 0x1000, 0, 0, 1},
             FormatCase{"f.setFlags('rtol r2l vertical blackbox unicode fallback trailing linelimit')", 0x2C27, 0, 0, 1},
             FormatCase{"f.setFlags(0x20); f.setFlags('')", 0, 0, 0, 1},
             FormatCase{"f.setTrimming('word ellipsis')", 0, 0, 0, 4},
             FormatCase{"f.setTrimming('ellipsis')", 0, 0, 0, 3},
             FormatCase{"f.setTrimming('ellipsis path')", 0, 0, 0, 5},
             FormatCase{"f.setTrimming('Character')", 0, 0, 0, 1},
             FormatCase{"f.setTrimming('WORD')", 0, 0, 0, 2},
             FormatCase{"f.setTrimming('none')", 0, 0, 0, 0},
             FormatCase{"f.setTrimming(nil)", 0, 0, 0, 0},
             FormatCase{"f.setTrimming(3)", 0, 0, 0, 3},
         }) {
        // The trailing f makes the format itself the value of the expression; otherwise it would
        // be whatever the last setter returned.
        WithValue(std::string("f = StringFormat.new; ") + c.calls + "; f", [&](RubyValue value) {
            const Gdiplus::StringFormat* format = RubyStringFormatArg(value);
            // Leaves the lambda on a null format before the getters are called; the loop still
            // goes on to the next case.
            ASSERT_NE(format, nullptr) << c.calls;
            EXPECT_EQ(format->GetFormatFlags(), c.flags) << c.calls;
            EXPECT_EQ(format->GetAlignment(), c.alignment) << c.calls;
            EXPECT_EQ(format->GetLineAlignment(), c.lineAlignment) << c.calls;
            EXPECT_EQ(format->GetTrimming(), c.trimming) << c.calls;
        });
    }
    // setFlags answers nil even for an unknown word, unlike Color's setARGB, which returns its
    // receiver, so calls on a StringFormat cannot be chained.
    EXPECT_EQ(RubyEval("StringFormat.new.setFlags('wrap')"), "nil");
}

// The text is flags, alignment and line alignment in decimal, so 'nowrap' (0x1000) appears as
// 4096. Trimming has no field: a new format trims by character, value 1, yet dumps as 0:0:0.
// Missing or unreadable fields load as 0.
TEST(RubyStringFormat, TextsAndCopies) {
    ExpectAll({
        {"StringFormat.new._dump(0)", "\"0:0:0\""},
        {"StringFormat._load('4096:1:2')._dump(0)", "\"4096:1:2\""},
        {"f = StringFormat.new; f.setFlags('nowrap'); Marshal.load(Marshal.dump(f))._dump(0)", "\"4096:0:0\""},
        {"a = StringFormat.new; b = a.dup; b.setAlignment(1); [a._dump(0), b._dump(0)]", "[\"0:0:0\", \"0:1:0\"]"},
        {"StringFormat._load('x')._dump(0)", "\"0:0:0\""},
        {"StringFormat._load('16')._dump(0)", "\"16:0:0\""},
        {"StringFormat._load(4096)", "<TypeError>"},
    });
}

}  // namespace
