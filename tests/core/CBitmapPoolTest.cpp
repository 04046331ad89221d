/*
 * Tests a reference-counted pool of images: adding, sharing, looking up, releasing, saving and
 * loading. Entries are matched by what their pixels show, so equal pictures end up in one holder
 * with several references. Components refer to an entry by its index, which is why many tests
 * check that indexes survive a load or a save. The stored form is a count followed by a length and
 * PNG bytes per entry; the helpers build such data by hand or cut it apart, without using the
 * pool. Run mode 0 keeps entries without references, so tests that need them set it for their
 * scope.
 */
#include "core/CBitmapPool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/GdiplusHelpers.h"
#include "core/ProcessGlobals.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "support/ArchiveBytes.h"
#include "support/BmpBytes.h"
#include "support/IndependentPngReader.h"
#include "support/MissingTool.h"
#include "support/TempFolder.h"

using namespace Gdiplus;
using qm::test::ArchiveBytes;
using qm::test::FindPython;
using qm::test::ReadPngIndependently;
using qm::test::Bmp24;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using qm::test::TempFolder;

namespace {

// Sets the global run mode for one scope and puts the earlier value back in the destructor, also
// when an ASSERT leaves the test early. It cannot be copied, since a second destructor would
// restore the mode again.
class ScopedRunMode {
public:
    // m_old is initialized before the body runs, so it receives the mode that was in force before
    // SetRunMode.
    explicit ScopedRunMode(std::int32_t mode) : m_old(RunMode) { SetRunMode(mode); }
    ~ScopedRunMode() { SetRunMode(m_old); }
    ScopedRunMode(const ScopedRunMode&) = delete;
    ScopedRunMode& operator=(const ScopedRunMode&) = delete;

private:
    std::int32_t m_old;
};

// An image whose pixels are all given, row by row, as straight ARGB.
std::unique_ptr<Bitmap> Picture(int w, int h, const std::vector<ARGB>& pixels) {
    auto b = std::make_unique<Bitmap>(w, h, PixelFormat32bppARGB);
    // Needs w * h pixels. Index i becomes column i % w and row i / w: with w = 3, pixel 4 lands at
    // (1, 1).
    for (int i = 0; i < w * h; ++i) b->SetPixel(i % w, i / w, Color(pixels[std::size_t(i)]));
    return b;
}

std::unique_ptr<Bitmap> Filled(int w, int h, ARGB colour) {
    return Picture(w, h, std::vector<ARGB>(std::size_t(w * h), colour));
}

// Goes through the encoder of the platform layer and not through the pool, so the bytes are input
// the pool did not make.
std::vector<BYTE> Encode(Bitmap& image, const char16_t* mime) {
    CLSID clsid;
    EXPECT_GE(GetEncoderClsid(mime, &clsid), 0);
    MemoryStream stream;
    EXPECT_EQ(image.Save(&stream, &clsid), Ok);
    return stream.Data();
}

// Returns the full path. The stream is closed on return, so the file can be opened at once, and an
// empty vector gives a file of zero bytes.
std::string WriteFile(const TempFolder& folder, const std::string& name, const std::vector<BYTE>& bytes) {
    const std::string path = folder.Path() + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// The stored pool, cut into its entries.
struct StoredPool {
    // Stays -1 when the data is too short even for the count.
    std::int32_t count = -1;
    std::vector<std::vector<BYTE>> entries;
    // Bytes after the last entry that could be cut out: 0 for a well-formed pool.
    std::size_t trailing = 0;
};

StoredPool Parse(const std::vector<BYTE>& bytes) {
    StoredPool pool;
    std::size_t at = 0;
    // Reads 4 bytes at the current position and moves on. With fewer than 4 left it returns false
    // and changes neither the value nor the position.
    auto int32 = [&](std::int32_t& v) {
        if (at + 4 > bytes.size()) return false;
        std::memcpy(&v, bytes.data() + at, 4);
        at += 4;
        return true;
    };
    if (!int32(pool.count)) return pool;
    for (std::int32_t i = 0; i < pool.count; ++i) {
        std::int32_t length = 0;
        // Stops at the first length that is missing, negative or beyond the data. entries then has
        // fewer members than count says, so tests compare the two.
        if (!int32(length) || length < 0 || at + std::size_t(length) > bytes.size()) break;
        pool.entries.emplace_back(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + length));
        at += std::size_t(length);
    }
    pool.trailing = bytes.size() - at;
    return pool;
}

std::vector<BYTE> SavedBytes(const CBitmapPool& pool) {
    return StoreToBytes([&](CArchive& ar) { pool.Save(ar); });
}

void LoadInto(CBitmapPool& pool, const std::vector<BYTE>& bytes) {
    LoadFromBytes(bytes, [&](CArchive& ar) { pool.Load(ar); });
}

// A JPEG of a 32 × 16 picture with red top-left, green top-right, blue bottom-left and white
// bottom-right quarters, carrying the EXIF orientation value.
std::vector<BYTE> QuarteredJpeg(std::uint8_t orientation) {
    // The colour areas are 16 × 8 pixels each, large enough that a sample from the middle of one
    // survives the lossy compression.
    auto picture = std::make_unique<Bitmap>(32, 16, PixelFormat24bppRGB);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const ARGB c = y < 8 ? (x < 16 ? 0xFFFF0000 : 0xFF00FF00) : (x < 16 ? 0xFF0000FF : 0xFFFFFFFF);
            picture->SetPixel(x, y, Color(c));
        }
    std::vector<BYTE> jpeg = Encode(*picture, u"image/jpeg");
    // APP1 "Exif" with one IFD entry: orientation (0x0112), SHORT, count 1.
    const BYTE app1[] = {0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0,    0,    'I',  'I',
                         0x2A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x12, 0x01, 0x03, 0x00,
                         0x01, 0x00, 0x00, 0x00, orientation, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // Inserted after the first two bytes, the start-of-image marker, because the EXIF segment
    // belongs at the head of the file.
    jpeg.insert(jpeg.begin() + 2, std::begin(app1), std::end(app1));
    return jpeg;
}

enum Quarter { TopLeft, TopRight, BottomLeft, BottomRight };

// The dominant primary of the pixel: 'r', 'g', 'b', 'w' (white) or '?'.
char Hue(Bitmap& image, int x, int y) {
    // The limits leave room for JPEG losses. The four colours exclude one another, as white needs
    // all channels above 180 and a primary needs two below 100; anything between gives '?'.
    Color c;
    image.GetPixel(x, y, &c);
    const int r = c.GetR(), g = c.GetG(), b = c.GetB();
    if (r > 180 && g > 180 && b > 180) return 'w';
    if (r > 150 && g < 100 && b < 100) return 'r';
    if (g > 150 && r < 100 && b < 100) return 'g';
    if (b > 150 && r < 100 && g < 100) return 'b';
    return '?';
}

char HueAt(Bitmap& image, Quarter q) {
    const int w = int(image.GetWidth()), h = int(image.GetHeight());
    // Samples the middle of the quarter, away from blurred edges. In a 32 × 16 image the top left
    // is read at (8, 4) and the bottom right at (24, 12). The current size is used, so it also
    // works after the sides were swapped.
    const int x = (q == TopLeft || q == BottomLeft) ? w / 4 : 3 * w / 4;
    const int y = (q == TopLeft || q == TopRight) ? h / 4 : 3 * h / 4;
    return Hue(image, x, y);
}

}  // namespace

TEST(CBitmapPool, SavesACountThenLengthAndPngPerEntryThatAnIndependentReaderDecodes) {
    CBitmapPool pool;
    // The last pixel is fully transparent; it is checked for its alpha alone further down.
    const std::vector<ARGB> first = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFFFFFFFF, 0x00000000};
    const std::vector<ARGB> second = {0xFF102030, 0xFFC0B0A0, 0xFF7F7F7F, 0xFF010203};
    auto a = Picture(3, 2, first);
    auto b = Picture(2, 2, second);
    ASSERT_NE(pool.AddImage(a), nullptr);
    ASSERT_NE(pool.AddImage(b), nullptr);

    const std::vector<BYTE> bytes = SavedBytes(pool);
    const StoredPool stored = Parse(bytes);
    ASSERT_EQ(stored.count, 2);
    ASSERT_EQ(stored.entries.size(), 2u);
    EXPECT_EQ(stored.trailing, 0u);
    const BYTE signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // Checked before Python is looked for, so the container format is tested on machines without
    // it too.
    for (const auto& entry : stored.entries) {
        ASSERT_GE(entry.size(), 8u);
        EXPECT_EQ(std::memcmp(entry.data(), signature, 8), 0);
    }

    const std::string python = FindPython();
    if (python.empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL("python3 is not installed");
    TempFolder folder;
    const std::vector<ARGB>* expected[] = {&first, &second};
    // The reader prints width and height on the first line and then one hexadecimal ARGB value per
    // pixel, row by row.
    const char* sizes[] = {"3 2", "2 2"};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string file = WriteFile(folder, "entry" + std::to_string(i) + ".png", stored.entries[i]);
        std::string output;
        ASSERT_TRUE(ReadPngIndependently(python, file, output)) << output;
        std::istringstream lines(output);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, sizes[i]);
        for (ARGB want : *expected[i]) {
            ASSERT_TRUE(std::getline(lines, line));
            const ARGB got = ARGB(std::stoul(line, nullptr, 16));
            // Under alpha 0 the colour need not survive, since premultiplied storage drops it, so
            // only the alpha is compared there.
            if (want >> 24)
                EXPECT_EQ(got, want) << line;
            else
                EXPECT_EQ(got >> 24, 0u) << line;
        }
    }
}

TEST(CBitmapPool, TheSamePngFileAddedTwiceGivesOneEntryWithTwoReferences) {
    TempFolder folder;
    auto picture = Picture(2, 2, {0xFFFF0000, 0x80FF0000, 0x00000000, 0xFF00FF00});
    const std::vector<BYTE> png = Encode(*picture, u"image/png");
    const std::string path = WriteFile(folder, "picture.png", png);
    const std::string copy = WriteFile(folder, "copy.png", png);

    CBitmapPool pool;
    CSharedBitmap* first = pool.AddFromFile(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(first->GetWidth(), 2);
    EXPECT_EQ(first->GetHeight(), 2);
    EXPECT_EQ(first->GetPath().Compare(path.c_str()), 0);
    EXPECT_EQ(first->GetImage()->GetPixelFormat(), PixelFormat32bppPARGB);
    ASSERT_NE(first->GetStoredImage(), nullptr);

    // Adding a known picture takes another reference on the same holder. The first add, this one
    // and the copy below make 3.
    EXPECT_EQ(pool.AddFromFile(path.c_str()), first);
    EXPECT_EQ(pool.AddFromFile(copy.c_str()), first);  // same pixels, other file
    EXPECT_EQ(pool.GetCount(), 1);
    EXPECT_EQ(first->GetRefCount(), 3);
}

TEST(CBitmapPool, AddFromFileGivesNullForAMissingOrUndecodableFile) {
    TempFolder folder;
    auto picture = Filled(8, 8, 0xFF336699);
    std::vector<BYTE> png = Encode(*picture, u"image/png");
    // Half of a valid PNG: the signature and header are readable, so the failure has to come from
    // the missing image data.
    std::vector<BYTE> truncated(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
    const std::vector<BYTE> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};

    CBitmapPool pool;
    EXPECT_EQ(pool.AddFromFile((folder.Path() + "/missing.png").c_str()), nullptr);
    EXPECT_EQ(pool.AddFromFile(WriteFile(folder, "garbage.png", garbage).c_str()), nullptr);
    EXPECT_EQ(pool.AddFromFile(WriteFile(folder, "truncated.png", truncated).c_str()), nullptr);
    EXPECT_EQ(pool.AddFromFile(WriteFile(folder, "empty.png", {}).c_str()), nullptr);
    EXPECT_EQ(pool.AddFromFile(folder.Path().c_str()), nullptr);  // a folder
    EXPECT_EQ(pool.GetCount(), 0);

    // The same failures seen at the holder, where LoadFromFile gives a status and the reason can
    // be told: a missing file has its own code.
    CSharedBitmap holder(WriteFile(folder, "garbage2.png", garbage).c_str());
    EXPECT_NE(holder.LoadFromFile(), Ok);
    EXPECT_EQ(holder.GetImage(), nullptr);
    CSharedBitmap none((folder.Path() + "/missing.png").c_str());
    EXPECT_EQ(none.LoadFromFile(), FileNotFound);
}

TEST(CBitmapPool, LoadFromFileTurnsTheImageUprightByItsExifOrientation) {
    struct Case {
        std::uint8_t orientation;
        bool sidesSwap;
        Quarter redGoesTo, greenGoesTo;  // where the top-left and top-right quarters end up
    };
    // Orientation 6 is a quarter turn clockwise: 32 × 16 becomes 16 × 32, red moves from top left
    // to top right and green from top right to bottom right. Red has four possible places and
    // green two beside it, so the two together tell all eight orientations apart.
    const Case cases[] = {
        {1, false, TopLeft, TopRight},     {2, false, TopRight, TopLeft},  {3, false, BottomRight, BottomLeft},
        {4, false, BottomLeft, BottomRight}, {5, true, TopLeft, BottomLeft},  {6, true, TopRight, BottomRight},
        {7, true, BottomRight, TopRight},  {8, true, BottomLeft, TopLeft},
    };
    TempFolder folder;
    for (const Case& k : cases) {
        const std::string path =
            WriteFile(folder, "o" + std::to_string(k.orientation) + ".jpg", QuarteredJpeg(k.orientation));
        CSharedBitmap holder(path.c_str());
        ASSERT_EQ(holder.LoadFromFile(), Ok) << int(k.orientation);
        EXPECT_EQ(holder.GetWidth(), k.sidesSwap ? 16 : 32) << int(k.orientation);
        EXPECT_EQ(holder.GetHeight(), k.sidesSwap ? 32 : 16) << int(k.orientation);
        Bitmap* image = holder.GetImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(int(image->GetWidth()), holder.GetWidth());
        EXPECT_EQ(HueAt(*image, k.redGoesTo), 'r') << int(k.orientation);
        EXPECT_EQ(HueAt(*image, k.greenGoesTo), 'g') << int(k.orientation);
        // The stored image must be turned as well as the displayed one, or the two would disagree.
        EXPECT_EQ(HueAt(*holder.GetStoredImage(), k.redGoesTo), 'r') << int(k.orientation);
    }
}

TEST(CBitmapPool, AddImageTakesANewBitmapOverAndLeavesAKnownOneWithTheCaller) {
    CBitmapPool pool;
    auto bitmap = Filled(4, 3, 0xFF405060);
    // Kept to show that the holder has this very bitmap and not a copy.
    Bitmap* raw = bitmap.get();
    CSharedBitmap* holder = pool.AddImage(bitmap);
    ASSERT_NE(holder, nullptr);
    // The pool took the bitmap over and emptied the caller's pointer. That happens only for a new
    // picture; a known or refused one stays with the caller, as the cases below show.
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(holder->GetImage(), raw);
    EXPECT_TRUE(holder->GetPath().IsEmpty());
    EXPECT_EQ(holder->GetWidth(), 4);
    EXPECT_EQ(holder->GetHeight(), 3);
    ASSERT_NE(holder->GetStoredImage(), nullptr);
    EXPECT_EQ(holder->GetStoredImage()->GetPixelFormat(), PixelFormat32bppPARGB);

    auto same = Filled(4, 3, 0xFF405060);
    EXPECT_EQ(pool.AddImage(same), holder);
    EXPECT_NE(same, nullptr);  // still the caller's
    EXPECT_EQ(holder->GetRefCount(), 2);
    EXPECT_EQ(pool.GetCount(), 1);

    std::unique_ptr<Bitmap> none;
    EXPECT_EQ(pool.AddImage(none), nullptr);
    // An image without pixels is refused like a null pointer, and no entry is made for it.
    auto empty = std::make_unique<Bitmap>(0, 0);
    EXPECT_EQ(pool.AddImage(empty), nullptr);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(pool.GetCount(), 1);
}

TEST(CBitmapPool, ImagesThatDifferOnlyUnderTransparentPixelsShareOneEntry) {
    CBitmapPool pool;
    // The second pixels are red and blue under alpha 0, so both pictures look the same when drawn.
    auto a = Picture(2, 1, {0xFF00FF00, 0x00FF0000});
    auto b = Picture(2, 1, {0xFF00FF00, 0x000000FF});
    CSharedBitmap* first = pool.AddImage(a);
    EXPECT_EQ(pool.Add(CSharedBitmap::FromImage(std::move(b))), first);
    EXPECT_EQ(first->GetRefCount(), 2);

    // Both have 200 transparent pixels and so the same pixel data. Only the sizes tell them apart,
    // which a comparison of bytes alone would miss.
    auto tall = Filled(10, 20, 0x00000000);
    auto wide = Filled(20, 10, 0x00000000);
    CSharedBitmap* t = pool.AddImage(tall);
    CSharedBitmap* w = pool.AddImage(wide);
    EXPECT_NE(t, w);
    EXPECT_EQ(pool.GetCount(), 3);
    EXPECT_FALSE(t->IsSameImage(*w));
}

TEST(CBitmapPool, LookupsByIndexAndByImage) {
    CBitmapPool pool;
    auto a = Filled(2, 2, 0xFF111111);
    auto b = Filled(2, 2, 0xFF222222);
    CSharedBitmap* ha = pool.AddImage(a);
    CSharedBitmap* hb = pool.AddImage(b);

    EXPECT_EQ(pool.IndexOf(ha), 0);
    EXPECT_EQ(pool.IndexOf(hb), 1);
    // A holder the pool does not own. The lookup goes by holder here, whereas IndexOfImage
    // compares pixels and finds a separate bitmap with equal content.
    CSharedBitmap stranger;
    EXPECT_EQ(pool.IndexOf(&stranger), -1);  // not 0: that would be the first image
    EXPECT_EQ(pool.IndexOf(nullptr), -1);

    EXPECT_EQ(pool.GetAt(1), hb);
    // GetAt takes a reference for the caller: one from adding and one from the lookup make 2. Each
    // such call needs its own Release.
    EXPECT_EQ(hb->GetRefCount(), 2);
    for (int bad : {-1, 2, 1000}) {
        EXPECT_EQ(pool.GetAt(bad), nullptr);
        EXPECT_EQ(pool.GetImageAt(bad), nullptr);
    }
    EXPECT_EQ(pool.GetImageAt(0), ha->GetImage());
    EXPECT_EQ(ha->GetRefCount(), 1);  // GetImageAt takes no reference

    auto probe = Filled(2, 2, 0xFF222222);
    EXPECT_EQ(pool.IndexOfImage(probe.get()), 1);
    auto unknown = Filled(2, 2, 0xFF333333);
    EXPECT_EQ(pool.IndexOfImage(unknown.get()), -1);
    EXPECT_EQ(pool.IndexOfImage(nullptr), -1);
}

TEST(CBitmapPool, ReleaseOfTheLastReferenceKeepsTheEntryOnlyInTheEditingRunMode) {
    struct Case {
        std::int32_t runMode;
        bool kept;
    };
    for (const Case& k : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, false}}) {
        // Declared before the pool, so the pool is destroyed first, while the run mode under test
        // is still in force.
        ScopedRunMode mode(k.runMode);
        CBitmapPool pool;
        auto bitmap = Filled(3, 3, 0xFF00AA00);
        CSharedBitmap* holder = pool.AddImage(bitmap);
        // Takes the second reference, so that the two releases below show both results: false
        // while one is left, true for the last.
        ASSERT_EQ(pool.GetAt(0), holder);
        EXPECT_FALSE(pool.Release(holder)) << k.runMode;  // one reference left
        EXPECT_TRUE(pool.Release(holder)) << k.runMode;
        EXPECT_EQ(pool.GetCount(), k.kept ? 1 : 0) << k.runMode;
        // The holder is looked at only when the entry was kept. In the other modes it has left the
        // pool, and the pointer must not be used.
        if (k.kept) {
            EXPECT_EQ(holder->GetRefCount(), 0);
            EXPECT_EQ(pool.IndexOf(holder), 0);
        }
        // A holder from outside the pool and a null pointer both give false, the same answer as a
        // release that leaves references.
        CSharedBitmap stranger;
        EXPECT_FALSE(pool.Release(&stranger));
        EXPECT_FALSE(pool.Release(nullptr));
    }
}

TEST(CBitmapPool, PurgeUnreferencedDeletesCountZeroEntries) {
    ScopedRunMode mode(0);
    CBitmapPool pool;
    auto a = Filled(2, 2, 0xFF000001);
    auto b = Filled(2, 2, 0xFF000002);
    auto c = Filled(2, 2, 0xFF000003);
    CSharedBitmap* ha = pool.AddImage(a);
    CSharedBitmap* hb = pool.AddImage(b);
    CSharedBitmap* hc = pool.AddImage(c);
    // In run mode 0 these two releases leave the entries in place with a count of 0, which gives
    // the purge something to remove.
    pool.Release(ha);
    pool.Release(hc);
    ASSERT_EQ(pool.GetCount(), 3);
    pool.PurgeUnreferenced(true);
    EXPECT_EQ(pool.GetCount(), 1);
    // The remaining entry moves from index 1 to 0, so an index noted before a purge is no longer
    // valid after it.
    EXPECT_EQ(pool.IndexOf(hb), 0);
}

TEST(CBitmapPool, BeginSaveLeavesOutUnreferencedEntriesAndEndSaveRestoresTheOrder) {
    ScopedRunMode mode(0);
    CBitmapPool pool;
    auto a = Filled(2, 2, 0xFF0000AA);
    auto b = Filled(2, 2, 0xFF0000BB);
    auto c = Filled(2, 2, 0xFF0000CC);
    CSharedBitmap* ha = pool.AddImage(a);
    CSharedBitmap* hb = pool.AddImage(b);
    CSharedBitmap* hc = pool.AddImage(c);
    // The middle entry is the one without references, so its absence shifts c from 2 to 1 and its
    // return must shift c back.
    pool.Release(hb);

    // From here to EndSave the indexes are those of the file, not of the normal pool. Components
    // that store their index during the save thus agree with the entries written.
    pool.BeginSave();
    EXPECT_EQ(pool.IndexOf(ha), 0);
    EXPECT_EQ(pool.IndexOf(hb), -1);  // a component holding it would store "no image"
    EXPECT_EQ(pool.IndexOf(hc), 1);
    const StoredPool stored = Parse(SavedBytes(pool));
    EXPECT_EQ(stored.count, 2);
    EXPECT_EQ(stored.entries.size(), 2u);
    pool.EndSave();

    EXPECT_EQ(pool.GetCount(), 3);
    EXPECT_EQ(pool.IndexOf(ha), 0);
    EXPECT_EQ(pool.IndexOf(hb), 1);
    EXPECT_EQ(pool.IndexOf(hc), 2);
    EXPECT_EQ(hb->GetRefCount(), 0);

    pool.EndSave();  // without a save under way: nothing changes
    EXPECT_EQ(pool.GetCount(), 3);

    // An image added while the save is under way stays, after the old entries.
    pool.BeginSave();
    auto d = Filled(2, 2, 0xFF0000DD);
    CSharedBitmap* hd = pool.AddImage(d);
    // a and c hold 0 and 1 during the save, so d gets 2. Once b is back at index 1, d moves to 3.
    EXPECT_EQ(pool.IndexOf(hd), 2);
    pool.EndSave();
    EXPECT_EQ(pool.GetCount(), 4);
    EXPECT_EQ(pool.IndexOf(hb), 1);
    EXPECT_EQ(pool.IndexOf(hd), 3);
}

TEST(CBitmapPool, SaveWithoutBeginSaveWritesZeroForAnEntryWithoutReferences) {
    ScopedRunMode mode(0);
    CBitmapPool pool;
    auto a = Filled(2, 2, 0xFF0000AA);
    auto b = Filled(2, 2, 0xFF0000BB);
    auto c = Filled(2, 2, 0xFF0000CC);
    pool.AddImage(a);
    // AddImage gives one reference and Release takes it back. Run mode 0 keeps the entry, now with
    // a count of 0.
    pool.Release(pool.AddImage(b));
    pool.AddImage(c);

    const std::vector<BYTE> bytes = SavedBytes(pool);
    std::int32_t fields[3];
    // Copies the count and the first length in one go, 8 bytes into the first two fields.
    std::memcpy(fields, bytes.data(), 8);
    EXPECT_EQ(fields[0], 3);
    const std::int32_t firstLength = fields[1];
    ASSERT_GT(firstLength, 8);
    // With L bytes in the first entry, the second length is at 8 + L. That entry has no data, so
    // the third length follows at 12 + L and its data at 16 + L.
    std::memcpy(&fields[2], bytes.data() + 8 + firstLength, 4);
    EXPECT_EQ(fields[2], 0);
    std::int32_t thirdLength = 0;
    std::memcpy(&thirdLength, bytes.data() + 12 + firstLength, 4);
    EXPECT_GT(thirdLength, 8);
    EXPECT_EQ(bytes.size(), std::size_t(16 + firstLength + thirdLength));
}

TEST(CBitmapPool, LoadReadsTheSavedEntriesBackWithoutReferences) {
    CBitmapPool saved;
    auto a = Picture(3, 1, {0xFFFF0000, 0x00000000, 0xFF0000FF});
    auto b = Filled(5, 4, 0xFF808080);
    CSharedBitmap* ha = saved.AddImage(a);
    CSharedBitmap* hb = saved.AddImage(b);
    const std::vector<BYTE> bytes = SavedBytes(saved);

    CBitmapPool loaded;
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { loaded.Load(ar); }), 0u);
    // Loading gives the entries no references; they come when components ask for their images
    // through GetAt.
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetImageAt(0)->GetPixelFormat(), PixelFormat32bppPARGB);
    EXPECT_EQ(loaded.IndexOfImage(ha->GetImage()), 0);
    EXPECT_EQ(loaded.IndexOfImage(hb->GetImage()), 1);

    // Stands for a component taking its image. It makes the count 1, which lets this entry survive
    // the purge below while entry 0 goes.
    CSharedBitmap* taken = loaded.GetAt(1);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetRefCount(), 1);
    EXPECT_EQ(taken->GetWidth(), 5);
    EXPECT_TRUE(taken->GetPath().IsEmpty());
    EXPECT_TRUE(taken->IsSameImage(*hb));

    // What the loader does once the schematic is read: entries no component took go.
    loaded.PurgeUnreferenced(true);
    EXPECT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.IndexOf(taken), 0);
}

TEST(CBitmapPool, EntriesOfLengthZeroOrUndecodableKeepTheirIndexWithoutImage) {
    auto a = Filled(2, 2, 0xFF0000AA);
    auto c = Filled(3, 3, 0xFF00CC00);
    const std::vector<BYTE> pngA = Encode(*a, u"image/png"), pngC = Encode(*c, u"image/png");
    const std::vector<BYTE> junk = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Four entries: a picture, one of length 0, nine bytes that are no image, and another picture.
    ArchiveBytes data;
    data.I32(4);
    data.I32(std::int32_t(pngA.size())).Raw(pngA.data(), pngA.size());
    data.I32(0);
    data.I32(std::int32_t(junk.size())).Raw(junk.data(), junk.size());
    data.I32(std::int32_t(pngC.size())).Raw(pngC.data(), pngC.size());

    CBitmapPool pool;
    // Bytes that cannot be decoded do not stop the load, as their length still tells where the
    // next entry starts. Dropping the entry instead would shift the last picture from 3 to 2, and
    // components would get the wrong one.
    LoadInto(pool, data.Get());
    ASSERT_EQ(pool.GetCount(), 4);
    EXPECT_NE(pool.GetImageAt(0), nullptr);
    EXPECT_EQ(pool.GetImageAt(1), nullptr);
    EXPECT_EQ(pool.GetImageAt(2), nullptr);
    EXPECT_EQ(pool.GetAt(1), nullptr);  // a component stored there gets no image
    EXPECT_EQ(pool.GetAt(2), nullptr);
    ASSERT_NE(pool.GetImageAt(3), nullptr);
    EXPECT_EQ(pool.GetImageAt(3)->GetWidth(), 3u);  // still where it was written

    // An export never writes such entries: components holding one store "no image".
    pool.GetAt(0);
    pool.GetAt(3);
    pool.BeginSave();
    EXPECT_EQ(Parse(SavedBytes(pool)).count, 2);
    pool.EndSave();
}

TEST(CBitmapPool, MalformedPoolDataRaisesTheArchiveErrorAndLeavesThePoolUnchanged) {
    auto a = Filled(2, 2, 0xFF0000AA);
    const std::vector<BYTE> png = Encode(*a, u"image/png");
    struct Case {
        const char* what;
        ArchiveBytes data;
    };
    std::vector<Case> cases;
    cases.push_back({"negative count", ArchiveBytes().I32(-1)});
    cases.push_back({"negative length", ArchiveBytes().I32(1).I32(-5)});
    // The announced length is 1 GiB with a small PNG behind it, so a correct load compares the
    // length with the data at hand.
    cases.push_back({"length beyond the data", ArchiveBytes().I32(1).I32(1 << 30).Raw(png.data(), png.size())});
    // The first entry is complete and can be decoded, yet it must not stay in the pool when the
    // second turns out to be missing.
    cases.push_back({"fewer entries than counted",
                     ArchiveBytes().I32(3).I32(std::int32_t(png.size())).Raw(png.data(), png.size())});
    // Two bytes, less than the 4 a count needs.
    cases.push_back({"no count", ArchiveBytes().U8(1).U8(0)});
    for (const Case& k : cases) {
        CBitmapPool pool;
        // Already in the pool before the load. A count of 1 afterwards shows that it was not
        // removed and that nothing from the broken data was added.
        auto kept = Filled(1, 1, 0xFF123456);
        pool.AddImage(kept);
        EXPECT_THROW(LoadInto(pool, k.data.Get()), CArchiveException) << k.what;
        EXPECT_EQ(pool.GetCount(), 1) << k.what;
    }
}

TEST(CBitmapPool, AHugeSizeInAStoredImageIsRefusedBeforeAllocating) {
    // A PNG whose header claims 100000 × 100000 pixels, with a correct CRC and no image data.
    std::vector<BYTE> png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                             0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0, 8, 6, 0, 0, 0};
    // CRC-32 as PNG uses it, over the chunk type and its data. It starts at offset 12, after the 8
    // signature bytes and the 4 length bytes. With a correct checksum, a refusal cannot be blamed
    // on a damaged header.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < png.size(); ++i) {
        crc ^= png[i];
        // 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // applied only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc = ~crc;
    // PNG stores its numbers with the highest byte first.
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(BYTE(crc >> shift));
    const BYTE end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    png.insert(png.end(), std::begin(end), std::end(end));

    CBitmapPool pool;
    // 100000 × 100000 pixels at 4 bytes each would be 40 GB. The load itself succeeds, and the
    // entry keeps its place without an image.
    LoadInto(pool, ArchiveBytes().I32(1).I32(std::int32_t(png.size())).Raw(png.data(), png.size()).Get());
    ASSERT_EQ(pool.GetCount(), 1);
    EXPECT_EQ(pool.GetImageAt(0), nullptr);

    TempFolder folder;
    EXPECT_EQ(pool.AddFromFile(WriteFile(folder, "huge.png", png).c_str()), nullptr);
}

// A stored BMP that is only its header would decode to an image of the size it declares, pixels
// that were never stored; it is refused like any image that cannot be decoded.
TEST(CBitmapPool, AStoredBmpWithoutItsPixelDataGivesNoImage) {
    // The header declares 8192 rows of 24576 bytes, about 201 MB, and none of them follow.
    const std::vector<BYTE> headerOnly = Bmp24(8192, 8192, 0);
    CBitmapPool pool;
    LoadInto(pool, ArchiveBytes().I32(1).I32(std::int32_t(headerOnly.size())).Raw(headerOnly.data(), headerOnly.size()).Get());
    ASSERT_EQ(pool.GetCount(), 1);
    EXPECT_EQ(pool.GetImageAt(0), nullptr);
}

// What the pool holds it can write again: an image too wide to be written as PNG is refused when
// it is read, so no picture that was read is lost as an empty entry when the pool is saved.
TEST(CBitmapPool, EveryImageItReadsItCanWriteAgain) {
    struct Case {
        std::int32_t width;
        bool held;
    };
    // The limit lies between these two widths: 32767 is held and 32768 refused.
    for (const Case& k : {Case{32767, true}, Case{32768, false}}) {
        // A BMP row is padded to a multiple of 4 bytes: 32767 * 3 = 98301 becomes 98304. The
        // height of 1 keeps the file small.
        const std::vector<BYTE> bmp = Bmp24(k.width, 1, std::size_t(k.width * 3 + 3) / 4 * 4);
        CBitmapPool pool;
        LoadInto(pool, ArchiveBytes().I32(1).I32(std::int32_t(bmp.size())).Raw(bmp.data(), bmp.size()).Get());
        ASSERT_EQ(pool.GetCount(), 1) << k.width;
        ASSERT_EQ(pool.GetImageAt(0) != nullptr, k.held) << k.width;
        if (!k.held) continue;
        // Takes the reference that makes Save write the picture. Without it, the loaded entry
        // would be written with length 0.
        ASSERT_NE(pool.GetAt(0), nullptr);
        const StoredPool saved = Parse(SavedBytes(pool));
        ASSERT_EQ(saved.entries.size(), 1u);
        ASSERT_FALSE(saved.entries[0].empty());
        CBitmapPool again;
        LoadInto(again, SavedBytes(pool));
        ASSERT_NE(again.GetImageAt(0), nullptr);
        EXPECT_EQ(again.GetImageAt(0)->GetWidth(), UINT(k.width));
    }
}

TEST(CBitmapPool, TheWrongArchiveDirectionRaisesTheArchiveError) {
    CBitmapPool pool;
    auto a = Filled(2, 2, 0xFF0000AA);
    pool.AddImage(a);
    // Four zero bytes are a valid pool without entries, so an error here cannot come from data
    // that is too short.
    std::vector<BYTE> someBytes = {0, 0, 0, 0};
    try {
        LoadFromBytes(someBytes, [&](CArchive& ar) { pool.Save(ar); });
        // Reached only if nothing was thrown; without it, a silent success would pass the test.
        ADD_FAILURE() << "Save on a loading archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
    try {
        StoreToBytes([&](CArchive& ar) { pool.Load(ar); });
        ADD_FAILURE() << "Load on a storing archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    // Neither refused call may have touched the pool: the one entry is still there.
    EXPECT_EQ(pool.GetCount(), 1);
}
