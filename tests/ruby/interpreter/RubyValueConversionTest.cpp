// Conversions between Ruby values and the engine's, on the interpreter thread.
#include "ruby/RubyValueConversion.h"

#include <gtest/gtest.h>

#include <ruby.h>

#include <string>

#include "core/ConnectorTypeIds.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/PngHex.h"
#include "support/OnRubyThread.h"

namespace {

namespace ct = connector_types;
using qm::test::OnRubyThread;

// Evaluates without protection, so an expression must not raise out of it, and it may be called
// only on the interpreter thread.
VALUE Ruby(const char* expression) { return rb_eval_string(expression); }

// Compares Ruby values by their inspect text; the bytes are copied out, so the result does not
// depend on the Ruby string staying alive.
std::string Shown(VALUE value) {
    const VALUE shown = rb_inspect(value);
    return std::string(RSTRING_PTR(shown), static_cast<std::size_t>(RSTRING_LEN(shown)));
}

TEST(RubyValueConversion, NumbersTakeTheLow32BitsOfAnyIntegerAndNeverRaise) {
    OnRubyThread([] {
        EXPECT_EQ(RubyIntegerLow32(Ruby("2**40 + 5")), 5);
        EXPECT_EQ(RubyIntegerLow32(Ruby("-1")), -1);
        EXPECT_EQ(RubyIntegerLow32(Ruby("-(2**64) - 2")), -2);
        EXPECT_EQ(RubyIntegerLow32(Ruby("2**31")), INT32_MIN);
        EXPECT_EQ(RubyArgToInt(Ruby("-2.9")), -2);
        // A String is not parsed and counts as 0, unlike in the integer list below, where '12x'
        // gives 12.
        EXPECT_EQ(RubyArgToInt(Ruby("'5'")), 0);
        // The second argument is a factor, so 3 becomes 7.5; a value that is not a number gives 0.
        EXPECT_FLOAT_EQ(RubyArgToFloat(Ruby("3"), 2.5f), 7.5f);
        EXPECT_FLOAT_EQ(RubyArgToFloat(Ruby("true")), 0.0f);
        EXPECT_DOUBLE_EQ(RubyArgToDouble(Ruby("0.1")), 0.1);
    });
}

TEST(RubyValueConversion, PointsRectsAndPointLists) {
    OnRubyThread([] {
        float x = -5.0f;
        float y = -5.0f;
        // Coordinates are limited to 1e8 in both directions.
        EXPECT_TRUE(RubyArgToPoint(Ruby("[1e9, -1e9]"), 1.0f, x, y));
        EXPECT_FLOAT_EQ(x, 1e8f);
        EXPECT_FLOAT_EQ(y, -1e8f);
        EXPECT_FALSE(RubyArgToPoint(Ruby("[1]"), 1.0f, x, y));
        // A failed conversion leaves the earlier result in place, so callers can set a default
        // beforehand. The rectangle below does the same.
        EXPECT_FLOAT_EQ(x, 1e8f);
        Gdiplus::RectF rect(9, 9, 9, 9);
        EXPECT_FALSE(RubyArgToRect(Ruby("[1, 2, 3]"), 1.0f, rect));
        EXPECT_FLOAT_EQ(rect.X, 9.0f);
        EXPECT_TRUE(RubyArgToRect(Ruby("[1, 2, 3e9, 4.5]"), 2.0f, rect));
        // Unlike a point, a rectangle is not limited: 3e9 times the factor 2 stays 6e9.
        EXPECT_FLOAT_EQ(rect.Width, 6e9f);
        EXPECT_FLOAT_EQ(rect.Height, 9.0f);
        std::vector<Gdiplus::PointF> points;
        // Entries that are not points are skipped, so 'x' and [3] drop out and [4, 5] moves up to
        // index 1. If the first entry is not a point, the whole list counts as none, even with a
        // valid point after it.
        EXPECT_EQ(RubyArgToPointList(Ruby("[[1, 2], 'x', [3], [4, 5]]"), 1.0f, points), 2u);
        EXPECT_FLOAT_EQ(points[1].Y, 5.0f);
        EXPECT_EQ(RubyArgToPointList(Ruby("[1, [2, 3]]"), 1.0f, points), 0u);
        std::vector<std::int32_t> list;
        // Each entry is converted by its own kind: 1.9 is cut to 1, '12x' gives its leading
        // digits, nil gives 0 and 2**33 + 1 keeps its low 32 bits, which are 1.
        EXPECT_TRUE(RubyArgToIntList(Ruby("[1.9, '12x', nil, 2**33 + 1]"), list));
        EXPECT_EQ(list, (std::vector<std::int32_t>{1, 12, 0, 1}));
        EXPECT_FALSE(RubyArgToIntList(Ruby("5"), list));
    });
}

TEST(RubyValueConversion, TextsClassesAndStrings) {
    OnRubyThread([] {
        // The text ends at the first zero byte, although a Ruby string can go on after it.
        EXPECT_EQ(RubyArgToText(Ruby("\"ab\\0cd\"")), CString("ab"));
        EXPECT_EQ(RubyArgToText(Ruby(":sym")), CString("sym"));
        EXPECT_EQ(RubyArgToText(Ruby("nil")), CString());
        EXPECT_EQ(RubyArgToText(Ruby("12")), CString("12"));
        EXPECT_EQ(RubyArgToText(Ruby("Class.new { def to_s; raise 'no'; end }.new")), CString());
        Ruby("class ConversionBase; end; class ConversionDerived < ConversionBase; end");
        EXPECT_TRUE(RubyArgIsClass(Ruby("ConversionBase.new"), "ConversionBase"));
        // The class must match exactly; an instance of a derived class is refused.
        EXPECT_FALSE(RubyArgIsClass(Ruby("ConversionDerived.new"), "ConversionBase"));
        const VALUE text = RubyStringFromText(CString("\xE9t\xE9"));
        EXPECT_EQ(Shown(rb_funcall(text, rb_intern("encoding"), 0)), "#<Encoding:Windows-1252>");
        // Three characters in three bytes, so the text was not converted to UTF-8 on the way.
        EXPECT_EQ(RSTRING_LEN(text), 3);
        // Literals stay unfrozen, as 3.1 leaves them.
        EXPECT_EQ(Ruby("'a'.frozen?"), Qfalse);
    });
}

TEST(RubyValueConversion, TaggedValuesBecomeRubyObjectsAndResultsComeBack) {
    OnRubyThread([] {
        const Gdiplus::RectF area(1, 2, 3, 4);
        const std::vector<float> floats = {0.5f};
        const std::vector<std::int32_t> ints = {-3, 4};
        const std::vector<CString> texts = {CString("a"), CString()};
        EXPECT_EQ(Shown(ToRubyValue(RubyEventArg::Area(&area))), "[1.0, 2.0, 3.0, 4.0]");
        // A null pointer is accepted: areas and lists become an empty Array, while the drawing
        // values in the next test become nil.
        EXPECT_EQ(Shown(ToRubyValue(RubyEventArg::Area(nullptr))), "[]");
        EXPECT_EQ(Shown(ToRubyValue(RubyEventArg::FloatArray(&floats))), "[0.5]");
        EXPECT_EQ(Shown(ToRubyValue(RubyEventArg::IntArray(&ints))), "[-3, 4]");
        EXPECT_EQ(Shown(ToRubyValue(RubyEventArg::StringArray(&texts))), "[\"a\", \"\"]");
        EXPECT_EQ(Shown(ToRubyValue(RubyEventArg::StringArray(nullptr))), "[]");
        EXPECT_EQ(Shown(ToRubyValue(RubyEventArg::Boolean(true))), "true");
        EXPECT_EQ(Shown(ToRubyValue(RubyEventArg{})), "nil");
        // Scripts may compare a connector by index or by name. 'gain' == c has the String on the
        // left, so that order has to work as well, and in arithmetic the object acts as its index:
        // 2 + 1 gives 3.
        const VALUE connector = ToRubyValue(RubyEventArg::ConnectorReference(2, CString("gain")));
        EXPECT_EQ(Shown(rb_funcall(Ruby("->(c) { [c == 2, c == 'gain', 'gain' == c, c < 3, c + 1] }"),
                                   rb_intern("call"), 1, connector)),
                  "[true, true, true, true, 3]");

        struct Case {
            const char* result;
            std::int32_t code;
            const char* text;
        };
        for (const Case& c : {Case{"true", ct::kBoolean, ""}, Case{"nil", 0, ""}, Case{"2.5", ct::kFloat, ""},
                              Case{"\"x\\0y\"", ct::kString, "x"}, Case{"2**32 + 7", ct::kInt, ""},
                              Case{"[1]", 99, ""}}) {
            RubyEventArg result;
            // A code that no conversion sets, so the [1] case can show that a result of an
            // unsupported kind leaves the argument as it was. nil is different: it sets the code
            // to 0.
            result.code = 99;
            ResultToEventArg(result, Ruby(c.result));
            EXPECT_EQ(result.code, c.code) << c.result;
            EXPECT_EQ(result.text, CString(c.text)) << c.result;
            if (c.code == ct::kInt) {
                // 2**32 + 7 does not fit in 32 bits and keeps its low part, 7.
                EXPECT_EQ(result.PayloadInt(), 7);
            }
            if (c.code == ct::kFloat) {
                EXPECT_DOUBLE_EQ(result.PayloadDouble(), 2.5);
            }
        }
    });
}

TEST(RubyValueConversion, DrawingValuesBecomeObjectsHoldingCopiesAndArePublishedAsCopies) {
    OnRubyThread([] {
        // getARGB lists alpha first, so 0x80102030 comes back as 128, 16, 32, 48.
        const Gdiplus::ARGB colour = 0x80102030;
        const Gdiplus::Pen pen(Gdiplus::Color(0xFF0000FF), 2.5f);
        const Gdiplus::Font font(u"Arial", 12.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
        const Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
        Gdiplus::Bitmap bitmap(3, 2, Gdiplus::PixelFormat32bppARGB);
        bitmap.SetPixel(2, 1, Gdiplus::Color(0xFF00FF00));
        const VALUE inspect = Ruby("->(c, p, f, s, b) { [c.getARGB, p.getWidth, f._dump(0), s.class, "
                                   "b.widthPixels, b.heightPixels] }");
        // The C++ objects live on this stack, and the Ruby side reads its values through its own
        // methods. The font's dump joins name, size and style, with 1 for bold.
        const VALUE shown = rb_funcall(inspect, rb_intern("call"), 5, ToRubyValue(RubyEventArg::Colour(&colour)),
                                       ToRubyValue(RubyEventArg::Pen(&pen)), ToRubyValue(RubyEventArg::Font(&font)),
                                       ToRubyValue(RubyEventArg::StringFormat(&format)),
                                       ToRubyValue(RubyEventArg::Bitmap(&bitmap)));
        EXPECT_EQ(Shown(shown), "[[128, 16, 32, 48], 2.5, \"Arial:12.000000:1\", StringFormat, 3, 2]");
        // The code names a drawing kind but there is no object behind it, which must give nil
        // instead of reading through a null pointer.
        for (const std::int32_t code : {ct::kColour, ct::kPen, ct::kBitmap, ct::kFont, ct::kStringFormat}) {
            RubyEventArg none;
            none.code = code;
            EXPECT_EQ(Shown(ToRubyValue(none)), "nil") << code;
        }

        const PublishedValue published = PublishRubyValue(Ruby("Color.new(1, 2, 3, 4)"), false);
        ASSERT_NE(published.colour, nullptr);
        EXPECT_EQ(*published.colour, 0x01020304u);
        // Publishing also goes by the exact class, so an instance of a subclass of Color gives no
        // colour.
        EXPECT_EQ(PublishRubyValue(Ruby("Class.new(Color).new(1, 2, 3, 4)"), false).colour, nullptr);
        // The published value is a temporary that lasts to the end of this expression, so the pen
        // is read within it.
        EXPECT_EQ(PublishRubyValue(Ruby("Pen.new(Color.new(0, 0, 255), 3)"), false).pen->GetWidth(), 3.0f);
        EXPECT_EQ(PublishRubyValue(Ruby("Font.new('Arial', 2, 0)"), false).font->GetSize(), 2.0f);
        EXPECT_NE(PublishRubyValue(Ruby("StringFormat.new"), false).format, nullptr);
        // Builds a 4 by 2 image from PNG data given as hex text, so the test needs no file.
        const std::string load = "Bitmap._load('" + qm::test::PngHex(4, 2, 0xFF00FF00) + "')";
        const PublishedValue image = PublishRubyValue(Ruby(load.c_str()), false);
        ASSERT_NE(image.bitmap, nullptr);
        EXPECT_EQ(image.bitmap->GetWidth(), 4u);
        // A colour inside an Array is not looked for; only the value itself is published.
        EXPECT_EQ(PublishRubyValue(Ruby("[Color.new]"), false).colour, nullptr);
    });
}

}  // namespace
