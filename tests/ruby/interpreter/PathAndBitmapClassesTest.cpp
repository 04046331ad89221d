// Ruby's GraphicsPath, Bitmap and BitmapData: shapes, pixel tests, sizes, locked pixels and the
// text forms Marshal stores (a bitmap pool reference or the PNG file as hexadecimal text).
#include <gtest/gtest.h>
#include <ruby.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/CBitmapPool.h"
#include "core/CSynth.h"
#include "platform/gdiplus/Bitmap.h"
#include "ruby/BitmapClass.h"
#include "support/IndependentPngReader.h"
#include "support/MissingTool.h"
#include "support/OnRubyThread.h"
#include "support/PngHex.h"
#include "support/RubyEval.h"
#include "support/TempFolder.h"
#include "support/TestModule.h"

namespace {

using qm::test::OnRubyThread;
using qm::test::PngHex;
using qm::test::RubyEval;

// The expression is a std::string because rows are put together from file paths and PNG text at
// run time.
struct Case {
    std::string expression;
    const char* expected;
};

// A mismatch is reported with its expression and the rows after it still run.
void ExpectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(RubyEval(c.expression), c.expected) << c.expression;
}

// The inspected value of an expression evaluated while the component is the interpreter's
// current one, as during its event.
std::string EvalAsComponent(CInst& component, const std::string& expression) {
    std::string text;
    // The component goes in as the second argument of OnRubyThread. Bitmap dumps depend on it:
    // with a component they can refer to its bitmap pool, without one they write the PNG.
    OnRubyThread(
        [&] {
            int state = 0;
            // rb_protect takes a plain C function with one VALUE, so the lambda cannot capture
            // anything and the source travels as a Ruby String. Evaluation and inspect both run
            // under the protection, so an exception from either ends up in state.
            const VALUE value = rb_protect(
                [](VALUE source) { return rb_inspect(rb_eval_string(RSTRING_PTR(source))); },
                rb_str_new_cstr(expression.c_str()), &state);
            if (state != 0) {
                text = std::string("<") + rb_obj_classname(rb_errinfo()) + ">";
                // Without this the caught exception would stay set as $! for the evaluations that
                // follow.
                rb_set_errinfo(Qnil);
                return;
            }
            // Copies the characters by their length while still on the interpreter thread, so the
            // result does not depend on the Ruby String living on.
            text.assign(RSTRING_PTR(value), std::size_t(RSTRING_LEN(value)));
        },
        &component);
    return text;
}

// Shapes with unusable arguments add nothing and do not raise, which is why five bad calls in a
// row leave an empty path.
TEST(RubyGraphicsPath, ShapesNeedValidArgumentsAndCurvesTakeTheirArgumentForms) {
    // A rectangle is x, y, width and height, so [1, 2, 3, 4] reaches to 4 and 6. A curve through
    // three points has two Bezier segments and 1 + 2 * 3 = 7 points. A single number after the
    // points is a tension; offset and segment count need the tension as well, and without it
    // nothing is added. One segment gives 4 points. addLines skips entries that are not points and
    // needs two that are. An ellipse has 13 points before flattening.
    ExpectAll({
        {"g = GraphicsPath.new; g.addRectangle([1, 2, 3, 4]); [g.getPathData, g.getBounds]",
         "[[[1.0, 2.0], [4.0, 2.0], [4.0, 6.0], [1.0, 6.0]], [1.0, 2.0, 3.0, 4.0]]"},
        {"g = GraphicsPath.new; g.addRectangle([1, 2, 3]); g.addEllipse(5); g.addArc([0, 0], 0, 90); g.addPie(nil, 0, 1); "
         "g.addLine([0, 0], 5); g.getPathData",
         "[]"},
        {"g = GraphicsPath.new; g.addLine([0, 0], [2, 3]); g.getPathData", "[[0.0, 0.0], [2.0, 3.0]]"},
        {"g = GraphicsPath.new; g.addCurve([[0, 0], [1, 1], [2, 0]], 0, 1); g.getPathData.size", "0"},
        {"g = GraphicsPath.new; g.addCurve([[0, 0], [1, 1], [2, 0]]); g.getPathData.size", "7"},
        {"g = GraphicsPath.new; g.addCurve([[0, 0], [1, 1], [2, 0]], 0.2); g.getPathData.size", "7"},
        {"g = GraphicsPath.new; g.addCurve([[0, 0], [1, 1], [2, 0]], 1, 1, 0.5); g.getPathData.size", "4"},
        {"g = GraphicsPath.new; g.addClosedCurve([[0, 0], [1, 1], [2, 0]]); g.getPathData.size > 3", "true"},
        {"g = GraphicsPath.new; g.addLines([[0, 0], 7, [1, 1], [2]]); g.getPathData", "[[0.0, 0.0], [1.0, 1.0]]"},
        {"g = GraphicsPath.new; g.addLines([7, [1, 1]]); g.addPolygon([]); g.addBeziers(3); g.getPathData", "[]"},
        {"g = GraphicsPath.new; g.addPolygon([[0, 0], [4, 0], [0, 4]]); g.closeFigure; g.getPathData.size", "3"},
        {"a = GraphicsPath.new; a.addLine([0, 0], [1, 0]); b = GraphicsPath.new; b.addLine([5, 5], [6, 6]); "
         "a.addPath(b, true); a.addPath(5, true); a.getPathData.size",
         "4"},
        {"g = GraphicsPath.new; g.addEllipse([0, 0, 4, 4]); g.flatten(0.1); g.getPathData.size > 13", "true"},
        {"a = GraphicsPath.new; a.addLine([0, 0], [1, 0]); b = a.dup; b.addLine([2, 2], [3, 3]); "
         "[a.getPathData.size, b.getPathData.size]",
         "[2, 4]"},
    });
}

// At 8 pixels a unit the unit square ends at pixel 8, and x = 1.2 is pixel 9.6, outside it. The
// outline of a 1-unit pen reaches 4 pixels to either side of the edge: 0.4 units is 3.2 pixels and
// hits, while the centre of the 2-unit square is 8 pixels from the nearest edge and misses.
TEST(RubyGraphicsPath, PixelTestsAndWideningWorkAtEightPixelsAUnit) {
    // A 2-unit pen along y = 0 covers -1 to 1, hence the bounds' top of -1 and height of 2. A
    // Brush in the pen's place gives false or leaves the path unwidened, whereas a plain number
    // raises a TypeError.
    ExpectAll({
        {"g = GraphicsPath.new; g.addRectangle([0, 0, 1, 1]); [g.isVisible([0.5, 0.5]), g.isVisible([1.2, 0.5]), "
         "g.isVisible(5), g.isVisible]",
         "[true, false, false, false]"},
        {"g = GraphicsPath.new; g.addRectangle([0, 0, 1, 1]); g.isVisible([0.5, 0.5], 5)", "<TypeError>"},
        // A 1-unit pen is 8 pixels wide: 0.4 units off the edge is on its outline.
        {"g = GraphicsPath.new; g.addRectangle([0, 0, 2, 2]); [g.isOutlineVisible([0.4, 1], Pen.new), "
         "g.isOutlineVisible([1, 1], Pen.new), g.isOutlineVisible([0, 1], Brush.new), g.isOutlineVisible([0, 1])]",
         "[true, false, false, false]"},
        {"g = GraphicsPath.new; g.addLine([0, 0], [4, 0]); g.widen(Pen.new(Color.new, 2)); b = g.getBounds; "
         "[b[1].round(3), b[3].round(3), b[2] >= 4]",
         "[-1.0, 2.0, true]"},
        {"g = GraphicsPath.new; g.addLine([0, 0], [4, 0]); g.widen(Brush.new); g.widen; g.getPathData",
         "[[0.0, 0.0], [4.0, 0.0]]"},
        {"g = GraphicsPath.new; g.widen(Pen.new, 3)", "<TypeError>"},
    });
}

// width and height divide the pixels by the grid size, 8 unless given: 64 / 8 = 8.0 and 64 / 16 =
// 4.0. A grid of 0 or less gives the pixel size itself. A file that is missing or holds no image
// makes a bitmap of size 0 and raises nothing.
TEST(RubyBitmap, SizesInGridUnitsAndFromFiles) {
    qm::test::TempFolder folder;
    const std::string png = folder.Path() + "/sixty four.png";
    {
        // The block ends the image's life before Ruby opens the file written from it.
        Gdiplus::Bitmap image(64, 32, Gdiplus::PixelFormat32bppARGB);
        CLSID clsid;
        // GetEncoderClsid answers an index, so 0 is a valid result and only a negative one means
        // that no PNG encoder was found.
        ASSERT_GE(GetEncoderClsid(u"image/png", &clsid), 0);
        ASSERT_EQ(image.Save(std::u16string(png.begin(), png.end()).c_str(), &clsid), Gdiplus::Ok);
    }
    const std::string text = folder.Path() + "/not an image.png";
    // The temporary stream closes at the end of the statement, so the text is on disk before Ruby
    // reads it.
    std::ofstream(text) << "just words";
    // A file name of 304 characters is longer than the 255 that common file systems allow, so
    // opening it must fail cleanly.
    const std::string longName = folder.Path() + "/" + std::string(300, 'x') + ".png";
    // In the last row the copy gets eight bytes of 9, its first two pixels, while the original
    // still reads as transparent black.
    ExpectAll({
        {"b = Bitmap.new('" + png + "'); [b.width, b.width(16), b.width(0), b.width(-2), b.height, b.widthPixels, "
         "b.heightPixels]",
         "[8.0, 4.0, 64.0, 64.0, 4.0, 64, 32]"},
        // Stored paths may use backslashes.
        {"p = '" + png + "'.tr('/', '\\\\'); Bitmap.new(p).widthPixels", "64"},
        {"b = Bitmap.new('" + text + "'); [b.class, b.widthPixels, b.width]", "[Bitmap, 0, 0.0]"},
        {"Bitmap.new('/no/such/folder/file.png').heightPixels", "0"},
        {"Bitmap.new('" + longName + "').widthPixels", "0"},
        {"Bitmap.new(5)", "<TypeError>"},
        {"a = Bitmap.new('" + png + "'); b = a.dup; d = b.lock; d.fromArray([9] * 8); b.unlock(d); "
         "e = a.lock; v = e.toArray.first(4); a.unlock(e); v",
         "[0, 0, 0, 0]"},
    });
}

TEST(RubyBitmap, LockedPixelsReadAndWriteOnlyWhileLocked) {
    // Locked bytes run blue, green, red, alpha, so the colour 0x80102030 reads as 48, 32, 16, 128.
    // Four pixels of 4 bytes make the 16 elements expected below.
    const std::string bitmap = "b = Bitmap._load('" + PngHex(2, 2, 0x80102030) + "'); ";
    // fromArray stores the low byte of each number, truncating Floats: 2.9 becomes 2 and 259
    // becomes 3. The 24 elements given exceed the 16 bytes locked and the surplus is ignored, as
    // is an argument that is not an Array. A String inside the Array raises a TypeError.
    ExpectAll({
        {bitmap + "d = b.lock; [d.width, d.height, d.bpp, d.toArray.size, d.toArray.first(4), d.pixels != 0]",
         "[2, 2, 4, 16, [48, 32, 16, 128], true]"},
        {bitmap + "d = b.lock; d.fromArray([1, 2.9, 259, 4] + [0] * 20); b.unlock(d); e = b.lock; e.toArray.first(8)",
         "[1, 2, 3, 4, 0, 0, 0, 0]"},
        {bitmap + "d = b.lock; d.fromArray(['x'])", "<TypeError>"},
        {bitmap + "d = b.lock; d.fromArray(5); b.unlock(d); e = b.lock; e.toArray.first(1)", "[48]"},
        // After unlock, a second unlock, or a failed lock (the bitmap is still locked) everything is empty.
        {bitmap + "d = b.lock; b.unlock(d); b.unlock(d); d.fromArray([1] * 16); "
                  "[d.width, d.height, d.bpp, d.pixels, d.toArray]",
         "[0, 0, 0, 0, []]"},
        {bitmap + "d = b.lock; e = b.lock; [e.width, e.toArray, d.toArray.size]", "[0, [], 16]"},
        {bitmap + "b.unlock(5)", "<TypeError>"},
        {bitmap + "b.unlock(Color.new)", "nil"},
        {"d = Bitmap.new('/none').lock; [d.width, d.toArray]", "[0, []]"},
        // A BitmapData collected while locked ends its lock.
        {bitmap + "b.lock; GC.start; d = b.lock; d.width", "2"},
    });
}

TEST(RubyBitmap, DumpIsThePngFileAsLowerCaseHexThatAnIndependentReaderDecodes) {
    const std::string python = qm::test::FindPython();
    // Decoding needs an outside program, so without Python the macro decides whether this counts
    // as a skip or a failure.
    if (python.empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL("python3 is needed for the independent PNG reader");
    std::string hex = RubyEval("Bitmap._load('" + PngHex(1, 1, 0xFFC0FF10) + "')._dump(0)");
    // Two quotes from inspect plus the 16 digits of the 8-byte PNG signature. The check has to
    // come before the quotes are cut off, as a shorter text such as an exception's name would
    // break the steps below.
    ASSERT_GE(hex.size(), 18u);
    hex = hex.substr(1, hex.size() - 2);
    EXPECT_EQ(hex.substr(0, 16), "89504e470d0a1a0a");
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    qm::test::TempFolder folder;
    const std::string file = folder.Path() + "/dumped.png";
    {
        // Binary mode keeps bytes equal to a line feed unchanged, and the block closes the stream
        // so that the reader finds the whole file.
        std::ofstream out(file, std::ios::binary);
        // Two digits make one byte, so the loop moves in steps of two; the condition i + 1 < size
        // leaves out an unpaired last digit.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.put(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    std::string decoded;
    // decoded holds the reader's output, which is also printed as the explanation if it fails.
    ASSERT_TRUE(qm::test::ReadPngIndependently(python, file, decoded)) << decoded;
    // Width and height on the first line, then the pixel as alpha, red, green, blue: the colour
    // the bitmap was made from.
    EXPECT_EQ(decoded, "1 1\nffc0ff10\n");
}

// The length alone decides how a text is read. That is why '89504', the start of a PNG in
// hexadecimal, is looked up in the pool and gives nil, while the even-length 'zz' is decoded and
// gives an empty bitmap. Digits may be in either case.
TEST(RubyBitmap, LoadOfDamagedTexts) {
    ExpectAll({
        // The text of a bitmap without an image: a bitmap of size 0 again.
        {"b = Bitmap._load(''); [b.class, b.widthPixels, b._dump(0)]", "[Bitmap, 0, \"\"]"},
        {"b = Marshal.load(Marshal.dump([Bitmap.new('/no/such/file.png')]))[0]; [b.class, b.widthPixels]", "[Bitmap, 0]"},
        {"Bitmap._load(nil)", "<TypeError>"},
        // Odd lengths are pool references: past the pool, negative or without an index.
        {"Bitmap._load('0099999')", "nil"},
        {"Bitmap._load('00-12')", "nil"},
        {"Bitmap._load('0')", "nil"},
        {"Bitmap._load('89504')", "nil"},
        // Even lengths that are no image decode to a bitmap of size 0.
        {"b = Bitmap._load('89504e470d0a1a0a0000'); [b.class, b.widthPixels]", "[Bitmap, 0]"},
        {"b = Bitmap._load('zz'); [b.widthPixels, b._dump(0)]", "[0, \"\"]"},
        {"Bitmap._load('" + PngHex(3, 2, 0xFF00FF00) + "').widthPixels", "3"},
        {"Bitmap._load('" + PngHex(3, 2, 0xFF00FF00) + "'.upcase).heightPixels", "2"},
    });
}

// Fills a synth's pool with thirteen one-pixel images so that references with one and with two
// digits both occur.
class RubyBitmapPool : public ::testing::Test {
protected:
    RubyBitmapPool() {
        for (int i = 0; i < 13; ++i) {
            auto image = std::make_unique<Gdiplus::Bitmap>(1, 1, Gdiplus::PixelFormat32bppARGB);
            // Image i is opaque with blue value i, so the first locked byte tells which pool entry
            // a bitmap came from.
            image->SetPixel(0, 0, Gdiplus::Color(Gdiplus::ARGB(0xFF000000 | i)));
            synth.GetBitmapPool().AddImage(image);
        }
    }
    // The flag outlives a single test, so it is set back here, where it also happens after a
    // failed assertion; otherwise later tests would write PNGs instead of references.
    ~RubyBitmapPool() override { SetBitmapPoolReferencesAllowed(true); }

    // Builds the bitmap from PNG text, not from the pool's own object, so a dump can give a
    // reference only by finding an image with the same content.
    std::string PoolImage(int index) { return "Bitmap._load('" + PngHex(1, 1, 0xFF000000 | index) + "')"; }

    // Declared before the module, which holds its address: members are destroyed in reverse order,
    // so the synth outlives the module.
    CSynth synth;
    TestModule module{&synth};
};

TEST_F(RubyBitmapPool, AnImageOfThePoolIsStoredAsAReferenceAndLoadsBack) {
    // A reference is 00 followed by the index and must have an odd length to be told from
    // hexadecimal text. 007 has three characters already.
    EXPECT_EQ(EvalAsComponent(module, PoolImage(7) + "._dump(0)"), "\"007\"");
    // 0012 would have four characters and be read as hexadecimal, so a space is added to make
    // five.
    EXPECT_EQ(EvalAsComponent(module, PoolImage(12) + "._dump(0)"), "\"0012 \"");
    EXPECT_EQ(EvalAsComponent(module, "b = Bitmap._load('0012 '); d = b.lock; d.toArray"), "[12, 0, 0, 255]");
    EXPECT_EQ(EvalAsComponent(module, "b = Marshal.load(Marshal.dump(" + PoolImage(7) + ")); d = b.lock; d.toArray"),
              "[7, 0, 0, 255]");
    // The pool's indexes run from 0 to 12, so 13 is the first one past the end.
    EXPECT_EQ(EvalAsComponent(module, "Bitmap._load('0013 ')"), "nil");
    // An image the pool does not hold, and code without a component, write the PNG.
    EXPECT_EQ(EvalAsComponent(module, "Bitmap._load('" + PngHex(1, 1, 0xFF123456) + "')._dump(0)[0, 16]"),
              "\"89504e470d0a1a0a\"");
    // The same image that gave 007 above is written out in full here, because RubyEval runs
    // without a component and there is no pool to refer to.
    EXPECT_EQ(RubyEval(PoolImage(7) + "._dump(0)[0, 16]"), "\"89504e470d0a1a0a\"");
}

TEST_F(RubyBitmapPool, ClearingTheFlagWritesThePngFile) {
    // The image is in the pool and a component is current, so the flag is the only thing left that
    // can prevent a reference.
    SetBitmapPoolReferencesAllowed(false);
    // The result is an inspected String with its quotes, so it can be placed below as a Ruby
    // literal without quoting it again.
    const std::string dumped = EvalAsComponent(module, PoolImage(7) + "._dump(0)");
    // Seventeen characters are the opening quote and the 16 digits of the PNG signature.
    EXPECT_EQ(dumped.substr(0, 17), "\"89504e470d0a1a0a");
    // Opaque, the PNG decodes as 24-bit rows padded to 4 bytes.
    EXPECT_EQ(EvalAsComponent(module, "d = Bitmap._load(" + dumped + ").lock; d.toArray"), "[7, 0, 0, 0]");
}

}  // namespace
