/*
 * Drives an SVG component through scripted neighbours, then its parser alone. In the component
 * tests a string on input 0 names a file, a trigger at input 5 loads it, and sinks on outputs 0 to
 * 2 note which of them fire; the bitmap is then pulled from output 0 and its pixels probed.
 * Numbers on inputs 1 and 2 set the bitmap's size, strings on 3 and 4 how the drawing is scaled
 * into it. The parser tests compare shapes, colours and points directly.
 */
#include "components/frontpanel/CInstSvg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "components/frontpanel/SvgImage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/GenericComponents.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"
#include "TestPaths.h"
#include "window/HeadlessScreen.h"

namespace {

constexpr ConnectorTypeId kString = 1, kFloat = 2;

// A 100 × 100 image wholly covered by one opaque red square.
const char* kSquare = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="red"/></svg>)svg";

// The size counts the terminating zero behind the text, the form in which the component stores a
// file.
std::unique_ptr<SvgImage> Parse(const std::string& text) { return ParseSvg(text.data(), text.size() + 1); }

// Inputs 1 to 4 start unlinked, so a test that adds no source gets the image's own size, limited
// by the screen.
class SvgComponent : public GenericComponentTest {
protected:
    void SetUp() override {
        // A small screen, the most any bitmap is drawn at.
        screenBefore = screen.ScreenSize();
        screen.SetScreenSize(400, 300);
        svg = Make<CInstSvg>(1185);
        path = Source(*svg, 0, kString);
        for (int i = 0; i < 3; ++i) {
            ScriptedComponent* sink = Sink(*svg, i, OutputOf(*svg, i).GetType());
            sink->onTrigger = [this, i](TriggerId, WORD) { sent.push_back(i); };
        }
    }
    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before it is loaded. Reusing a name replaces the content.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string file = folder.Path() + "/" + name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Clears sent just before the trigger, so afterwards it holds the outputs of this load alone:
    // {0, 1} for success, {2} for a missing file, nothing for a file that gives no image.
    void Load(const std::string& file) {
        path->stringValue = file.c_str();
        sent.clear();
        svg->L2R_TriggerId(svg->NextTriggerId(), 5);
    }
    // Links a source but sends no trigger, so a test that has already pulled a bitmap must trigger
    // the input itself.
    ScriptedComponent* Number(int input, float value) {
        ScriptedComponent* source = Source(*svg, input, kFloat);
        source->floatValue = value;
        return source;
    }
    ScriptedComponent* Mode(int input, const char* mode) {
        ScriptedComponent* source = Source(*svg, input, kString);
        source->stringValue = mode;
        return source;
    }
    // The component drops its bitmap when a value reaches an input, so the pointer is used only
    // until the next trigger.
    Gdiplus::Bitmap* Bitmap() { return svg->R2L_GetBitmap(svg->NextTriggerId(), 0); }
    // Full cover gives 255 and untouched background 0; smoothed edges lie between, so the tests
    // probe slightly away from them.
    static int Alpha(Gdiplus::Bitmap& bitmap, int x, int y) {
        Gdiplus::Color colour;
        bitmap.GetPixel(x, y, &colour);
        return colour.GetA();
    }

    void TearDown() override { screen.SetScreenSize(screenBefore.cx, screenBefore.cy); }

    HeadlessScreen& screen = GetHeadlessScreen();
    SIZE screenBefore{};
    qm::test::TempFolder folder;
    CInstSvg* svg = nullptr;
    ScriptedComponent* path = nullptr;
    std::vector<int> sent;
};

TEST_F(SvgComponent, ALoadKeepsTheFileAndItsRecordRendersWithoutIt) {
    const std::string file = Write("knob.svg", kSquare);
    Load(file);
    EXPECT_EQ(sent, (std::vector<int>{0, 1}));
    std::vector<char> expected(kSquare, kSquare + std::strlen(kSquare) + 1);
    EXPECT_EQ(svg->GetStoredData(), expected);

    const std::vector<BYTE> record = qm::test::StoreToBytes([&](CArchive& ar) { svg->SaveData(ar); });
    ASSERT_EQ(record.size(), 4 + expected.size());
    // The record is a four-byte length, low byte first, then the text and its zero: 114 characters
    // make 115 bytes of data and a record of 119. Two bytes are enough to read so small a length.
    EXPECT_EQ(record[0] + (record[1] << 8), int(expected.size()));
    EXPECT_EQ(record.back(), 0);
    // Neither bitmap has been pulled yet, so both must be drawn without the file.
    std::filesystem::remove(file);

    auto* copy = Make<CInstSvg>(1185);
    qm::test::LoadFromBytes(record, [&](CArchive& ar) { copy->LoadData(ar, 0); });
    Gdiplus::Bitmap* original = Bitmap();
    Gdiplus::Bitmap* loaded = copy->R2L_GetBitmap(1, 0);
    ASSERT_TRUE(original && loaded);
    EXPECT_EQ(loaded->GetWidth(), 100u);
    EXPECT_EQ(qm::test::CountDifferingPixels(*original, *loaded, 0), 0);
    EXPECT_EQ(Alpha(*loaded, 50, 50), 255);

    // A record shorter than its length is refused.
    std::vector<BYTE> cut(record.begin(), record.end() - 3);
    // The length still says 115, but only 112 bytes follow.
    EXPECT_THROW(qm::test::LoadFromBytes(cut, [&](CArchive& ar) { copy->LoadData(ar, 0); }), CArchiveException);
}

// Nothing but output 2 for a missing file; no trigger and nothing changed for a file that gives no image.
TEST_F(SvgComponent, LoadsThatFailChangeNothing) {
    Load(Write("good.svg", kSquare));
    const std::vector<char> kept = svg->GetStoredData();
    std::filesystem::create_directory(folder.Path() + "/folder.svg");
    for (const std::string& missing : {folder.Path() + "/none.svg", folder.Path() + "/folder.svg"}) {
        Load(missing);
        EXPECT_EQ(sent, (std::vector<int>{2})) << missing;
    }
    // These fail in different ways: no XML, an unclosed root, a root that is not svg, a zero or
    // negative side, a word for a number, no size at all. A bad view box refuses the file even
    // where width and height are good.
    const std::string bad[] = {
        "",
        "not xml at all",
        "<svg width='10' height='10'><rect width='5' height='5'/>",
        "<html width='10' height='10'/>",
        "<svg width='0' height='10'/>",
        "<svg viewBox='0 0 0 10'/>",
        "<svg width='10' height='10' viewBox='0 0 10 -5'/>",
        "<svg viewBox='0 0 ten 10'/>",
        "<svg/>",
        // Over 1 MiB: refused whole rather than cut.
        "<svg width='10' height='10'>" + std::string(1 << 20, ' ') + "</svg>",
    };
    for (const std::string& text : bad) {
        Load(Write("bad.svg", text));
        EXPECT_TRUE(sent.empty()) << text.substr(0, 60);
        EXPECT_EQ(svg->GetStoredData(), kept);
    }
}

TEST_F(SvgComponent, BitmapSizeFromTheImageOrTheInputs) {
    // Fractions round up: 10.2 × 3.5 gives 11 × 4.
    Load(Write("odd.svg", R"svg(<svg width="10.2" height="3.5"/>)svg"));
    Gdiplus::Bitmap* own = Bitmap();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetWidth(), 11u);
    EXPECT_EQ(own->GetHeight(), 4u);

    // A value reaching an input drops the bitmap and sends output 0.
    Number(1, 0.25f);
    sent.clear();
    svg->L2R_TriggerId(svg->NextTriggerId(), 1);
    EXPECT_EQ(sent, (std::vector<int>{0}));
    // The linked width of 0.25 is raised to 1 pixel, and the height of 1e9 comes down to the
    // screen's 300.
    Number(2, 1e9f);
    svg->L2R_TriggerId(svg->NextTriggerId(), 2);
    Gdiplus::Bitmap* sized = Bitmap();
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->GetWidth(), 1u);
    EXPECT_EQ(sized->GetHeight(), 300u) << "no higher than the screen";
}

// Sizes beyond the screen are drawn scaled down to fit it whole: the 33-byte bomb of 8192 × 8192
// pixels, a drawing of that size, and sizes from the inputs.
TEST_F(SvgComponent, NoBitmapIsLargerThanTheScreen) {
    // Both sides shrink by one factor, the smaller of 400 / width and 300 / height, and fractions
    // round up. 8192 × 4096 takes 400 / 8192 and becomes 400 × 200; 30000 × 100 takes 400 / 30000,
    // so its height of 1.33 becomes 2.
    struct Case {
        const char* text;
        float width, height;  // 0: unlinked
        unsigned expectedWidth, expectedHeight;
    } cases[] = {
        {R"svg(<svg width="8192" height="8192"/>)svg", 0, 0, 300, 300},
        {R"svg(<svg width="8192" height="4096"><rect width="8192" height="4096" fill="red"/></svg>)svg", 0, 0, 400, 200},
        {R"svg(<svg width="100" height="100"><rect width="100" height="100" fill="red"/></svg>)svg", 30000, 100, 400, 2},
        {R"svg(<svg width="100" height="100"><rect width="100" height="100" fill="red"/></svg>)svg", 1e9f, 1e9f, 300, 300},
        {R"svg(<svg width="100" height="100"><rect width="100" height="100" fill="red"/></svg>)svg", 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh component has none of the previous case's size and mode links. The sinks stay on
        // the one from SetUp, so sent says nothing about these loads.
        svg = Make<CInstSvg>(1185);
        path = Source(*svg, 0, kString);
        if (c.width > 0) {
            Number(1, c.width);
            Number(2, c.height);
            Mode(3, "fit");
            Mode(4, "fit");
        }
        Load(Write("big.svg", c.text));
        Gdiplus::Bitmap* bitmap = Bitmap();
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetWidth(), c.expectedWidth);
        EXPECT_EQ(bitmap->GetHeight(), c.expectedHeight);
        const int w = int(c.expectedWidth), h = int(c.expectedHeight);
        // Skips the drawing without shapes and the bitmap 2 pixels high, where a probe one pixel
        // in would hit a smoothed edge.
        if (std::strstr(c.text, "rect") && w >= 4 && h >= 4) {
            // Covered up to its edges (the edge pixels themselves are smoothed).
            for (const POINT p : {POINT{1, h / 2}, POINT{w - 2, h / 2}, POINT{w / 2, 1}, POINT{w / 2, h - 2}})
                EXPECT_EQ(Alpha(*bitmap, p.x, p.y), 255) << p.x << "," << p.y;
        }
    }
}

// A declared size the drawing layer could not make is refused with a message: a load changes
// nothing, a stored record draws nothing, says so once and is saved as it was.
TEST_F(SvgComponent, AnImageDeclaredTooLargeIsRefusedWithAMessage) {
    CapturingMessageSink messages;
    Load(Write("good.svg", kSquare));
    const std::vector<char> kept = svg->GetStoredData();
    // 40000 × 10 has a small area, so its long side alone refuses it. 9000 × 9000 is refused while
    // NoBitmapIsLargerThanTheScreen accepts 8192 × 8192, so the limit lies between them.
    for (const char* text : {R"svg(<svg width="40000" height="10"/>)svg", R"svg(<svg width="9000" height="9000"/>)svg",
                             R"svg(<svg width="10" height="1e30"/>)svg"}) {
        messages.Clear();
        Load(Write("huge.svg", text));
        EXPECT_TRUE(sent.empty()) << text;
        EXPECT_EQ(svg->GetStoredData(), kept);
        const auto boxes = messages.MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_NE(boxes[0].text.Find("SVG image too large"), -1) << boxes[0].text.GetString();
    }

    const std::string huge = R"svg(<svg width="40000" height="10"/>)svg";
    // Load refuses such a file, so the record is built by hand: the length 33, the 32 characters
    // and their zero.
    const std::vector<BYTE> record = qm::test::ArchiveBytes().I32(std::int32_t(huge.size() + 1)).Raw(huge.c_str(), huge.size() + 1).Get();
    CInstSvg* stored = Make<CInstSvg>(1185);
    qm::test::LoadFromBytes(record, [&](CArchive& ar) { stored->LoadData(ar, 160); });
    messages.Clear();
    // Each pull has its own trigger id, so the second is a new request, yet it must not repeat the
    // message.
    EXPECT_EQ(stored->R2L_GetBitmap(stored->NextTriggerId(), 0), nullptr);
    EXPECT_EQ(stored->R2L_GetBitmap(stored->NextTriggerId(), 0), nullptr);
    EXPECT_EQ(messages.MessageBoxes().size(), 1u);
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { stored->SaveData(ar); }), record);
}

// Where the 100 × 100 square lands: the modes' scales and offsets.
TEST_F(SvgComponent, ModesScaleAndCentre) {
    // "fit" stretches an axis to the bitmap, "aspect" takes over the other axis's scale, and other
    // words leave the scale at 1; case does not matter. The space left over is split evenly. For
    // 200 × 300 with fit and aspect both scales are 2, so the square is 200 high and starts at
    // (300 - 200) / 2 = 50. With aspect on both axes there is no scale to take over, so at 160 ×
    // 140 it stays 100 wide, from 30 to 130.
    const struct {
        float width, height;
        const char *horizontal, *vertical;
        RECT square;
    } cases[] = {
        {200, 300, "fit", "aspect", {0, 50, 200, 250}},
        {100, 50, "ASPECT", "fit", {25, 0, 75, 50}},
        {200, 120, "fit", "fit", {0, 0, 200, 120}},
        {160, 140, "", "other", {30, 20, 130, 120}},
        {160, 140, "aspect", "aspect", {30, 20, 130, 120}},
    };
    Load(Write("square.svg", kSquare));
    ScriptedComponent* inputs[] = {Number(1, 0), Number(2, 0), Mode(3, ""), Mode(4, "")};
    for (const auto& c : cases) {
        inputs[0]->floatValue = c.width;
        inputs[1]->floatValue = c.height;
        inputs[2]->stringValue = c.horizontal;
        inputs[3]->stringValue = c.vertical;
        svg->L2R_TriggerId(svg->NextTriggerId(), 3);
        Gdiplus::Bitmap* bitmap = Bitmap();
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetWidth(), UINT(c.width));
        const RECT& s = c.square;
        const std::string name = std::string(c.horizontal) + "/" + c.vertical;
        EXPECT_EQ(Alpha(*bitmap, s.left + 1, s.top + 1), 255) << name;
        EXPECT_EQ(Alpha(*bitmap, s.right - 2, s.bottom - 2), 255) << name;
        // Background is probed only where there is a margin; with left at 0 the probe would fall
        // at x = -2.
        if (s.left > 1) {
            EXPECT_EQ(Alpha(*bitmap, s.left - 2, (s.top + s.bottom) / 2), 0) << name;
        }
        if (s.top > 1) {
            EXPECT_EQ(Alpha(*bitmap, (s.left + s.right) / 2, s.top - 2), 0) << name;
        }
        if (s.bottom < c.height - 1) {
            EXPECT_EQ(Alpha(*bitmap, (s.left + s.right) / 2, s.bottom + 1), 0) << name;
        }
    }
}

TEST_F(SvgComponent, StrokesScaleByTheMeanOfBothScales) {
    Load(Write("line.svg", R"svg(<svg width="100" height="100"><line x1="50" y1="0" x2="50" y2="100" stroke="black" stroke-width="2"/></svg>)svg"));
    // Only the width is stretched, so the scales are 2 and 1; their mean of 1.5 turns the stroke
    // of 2 into 3 pixels, centred on x = 100.
    Number(1, 200);
    Mode(3, "fit");
    Gdiplus::Bitmap* bitmap = Bitmap();
    ASSERT_TRUE(bitmap);
    double covered = 0;
    // Counts partly covered pixels as fractions, so smoothed edges do not distort the measured
    // width.
    for (int x = 90; x < 110; ++x) covered += Alpha(*bitmap, x, 50) / 255.0;
    EXPECT_NEAR(covered, 3.0, 0.1);
}

// A closed path is stroked along its curves only: the closing edge comes from the file's own
// points, and where it meets the first edge the two ends are capped, not joined.
TEST_F(SvgComponent, AClosedPathIsStrokedAlongItsCurvesWithoutAJoinAtItsStart) {
    // The stroke reaches 3 to each side of the path, so its outer edge runs from 7 to 33. The
    // pixels (32, 8) and (8, 8) lie beyond the ends of both edges that meet there, where only a
    // join paints.
    Load(Write("square.svg", R"svg(<svg width="40" height="40"><rect x="10" y="10" width="20" height="20" fill="none" stroke="black" stroke-width="6"/></svg>)svg"));
    Number(1, 40);
    Number(2, 40);
    Gdiplus::Bitmap* bitmap = Bitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(Alpha(*bitmap, 20, 8), 255);  // the top edge
    EXPECT_EQ(Alpha(*bitmap, 8, 20), 255);  // the closing left edge
    EXPECT_EQ(Alpha(*bitmap, 32, 8), 255);  // a corner inside the path: joined
    EXPECT_EQ(Alpha(*bitmap, 8, 8), 0);     // the corner where the path starts and ends
}

TEST_F(SvgComponent, GoldenPicturesOfHandWrittenFiles) {
    for (const char* name : {"knob", "shapes"}) {
        Load(std::string(QM_SOURCE_DIR) + "/tests/components/frontpanel/svg/" + name + ".svg");
        ASSERT_EQ(sent, (std::vector<int>{0, 1})) << name;
        Gdiplus::Bitmap* bitmap = Bitmap();
        ASSERT_TRUE(bitmap) << name;
        EXPECT_TRUE(qm::test::MatchesGolden(*bitmap, std::string("tests/components/frontpanel/golden/svg-") + name + ".png"));
    }
}

TEST(SvgImage, ShapesStylesAndColours) {
    using Gdiplus::ARGB;
    const struct {
        const char* body;
        // Empty means no paint, as for none, the url reference here or a stroke never set; a
        // colour with alpha 0 is still a value. Opacities multiply along the tree: 0.5 × 0.5 × 255
        // = 63.75 gives 0x40. A fill that is unset or not understood is black.
        std::optional<ARGB> fill, stroke;
        float strokeWidth;
        // A hidden shape stays in the list with this flag off. A child's own visibility overrides
        // its group's, while display none on a group reaches its children.
        bool visible;
        // Transforms are already applied: the point 1, 2 under translate(10,20) scale(2) becomes 2
        // + 10, 4 + 20, and a stroke width of 1.5 becomes 3. Circles and ellipses start at their
        // rightmost point, so cx 5 and r 2 give 7.
        float firstX, firstY;
    } cases[] = {
        {R"svg(<rect width="10" height="5" fill="#f00"/>)svg", 0xFFFF0000, {}, 1, true, 0, 0},
        {R"svg(<rect x="3" y="4" width="10" height="5" fill="cornflowerblue" stroke="#abc"/>)svg", 0xFF6495ED, 0xFFAABBCC, 1, true, 3, 4},
        {R"svg(<circle cx="5" cy="5" r="2" fill="rgb(10, 20, 30)"/>)svg", 0xFF0A141E, {}, 1, true, 7, 5},
        {R"svg(<circle cx="5" cy="5" r="2" fill="rgb(100%, 0%, 50%)"/>)svg", 0xFFFF0080, {}, 1, true, 7, 5},
        {R"svg(<ellipse cx="5" cy="5" rx="3" ry="1" fill="url(#g)" stroke="lime"/>)svg", {}, 0xFF00FF00, 1, true, 8, 5},
        {R"svg(<path d="M1 2 L3 4" style="fill:none; stroke : red ;stroke-width:3"/>)svg", {}, 0xFFFF0000, 3, true, 1, 2},
        {R"svg(<g opacity="0.5"><path d="M1 2 h5" fill="blue" opacity="0.5"/></g>)svg", 0x400000FF, {}, 1, true, 1, 2},
        {R"svg(<path d="M1 2 h5" fill="black" fill-opacity="0.5" stroke="red" stroke-opacity="0"/>)svg", 0x80000000, 0x00FF0000, 1, true, 1, 2},
        {R"svg(<g display="none"><path d="M1 2 h5"/></g>)svg", 0xFF000000, {}, 1, false, 1, 2},
        {R"svg(<g visibility="hidden"><path d="M1 2 h5" visibility="visible"/></g>)svg", 0xFF000000, {}, 1, true, 1, 2},
        {R"svg(<path d="M1 2 h5" visibility="hidden"/>)svg", 0xFF000000, {}, 1, false, 1, 2},
        {R"svg(<g color="#123456"><path d="M1 2 h5" fill="currentColor"/></g>)svg", 0xFF123456, {}, 1, true, 1, 2},
        {R"svg(<g transform="translate(10,20) scale(2)"><path d="M1 2 h5" stroke="red" stroke-width="1.5"/></g>)svg", 0xFF000000, 0xFFFF0000, 3, true, 12, 24},
        {R"svg(<path d="M0 0 h5" transform="matrix(1 0 0 1 7 8)" fill="bogus" stroke="inherit"/>)svg", 0xFF000000, {}, 1, true, 7, 8},
        {R"svg(<line x1="1mm" y1="1in" x2="4" y2="4" stroke="navy"/>)svg", 0xFF000000, 0xFF000080, 1, true, float(96 / 25.4), 96},
        {R"svg(<polygon points="1,1 5,1 3,4" fill="transparent"/>)svg", 0x00000000, {}, 1, true, 1, 1},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)svg") + c.body + "</svg>";
        std::unique_ptr<SvgImage> image = Parse(text);
        ASSERT_TRUE(image) << c.body;
        ASSERT_EQ(image->shapes.size(), 1u) << c.body;
        const SvgShape& shape = image->shapes[0];
        EXPECT_EQ(shape.fill, c.fill) << c.body;
        EXPECT_EQ(shape.stroke, c.stroke) << c.body;
        EXPECT_FLOAT_EQ(shape.strokeWidth, c.strokeWidth) << c.body;
        EXPECT_EQ(shape.visible, c.visible) << c.body;
        ASSERT_FALSE(shape.paths.empty());
        EXPECT_NEAR(shape.paths[0].points[0].X, c.firstX, 1e-4) << c.body;
        EXPECT_NEAR(shape.paths[0].points[0].Y, c.firstY, 1e-4) << c.body;
    }
}

TEST(SvgImage, SizeViewBoxAndPathCommands) {
    // The view box is scaled into the size, centred where the aspects differ.
    std::unique_ptr<SvgImage> boxed = Parse(R"svg(<svg width="200" height="100" viewBox="10 10 50 50"><path d="M10 10 L60 60"/></svg>)svg");
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->width, 200);
    const std::vector<Gdiplus::PointF>& line = boxed->shapes.at(0).paths.at(0).points;
    // Straight lines are kept as cubic curves too: start, two control points, end.
    ASSERT_EQ(line.size(), 4u);
    // The scale is the smaller of 200 / 50 and 100 / 50, so the box becomes 100 × 100 and the
    // spare width leaves 50 on each side. (10, 10) lands on (50, 0) and (60, 60) on (50 + 50 × 2,
    // 100).
    EXPECT_FLOAT_EQ(line[0].X, 50);
    EXPECT_FLOAT_EQ(line[0].Y, 0);
    EXPECT_FLOAT_EQ(line[3].X, 150);
    EXPECT_FLOAT_EQ(line[3].Y, 100);
    std::unique_ptr<SvgImage> units = Parse(R"svg(<svg width="1in" height="72pt"/>)svg");
    ASSERT_TRUE(units);
    EXPECT_FLOAT_EQ(units->width, 96);
    EXPECT_FLOAT_EQ(units->height, 96);
    std::unique_ptr<SvgImage> fromBox = Parse(R"svg(<svg viewBox="0 0 30 40"/>)svg");
    ASSERT_TRUE(fromBox);
    EXPECT_EQ(fromBox->width, 30);

    // Every command; the end points of the segments in order.
    const struct {
        // Extra pairs after M are lines, a sign or a second dot ends a number, and arc flags may
        // run together, so 1010 reads as 1, 0, 10. A half circle is split into two quarters, hence
        // the end at (5, -5); a radius of 0 makes a straight line. An error keeps the segments
        // before it.
        const char* d;
        std::vector<std::pair<float, float>> ends;
        int paths;
    } paths[] = {
        {"M1,1 2,2 3,1", {{1, 1}, {2, 2}, {3, 1}}, 1},
        {"m1 1 l1 1 h2 v-1 H0 V0 z", {{1, 1}, {2, 2}, {4, 2}, {4, 1}, {0, 1}, {0, 0}, {1, 1}}, 1},
        {"M0 0 C1 1 2 1 3 0 S5 -1 6 0 Q7 1 8 0 T10 0", {{0, 0}, {3, 0}, {6, 0}, {8, 0}, {10, 0}}, 1},
        {"M0 0 A5 5 0 0 1 10 0", {{0, 0}, {5, -5}, {10, 0}}, 1},
        {"M0 0 a5 5 0 1010 0", {{0, 0}, {5, 5}, {10, 0}}, 1},
        {"M0 0 A0 5 0 0 1 10 0", {{0, 0}, {10, 0}}, 1},
        {"M0 0 L1 1 Z M5 5 L6 6", {{0, 0}, {1, 1}, {0, 0}}, 2},
        {"M0 0 L1 1 L2 x L3 3", {{0, 0}, {1, 1}}, 1},
        {"M.5.5-1e1-1", {{0.5f, 0.5f}, {-10, -1}}, 1},
    };
    for (const auto& p : paths) {
        std::unique_ptr<SvgImage> image = Parse(std::string("<svg width='10' height='10'><path d='") + p.d + "'/></svg>");
        ASSERT_TRUE(image) << p.d;
        ASSERT_EQ(image->shapes.size(), 1u) << p.d;
        const auto& found = image->shapes[0].paths;
        EXPECT_EQ(int(found.size()), p.paths) << p.d;
        const std::vector<Gdiplus::PointF>& points = found.at(0).points;
        std::vector<std::pair<float, float>> ends;
        // A path holds its start and then three points to a segment, so every third one is an end.
        // Rounding to thousandths removes small float errors, so the lists can be compared
        // exactly.
        for (std::size_t i = 0; i < points.size(); i += 3) ends.push_back({std::round(points[i].X * 1000) / 1000, std::round(points[i].Y * 1000) / 1000});
        EXPECT_EQ(ends, p.ends) << p.d;
    }
}

// Hostile files: bounded work and no crash.
TEST(SvgImage, HostileFilesAreReadWithBoundedWork) {
    // The groups are all closed again, so the nesting depth alone is what refuses this file.
    std::string deep = "<svg width='10' height='10'>";
    for (int i = 0; i < 10000; ++i) deep += "<g>";
    deep += "<rect width='1' height='1'/>";
    for (int i = 0; i < 10000; ++i) deep += "</g>";
    deep += "</svg>";
    EXPECT_EQ(Parse(deep), nullptr);

    // Long but flat: 1,000,000 characters of commands are read in full. 250000 × 2 segments of 3
    // points, and the start, make 1,500,001 points.
    std::string many = "<svg width='10' height='10'><path d='M0 0";
    for (int i = 0; i < 250000; ++i) many += "h1v1";
    many += "'/></svg>";
    std::unique_ptr<SvgImage> big = Parse(many);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->shapes.at(0).paths.at(0).points.size(), 1u + 3u * 500000u);

    // Entities that multiply at each level, and one that names an outside file, stay unexpanded.
    // The document still parses, but the rectangle yields no shape.
    const char* entities = R"svg(<?xml version="1.0"?>
<!DOCTYPE svg [
  <!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
  <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
  <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
  <!ENTITY secret SYSTEM "file:///etc/passwd">
]>
<svg width="10" height="10"><title>&c;&secret;</title><rect width="&c;" height="4" fill="&secret;"/></svg>)svg";
    std::unique_ptr<SvgImage> expanded = Parse(entities);
    ASSERT_TRUE(expanded);
    EXPECT_TRUE(expanded->shapes.empty()) << "a width of an unexpanded entity is no width";

    // Overflowing, malformed and non-numeric values, and an arc flag that is neither 0 nor 1. How
    // much of each path survives is left open; no infinite or NaN point may come out.
    for (const char* numbers : {"M1e999 0 L1 1", "Mnan 0 L1 1", "M--5 0", "M1.2.3.4.5", "M1e 5e", "Minf inf L0 0", "M0 0 A1 1 0 2 0 5 5"}) {
        std::unique_ptr<SvgImage> image = Parse(std::string("<svg width='10' height='10'><path d='") + numbers + "'/></svg>");
        ASSERT_TRUE(image) << numbers;
        for (const SvgShape& shape : image->shapes)
            for (const SvgPath& path : shape.paths)
                for (const Gdiplus::PointF& point : path.points) EXPECT_TRUE(std::isfinite(point.X) && std::isfinite(point.Y)) << numbers;
    }
}

}  // namespace
