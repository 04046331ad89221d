// Pictures of the selection (Shift+C, D, F, X): the rectangle, the clipping files and the
// clipboard copy, the PNGs read back by an independent reader.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/SynthSessionState.h"
#include "platform/gdiplus/Bitmap.h"
#include "support/CapturingMessageSink.h"
#include "support/EditingWindowRig.h"
#include "support/IndependentPngReader.h"
#include "support/MissingTool.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/UserFolders.h"
#include "window/IClipboard.h"

namespace {

namespace fs = std::filesystem;
using qm::test::EditableComponent;
using qm::test::ScopedEnvironmentVariable;
using qm::test::TempFolder;

// Sends Shift with a letter to an editing window, then compares the files in the clippings folder
// and the image on the clipboard with sizes and pixels worked out here. The fixture points the
// documents folder at a temporary one and names the schematic Song.qms, so the clip names are
// predictable. Every picture is decoded outside the program, by a Python reader, into a Png whose
// pixels are looked up by column and row. Some letters drop the selection, so expected rectangles
// are taken before the key and a second press needs a new selection.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // AARRGGBB, rows top first
    std::uint32_t At(int x, int y) const { return pixels.at(std::size_t(y) * std::size_t(width) + std::size_t(x)); }
};

// The window rectangle a picture covers: each window edge rounded, snapped to the grid, grown by
// four units.
struct PictureRect {
    // Right and bottom are exclusive: a picture's width is right - left and its height bottom -
    // top.
    int left, top, right, bottom;
};

// Rounding to whole pixels before snapping matters. At z = 8 an edge at 43.6 becomes 44, then 44 /
// 8 = 5.5 rounds to 6, giving 48; snapping 43.6 directly would give 5.45, so 5 and 40. As a left
// edge, 48 then moves out by 32 to 16.
PictureRect ExpectedRect(const Gdiplus::RectF& windowBounds, float z) {
    const auto snap = [z](float edge) { return int(std::round(std::round(edge) / z) * z); };
    const int grow = 4 * int(z);
    return {snap(windowBounds.X) - grow, snap(windowBounds.Y) - grow, snap(windowBounds.GetRight()) + grow,
            snap(windowBounds.GetBottom()) + grow};
}

class SelectionPictureTest : public qm::test::EditingWindowRig {
protected:
    void SetUp() override {
        EditingWindowRig::SetUp();
        python = qm::test::FindPython();
        if (python.empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL("python3 is not installed");
        // The clipboard outlives a single test, so a picture left on it could satisfy a later
        // HasImage check.
        GetClipboard().Empty();
        // Clips take their name from this file's name without its extension: Song.qms gives "Song
        // clip.png".
        synth.Session().SetSchematicPath(CString((documents.Path() + "/songs/Song.qms").c_str()));
    }
    void TearDown() override {
        GetClipboard().Empty();
        EditingWindowRig::TearDown();
    }

    // Shift (and Ctrl) with the letter, as the key-state table sees them while the key arrives.
    void PressShift(UINT letter, bool ctrl = false) {
        // Modifiers go down before the letter and are released after it. One left held would
        // change the meaning of the next press, as when a plain press follows a Ctrl press.
        Hold(VK_SHIFT, true);
        if (ctrl) Hold(VK_CONTROL, true);
        Hold(int(letter), true);
        // SendMessage returns only after the window has handled the key, so tests can look at the
        // files and the clipboard straight away.
        window.SendMessage(WM_KEYDOWN, letter, 1);
        Hold(int(letter), false);
        if (ctrl) Hold(VK_CONTROL, false);
        Hold(VK_SHIFT, false);
    }
    std::string Clippings() const { return documents.Path() + "/Quillmere/Clippings"; }
    // A folder that does not exist gives an empty list, because the error code overload yields an
    // end iterator instead of throwing. Callers that must tell a missing folder from an empty one
    // need fs::exists.
    static std::vector<std::string> FilesIn(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
            names.push_back(fs::relative(entry.path(), folder).string());
        // Directory order is unspecified, so the names are sorted for comparison. '-' sorts before
        // '.', which puts "Song clip-1.png" ahead of "Song clip.png".
        std::sort(names.begin(), names.end());
        return names;
    }
    Png Read(const std::string& file) {
        std::string output;
        EXPECT_TRUE(qm::test::ReadPngIndependently(python, file, output)) << output;
        // The reader's text is the width and height in decimal, then one hexadecimal word per
        // pixel, such as ff0000ff for opaque blue. If it does not begin with a number, extraction
        // fails and the result is an empty picture.
        std::istringstream lines(output);
        Png png;
        lines >> png.width >> png.height;
        std::string word;
        while (lines >> word) png.pixels.push_back(std::uint32_t(std::stoul(word, nullptr, 16)));
        // At() computes its index from the width, so a missing or surplus pixel would make later
        // lookups wrong.
        EXPECT_EQ(png.pixels.size(), std::size_t(png.width) * std::size_t(png.height));
        return png;
    }
    // The bytes pass through a file in the scratch folder, outside the documents folder, so they
    // never appear among the clippings a test counts.
    Png ReadClipboard() {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(GetClipboard().GetPng(bytes));
        const std::string file = scratch.Path() + "/clipboard.png";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Read opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return Read(file);
    }
    // Uses the current selection and view, so call it before a key that drops the selection.
    Gdiplus::RectF TightWindowBounds(bool withLinks) {
        return window.GetModifier().SchematicToWindow(window.GetModifier().GetSelectedComponentsBounds(withLinks, true, withLinks));
    }

    qm::test::ScopedUserFolders userFolders;
    TempFolder documents;
    // Must stay below documents, whose path its initialiser reads. Members are destroyed in
    // reverse, so this one also goes before the folder does.
    ScopedEnvironmentVariable documentsVariable{"XDG_DOCUMENTS_DIR", documents.Path().c_str()};
    TempFolder scratch;
    CapturingMessageSink sink;
    std::string python;
};

TEST_F(SelectionPictureTest, ShiftFTwiceWritesSongClipThenSongClipDashOne) {
    EditableComponent* a = Add(5, 5, "a");
    Select({a});
    PressShift('F');
    // F dropped the selection, and without a new one the second press would take no picture.
    Select({a});
    PressShift('F');

    EXPECT_EQ(FilesIn(Clippings()), (std::vector<std::string>{"Song clip-1.png", "Song clip.png"}));
    for (const char* name : {"/Song clip.png", "/Song clip-1.png"}) {
        const Png png = Read(Clippings() + name);
        EXPECT_GT(png.width, 0) << name;
    }
    EXPECT_TRUE(sink.MessageBoxes().empty());
}

TEST_F(SelectionPictureTest, EachLetterChoosesWhetherTheSelectionStaysAndAFileIsWritten) {
    struct Case {
        UINT letter;
        bool selectionStays;
        bool writesFile;
    } const cases[] = {{'C', false, false}, {'X', true, false}, {'D', true, true}, {'F', false, true}};
    EditableComponent* a = Add(5, 5, "a");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.letter)));
        // Clearing the folder and putting text on the clipboard in each round ties the file count
        // and the image to this one press.
        fs::remove_all(Clippings());
        GetClipboard().SetText("before");
        Select({a});
        PressShift(c.letter);
        EXPECT_EQ(window.GetModifier().GetSelection().size(), c.selectionStays ? 1u : 0u);
        EXPECT_EQ(FilesIn(Clippings()).size(), c.writesFile ? 1u : 0u);
        EXPECT_TRUE(GetClipboard().HasImage()) << "every mode copies the picture";
    }
    EXPECT_TRUE(sink.MessageBoxes().empty());
}

TEST_F(SelectionPictureTest, AtZoomEightThePictureIsTheSnappedBoundsGrownByThirtyTwoPixelsAndShowsTheWindow) {
    // An offset off the grid, so that rounding and snapping both matter.
    Root().SetViewOffset(Gdiplus::PointF(3.3f, 5.6f));
    EditableComponent* a = Add(12, 10, "a label");
    EditableComponent* b = Add(24, 16, "b");
    ConnectComponents(Root(), a->Out(0), b->In(0));
    Select({a, b});
    window.RedrawNow();
    // Taken before the key, since F empties the selection the bounds come from.
    const PictureRect r = ExpectedRect(TightWindowBounds(true), kZoom);

    PressShift('F');

    const Png png = Read(Clippings() + "/Song clip.png");
    // Both sizes must match before the pixel loop, which uses the picture's size to walk the back
    // buffer.
    ASSERT_EQ(png.width, r.right - r.left);
    ASSERT_EQ(png.height, r.bottom - r.top);
    // The tight picture is the window painted afresh without the selection's marks.
    window.RedrawNow();
    const Gdiplus::Bitmap* back = window.GetPainting().GetBackBuffer().GetBitmap();
    ASSERT_NE(back, nullptr);
    int differing = 0;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            Gdiplus::Color shown;
            back->GetPixel(r.left + x, r.top + y, &shown);
            // Differences are counted so that a mismatch gives one failure, not one for each
            // pixel. Picture pixel (0, 0) is window pixel (r.left, r.top).
            differing += png.At(x, y) != shown.GetValue();
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(SelectionPictureTest, CtrlLeavesOutTheLinksLeavingTheSelection) {
    EditableComponent* a = Add(5, 5, "a");
    // Lies both right of and below a, so the link to it widens the picture and makes it taller.
    EditableComponent* far = Add(40, 30, "far");
    ConnectComponents(Root(), a->Out(0), far->In(0));
    for (const UINT letter : {UINT('F'), UINT('D')}) {
        SCOPED_TRACE(std::string(1, char(letter)));
        // Starting from an empty folder makes the clip names begin again at "Song clip.png" for
        // each letter.
        fs::remove_all(Clippings());
        Select({a});
        PressShift(letter);
        Select({a});
        PressShift(letter, true);
        const Png withLinks = Read(Clippings() + "/Song clip.png");
        const Png withoutLinks = Read(Clippings() + "/Song clip-1.png");
        EXPECT_GT(withLinks.width, withoutLinks.width);
        EXPECT_GT(withLinks.height, withoutLinks.height);
    }
    Select({a});
    const PictureRect tight = ExpectedRect(TightWindowBounds(false), kZoom);
    fs::remove_all(Clippings());
    PressShift('F', true);
    const Png png = Read(Clippings() + "/Song clip.png");
    EXPECT_EQ(png.width, tight.right - tight.left);
    EXPECT_EQ(png.height, tight.bottom - tight.top);
}

TEST_F(SelectionPictureTest, BeyondTheWindowThePngStaysTransparentAndTheClipboardCopyIsWhite) {
    RECT client{};
    window.CWnd::GetClientRect(&client);
    // Its body ends one unit before the client's right edge; the grown rectangle passes it.
    EditableComponent* a = Add(int(client.right / kZoom) - 4, 10, "edge");
    Select({a});
    window.RedrawNow();
    const PictureRect r = ExpectedRect(window.GetSelectionWindowRect(true), kZoom);
    // These two checks keep both sampled columns inside the picture: the outer one left of its
    // right edge, the inner one right of its left edge.
    ASSERT_GT(r.right, client.right + 1);
    ASSERT_LT(r.left, client.right - 2);

    PressShift('D');

    const Png file = Read(Clippings() + "/Song clip.png");
    const Png copy = ReadClipboard();
    ASSERT_EQ(file.width, r.right - r.left);
    ASSERT_EQ(copy.width, file.width);
    ASSERT_EQ(copy.height, file.height);
    // Picture columns for window x = client.right + 1 and client.right - 2. With client.right 400
    // and r.left 344 they would be 57 and 54.
    const int outside = client.right - r.left + 1;
    const int inside = client.right - r.left - 2;
    for (const int y : {0, file.height / 2, file.height - 1}) {
        EXPECT_EQ(file.At(outside, y) >> 24, 0u) << y;
        EXPECT_EQ(copy.At(outside, y), 0xffffffffu) << y;
        EXPECT_EQ(file.At(inside, y) >> 24, 0xffu) << y;
        EXPECT_EQ(copy.At(inside, y), file.At(inside, y)) << "the window's own pixels are opaque";
    }
}

TEST_F(SelectionPictureTest, AFolderThatCannotBeMadeIsReportedOnceAndNothingIsWritten) {
    const std::string file = documents.Path() + "/not a folder";
    std::ofstream(file) << "x";
    // The documents folder is now a regular file, so no folder can be made beneath it.
    // documents.Path() still names the temporary folder, which is listed below.
    documentsVariable.Set(file.c_str());
    EditableComponent* a = Add(5, 5, "a");
    Select({a});

    PressShift('F');

    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_NE(sink.MessageBoxes()[0].text.View().find("/Quillmere/Clippings could not be made"), std::string::npos) << sink.MessageBoxes()[0].text.View();
    EXPECT_EQ(FilesIn(documents.Path()), (std::vector<std::string>{"not a folder"}));
    EXPECT_TRUE(GetClipboard().HasImage()) << "the clipboard still gets the picture";
}

TEST_F(SelectionPictureTest, AFolderThatCannotBeWrittenIsReportedOnceAndLeavesNoPartialFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold back the super-user";
    // The folder is made beforehand so that the failure comes from writing the file, not from
    // making the folder. Mode 0500 allows listing but no new entries, and 0700 is restored before
    // the checks.
    fs::create_directories(Clippings());
    ::chmod(Clippings().c_str(), 0500);
    EditableComponent* a = Add(5, 5, "a");
    Select({a});

    PressShift('D');

    ::chmod(Clippings().c_str(), 0700);
    EXPECT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_TRUE(FilesIn(Clippings()).empty());
}

TEST_F(SelectionPictureTest, ASchematicWithoutAPathGivesAClipNamedClip) {
    synth.Session().SetSchematicPath(CString());
    EditableComponent* a = Add(5, 5, "a");
    Select({a});
    PressShift('F');
    // With no path the name part is empty, which leaves the leading space.
    EXPECT_EQ(FilesIn(Clippings()), (std::vector<std::string>{" clip.png"}));
}

TEST_F(SelectionPictureTest, AnEmptySelectionTakesNoPicture) {
    Add(5, 5, "a");
    GetClipboard().SetText("kept");
    for (const UINT letter : {UINT('C'), UINT('D'), UINT('F'), UINT('X')}) PressShift(letter);
    // Asks for the folder itself, because FilesIn would also be empty if the folder had been made
    // but held no file.
    EXPECT_FALSE(fs::exists(Clippings()));
    EXPECT_TRUE(GetClipboard().HasText());
    EXPECT_FALSE(GetClipboard().HasImage());
}

}  // namespace
