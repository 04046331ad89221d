// The bitmap components beside the bitmap file: arrays, entries, stored copies, drawing into and
// over bitmaps, resizing, saving, sizes and pixels.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <fstream>

#include "components/frontpanel/BitmapValues.h"
#include "components/frontpanel/CInstBitmapCreate.h"
#include "components/frontpanel/CInstBitmapList.h"
#include "core/GdiplusHelpers.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/BitmapRig.h"
#include "support/CapturingMessageSink.h"
#include "support/TempFolder.h"
#include "support/ViewRig.h"

using namespace qm::test;

namespace {

// BitmapRig builds the component under test from one of these type ids. ListOf works only with the
// two array ids, since its cast relies on their common base.
constexpr std::int16_t kArray = 269, kArray2 = 280, kGetAt = 270, kStore = 281, kCreate = 282, kDrawOver = 278,
                       kResize = 275, kSave = 274, kSize = 226, kGetPixel = 375, kSetPixel = 376;

// Lets a test look at single bytes of the record at known offsets, or feed the whole record to a
// second component's LoadData.
std::vector<BYTE> Saved(CInst& component) {
    return StoreToBytes([&](CArchive& ar) { component.SaveData(ar); });
}

// The cast is unchecked, so the rig must have been made with kArray or kArray2. The reference is
// to the component's own vector, so a caller that keeps it sees what later triggers change.
const std::vector<Gdiplus::Bitmap*>& ListOf(BitmapRig& rig) {
    return static_cast<CInstBitmapList*>(rig.component)->GetList();
}

// Gives the pixel packed as 0xAARRGGBB. The status of GetPixel is dropped, so callers must pass
// coordinates inside the bitmap.
Gdiplus::ARGB PixelOf(const Gdiplus::Bitmap& bitmap, int x, int y) {
    Gdiplus::Color pixel;
    bitmap.GetPixel(x, y, &pixel);
    return pixel.GetValue();
}

// A file that cannot be opened gives an empty vector and no error. Callers therefore check the
// size first or use at(), which throws on an empty vector.
std::vector<BYTE> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// --- Save formats and the image record

TEST(BitmapSaveFormats, EachFormatTextWritesItsFileKindAndNoneWritesNothing) {
    auto picture = FilledPicture(2, 2, 0xFF336699);
    struct Case {
        const char* format;
        std::vector<BYTE> magic;  // empty: no image stored
    };
    // The format text is matched exactly, in lower case. "PNG", "JPEG", "gif" and the empty text
    // all end in a PNG, and only "none" stores no image.
    const Case cases[] = {
        {"png", {0x89, 'P', 'N', 'G'}},  {"bmp", {'B', 'M'}},           {"jpeg", {0xFF, 0xD8}},
        {"tiff", {'I', 'I', 42, 0}},     {"gif", {0x89, 'P', 'N', 'G'}}, {"PNG", {0x89, 'P', 'N', 'G'}},
        {"JPEG", {0x89, 'P', 'N', 'G'}}, {"", {0x89, 'P', 'N', 'G'}},    {"none", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The record is a flag byte, a length of four bytes, then the encoded image from offset 5
        // on. The checks below rest on these offsets.
        const std::vector<BYTE> bytes =
            StoreToBytes([&](CArchive& ar) { WriteImageRecord(ar, picture.get(), EncoderForSaveFormat(c.format)); });
        // With "none" the record is the flag 0 alone, without a length after it.
        if (c.magic.empty()) {
            EXPECT_EQ(bytes, std::vector<BYTE>{0});
            continue;
        }
        // Must be an ASSERT: the lines below index the header and the first image bytes and would
        // read past the end of a shorter record.
        ASSERT_GT(bytes.size(), 5 + c.magic.size());
        EXPECT_EQ(bytes[0], 1);
        std::int32_t length = 0;
        // Copied byte by byte because the length starts at offset 1, where an int32 need not be
        // aligned.
        std::memcpy(&length, &bytes[1], 4);
        EXPECT_EQ(std::size_t(length), bytes.size() - 5);
        if (c.magic[0] == 'I')  // TIFF may be written either way round
            EXPECT_TRUE(bytes[5] == 'I' || bytes[5] == 'M');
        else
            EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin() + 5));
        // Reading the record back shows that the stored length and data also satisfy the reader,
        // not only the signature check.
        std::unique_ptr<Gdiplus::Bitmap> back;
        LoadFromBytes(bytes, [&](CArchive& ar) { back = ReadImageRecord(ar); });
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetWidth(), 2u);
    }
}

TEST(BitmapImageRecord, FlagZeroLengthZeroAndUndecodableBytesGiveNoImage) {
    // Three ways to hold no image: flag 0, flag 1 with length 0, and flag 1 with three bytes that
    // no decoder takes. None of them is an error to the reader.
    for (const std::vector<BYTE>& bytes : {ArchiveBytes().U8(0).Get(), ArchiveBytes().U8(1).I32(0).Get(),
                                           ArchiveBytes().U8(1).I32(3).Bytes({1, 2, 3}).Get()}) {
        // Starts with a picture, so that the null expected below can only come from the read.
        std::unique_ptr<Gdiplus::Bitmap> image = FilledPicture(1, 1, 0);
        EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { image = ReadImageRecord(ar); }), 0u);
        EXPECT_EQ(image, nullptr);
    }
    // A length that the data cannot back is an error, unlike the zero length above: 0x7FFFFFF0
    // bytes are announced and none follow. A negative length must fail in the same way.
    const std::vector<BYTE> huge = ArchiveBytes().U8(1).I32(0x7FFFFFF0).Get();
    EXPECT_THROW(LoadFromBytes(huge, [&](CArchive& ar) { ReadImageRecord(ar); }), CArchiveException);
    const std::vector<BYTE> negative = ArchiveBytes().U8(1).I32(-5).Get();
    EXPECT_THROW(LoadFromBytes(negative, [&](CArchive& ar) { ReadImageRecord(ar); }), CArchiveException);
}

// --- Arrays

TEST(BitmapArray2, SettingIndexFiveGivesSixEntriesAndAReloadKeepsOnlyTheImage) {
    // The index into the source's bitmaps, ints, floats and strings is the number of the
    // component's input. Here input 0 is the picture, 1 the index, 2 the trigger that sets, 3 the
    // save format and 4 the trigger that clears.
    BitmapRig rig(kArray2);
    auto picture = FilledPicture(2, 3, 0xFF00FF00);
    rig.source->bitmaps[0] = picture.get();
    // The list is still empty, so index 5 makes it grow to 5 + 1 = 6 entries, with null in entries
    // 0 to 4.
    rig.source->ints[1] = 5;
    rig.source->strings[3] = "png";
    rig.Trigger(2);
    const auto& list = ListOf(rig);
    ASSERT_EQ(list.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[std::size_t(i)], nullptr);
    ASSERT_NE(list[5], nullptr);
    EXPECT_NE(list[5], picture.get());  // a copy of its own
    EXPECT_EQ(list[5]->GetPixelFormat(), Gdiplus::PixelFormat32bppPARGB);
    EXPECT_EQ(rig.SendsOn(0), 1);
    EXPECT_EQ(rig.SendsOn(1), 1);
    // The two outputs send with different ids here, whereas BitmapGetAt sends both with one id.
    EXPECT_NE(rig.sink->triggers[0].id, rig.sink->triggers[1].id);
    // The pull answers with the component's own list and not a copy, so a downstream component
    // sees later changes through the same pointer.
    EXPECT_EQ(rig.component->R2L_GetBitmapArray(0, 0), &list);

    const std::vector<BYTE> bytes = Saved(*rig.component);
    BitmapRig reloaded(kArray2);
    EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { reloaded.component->LoadData(ar, 160); }), 0u);
    // The five empty entries do not come back, so the picture moves from index 5 to index 0.
    // Indices do not survive a save when there are gaps.
    ASSERT_EQ(ListOf(reloaded).size(), 1u);
    // (1, 2) is the last pixel of the 2 x 3 picture.
    EXPECT_EQ(PixelOf(*ListOf(reloaded)[0], 1, 2), 0xFF00FF00u);

    // Clearing empties the list without telling the outputs, so the count of sends must stay as it
    // is here.
    const std::size_t sends = rig.sink->triggers.size();
    rig.Trigger(4);
    EXPECT_TRUE(ListOf(rig).empty());
    EXPECT_EQ(rig.sink->triggers.size(), sends);
}

TEST(BitmapArray2, AnIndexAbove65535OrBelowZeroLeavesTheListAndSaysSo) {
    // The first value past the upper bound, the largest int, the first below zero and the smallest
    // int. The last would turn positive if it were negated or wrapped.
    for (std::int32_t index : {65536, 0x7FFFFFFF, -1, std::int32_t(0x80000000)}) {
        SCOPED_TRACE(index);
        BitmapRig rig(kArray2);
        // Made anew for each index, so that the message of an earlier round cannot satisfy the
        // search below.
        CapturingMessageSink sink;
        auto picture = FilledPicture(1, 1, 0xFFFFFFFF);
        rig.source->bitmaps[0] = picture.get();
        // A valid set first gives the list two entries. A refused index must leave exactly these,
        // neither growing nor emptying the list.
        rig.source->ints[1] = 1;
        rig.Trigger(2);
        rig.source->ints[1] = index;
        rig.Trigger(2);
        EXPECT_EQ(ListOf(rig).size(), 2u);
        EXPECT_NE(sink.DebugText().find("CInstBitmapArray2::SetAt> index"), std::string::npos);
    }
    // 65535 is the largest index taken, which gives 65536 entries. This rig has no picture set,
    // and the list grows all the same.
    BitmapRig rig(kArray2);
    rig.source->ints[1] = 65535;
    rig.Trigger(2);
    EXPECT_EQ(ListOf(rig).size(), 65536u);
}

TEST(BitmapArray, ReadsTheFileIntoTheEntryAndSendsEvenWhenItIsMissing) {
    TempFolder folder;
    auto picture = FilledPicture(4, 1, 0xFF0000FF);
    const std::string path = folder.Path() + "/p.bmp";
    CLSID bmp{};
    ASSERT_GE(GetEncoderClsid(u"image/bmp", &bmp), 0);
    // The path is widened one char at a time, which is right only for ASCII paths.
    ASSERT_EQ(picture->Save(std::u16string(path.begin(), path.end()).c_str(), &bmp), Gdiplus::Ok);

    BitmapRig rig(kArray);
    rig.source->strings[0] = (folder.Path() + "/missing.png").c_str();
    rig.source->ints[1] = 1;
    rig.Trigger(2);
    // A file that cannot be read leaves the list as it was: index 1 does not even make it grow.
    // Both outputs send nonetheless.
    EXPECT_TRUE(ListOf(rig).empty());
    EXPECT_EQ(rig.SendsOn(0), 1);
    EXPECT_EQ(rig.SendsOn(1), 1);

    rig.source->strings[0] = path.c_str();
    rig.Trigger(2);
    // The same index now takes effect, and entry 0 is filled up with null.
    ASSERT_EQ(ListOf(rig).size(), 2u);
    EXPECT_EQ(ListOf(rig)[0], nullptr);
    ASSERT_NE(ListOf(rig)[1], nullptr);
    EXPECT_EQ(ListOf(rig)[1]->GetWidth(), 4u);
    EXPECT_EQ(PixelOf(*ListOf(rig)[1], 3, 0), 0xFF0000FFu);
    // The entry does not hold the file: it can go.
    EXPECT_EQ(std::remove(path.c_str()), 0);
}

TEST(BitmapArray, AStoredListIsReadWholeOrRefused) {
    auto picture = FilledPicture(1, 1, 0xFFFF0000);
    // A complete image record that decodes, to be placed behind the two that give no image.
    const std::vector<BYTE> one =
        StoreToBytes([&](CArchive& ar) { WriteImageRecord(ar, picture.get(), EncoderForSaveFormat("png")); });
    // None, an undecodable image, then one that decodes: the later entry survives.
    ArchiveBytes good;
    // The list record is a count followed by that many image records. The bad image announces two
    // bytes and has two, so the reader still finds the start of the third record.
    good.I32(3).U8(0).U8(1).I32(2).Bytes({9, 9}).Raw(one.data(), one.size());
    BitmapRig rig(kArray);
    EXPECT_EQ(LoadFromBytes(good.Get(), [&](CArchive& ar) { rig.component->LoadData(ar, 160); }), 0u);
    ASSERT_EQ(ListOf(rig).size(), 1u);
    EXPECT_EQ(PixelOf(*ListOf(rig)[0], 0, 0), 0xFFFF0000u);

    // Counts that the data does not bear out: far more entries than bytes, a negative count, and
    // two entries announced with only one present.
    for (const std::vector<BYTE>& bad : {ArchiveBytes().I32(0x7FFFFFFF).U8(0).Get(), ArchiveBytes().I32(-1).Get(),
                                         ArchiveBytes().I32(2).U8(0).Get()}) {
        EXPECT_THROW(LoadFromBytes(bad, [&](CArchive& ar) { rig.component->LoadData(ar, 160); }), CArchiveException);
        EXPECT_EQ(ListOf(rig).size(), 1u);  // nothing of a refused record is kept
    }
}

// --- Entries and stored copies

TEST(BitmapGetAt, CopiesAnEntryInsideTheListAndIgnoresOtherIndices) {
    BitmapRig rig(kGetAt);
    auto picture = FilledPicture(3, 2, 0xFF112233);
    // Index 0 lies inside the list but is empty, so the indices tried below cover a negative one,
    // an empty entry and one past the end.
    std::vector<Gdiplus::Bitmap*> list = {nullptr, picture.get()};
    rig.source->bitmapArrays[0] = &list;
    for (std::int32_t index : {-1, 0, 2}) {
        rig.source->ints[1] = index;
        rig.Trigger(2);
    }
    // A refused index gives no bitmap and no send, unlike BitmapArray, which sends even when its
    // file is missing.
    EXPECT_EQ(rig.BitmapOut(), nullptr);
    EXPECT_TRUE(rig.sink->triggers.empty());
    rig.source->ints[1] = 1;
    rig.Trigger(2);
    ASSERT_NE(rig.BitmapOut(), nullptr);
    EXPECT_NE(rig.BitmapOut(), picture.get());
    // Outputs 1 and 2 answer the width and height of the copy, 3 and 2.
    EXPECT_EQ(rig.component->R2L_GetInt(0, 1), 3);
    EXPECT_EQ(rig.component->R2L_GetInt(0, 2), 2);
    EXPECT_EQ(rig.SendsOn(0), 1);
    EXPECT_EQ(rig.SendsOn(1), 1);
    // On a trigger both outputs carry one id, so a component fed by both can tell that they belong
    // to the same pass.
    EXPECT_EQ(rig.sink->triggers[0].id, rig.sink->triggers[1].id);

    // At the end of a load it takes the entry again and sends each output with an id of its own.
    rig.sink->triggers.clear();
    rig.component->OnLoaded();
    ASSERT_EQ(rig.sink->triggers.size(), 2u);
    EXPECT_NE(rig.sink->triggers[0].id, rig.sink->triggers[1].id);
}

TEST(BitmapSH, StoresItsCopyInTheSaveFormatAndReadsItBack) {
    BitmapRig rig(kStore);
    auto picture = FilledPicture(2, 2, 0xFFABCDEF);
    rig.source->bitmaps[0] = picture.get();
    rig.source->strings[2] = "bmp";
    rig.Trigger(1);
    ASSERT_NE(rig.BitmapOut(), nullptr);
    EXPECT_EQ(rig.sink->triggers.size(), 2u);
    const std::vector<BYTE> bytes = Saved(*rig.component);
    // Five header bytes and the two of the BMP signature, so that reading bytes[5] stays in range.
    ASSERT_GT(bytes.size(), 7u);
    EXPECT_EQ(bytes[5], 'B');
    // This rig gets no picture, so its bitmap can only come from the record.
    BitmapRig back(kStore);
    LoadFromBytes(bytes, [&](CArchive& ar) { back.component->LoadData(ar, 160); });
    ASSERT_NE(back.BitmapOut(), nullptr);
    EXPECT_EQ(PixelOf(*back.BitmapOut(), 1, 1), 0xFFABCDEFu);
    // The format is asked for when saving and not kept from the trigger: changing the text alone,
    // with the copy still held, turns the record into the single byte 0.
    rig.source->strings[2] = "none";
    EXPECT_EQ(Saved(*rig.component), std::vector<BYTE>{0});
}

// --- Drawing into bitmaps

TEST(BitmapCreate, MakesTheBitmapAndDrawsItsViewChainAtTheScale) {
    BitmapRig rig(kCreate);
    auto* recorder = new ViewRecorder(&rig.synth, rig.synth.GetRootModule());
    // The root module owns the recorder from here on. The raw pointer stays usable because the
    // module lives as long as the rig.
    rig.synth.GetRootModule()->GetContents().AddComponent(std::unique_ptr<CInst>(recorder));
    // Output 1 is the view output: what hangs on it is drawn into the bitmap.
    ConnectComponents(*rig.synth.GetRootModule(), rig.Output(1), recorder->In(0));
    rig.source->ints[0] = 16;
    rig.source->ints[1] = 8;
    rig.source->floats[2] = 4.0f;
    // The view area is the bitmap's size in grid units, so 16 / 4 = 4 wide and 8 / 4 = 2 high. It
    // can be asked for before a bitmap exists.
    const Gdiplus::RectF* area = rig.component->R2L_GetViewArea(rig.component->NextTriggerId(), 1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Width, 4.0f);
    EXPECT_EQ(area->Height, 2.0f);
    rig.Trigger(3);
    ASSERT_NE(rig.BitmapOut(), nullptr);
    EXPECT_EQ(rig.BitmapOut()->GetWidth(), 16u);
    EXPECT_EQ(rig.BitmapOut()->GetHeight(), 8u);
    // The top byte is alpha: the new bitmap is fully transparent where the view chain has drawn
    // nothing.
    EXPECT_EQ(PixelOf(*rig.BitmapOut(), 0, 0) >> 24, 0u);
    ASSERT_EQ(recorder->draws.size(), 1u);
    EXPECT_EQ(recorder->draws[0].zoom, 4.0f);
    EXPECT_EQ(recorder->draws[0].dx, 0.0f);
    EXPECT_EQ(recorder->draws[0].clip, nullptr);
    EXPECT_EQ(rig.SendsOn(0), 1);
    EXPECT_EQ(rig.SendsOn(2), 1);

    // Input 4 draws the view chain again without asking for a new bitmap, so the recorder sees a
    // second draw.
    rig.Trigger(4);
    EXPECT_EQ(recorder->draws.size(), 2u);

    // Scale 0: no view area, yet the bitmap is made and drawn at step 0.
    rig.source->floats[2] = 0.0f;
    // Dividing the size by a scale of 0 would give no finite area, so the answer is null.
    EXPECT_EQ(rig.component->R2L_GetViewArea(rig.component->NextTriggerId(), 1), nullptr);
    rig.Trigger(3);
    ASSERT_NE(rig.BitmapOut(), nullptr);
    EXPECT_EQ(rig.BitmapOut()->GetWidth(), 16u);
    EXPECT_EQ(recorder->draws.back().zoom, 0.0f);
}

TEST(BitmapCreate, SizesTheDrawingLayerCannotMakeGiveNoBitmap) {
    BitmapRig rig(kCreate);
    rig.source->floats[2] = 1.0f;
    // Each side is tried above 32767, then a zero and a negative width. In the last pair both
    // sides are allowed, but together they make 400 million pixels.
    for (auto [width, height] : {std::pair{32768, 1}, std::pair{1, 40000}, std::pair{0, 5}, std::pair{-3, 5},
                                 std::pair{20000, 20000}}) {
        rig.source->ints[0] = width;
        rig.source->ints[1] = height;
        rig.Trigger(3);
        EXPECT_EQ(rig.BitmapOut(), nullptr) << width << " x " << height;
    }
    // Counted after the failed attempts, so the check does not depend on whether those sent
    // something.
    const std::size_t sends = rig.sink->triggers.size();
    rig.Trigger(4);  // a redraw needs a bitmap
    EXPECT_EQ(rig.sink->triggers.size(), sends);
}

TEST(BitmapDrawToBitmap, AnUnlinkedScaleDrawsAtEightPixelsAGridUnit) {
    // The list names the linked inputs: only input 0, the bitmap, has a source.
    BitmapRig rig(kDrawOver, {0});
    auto* recorder = new ViewRecorder(&rig.synth, rig.synth.GetRootModule());
    rig.synth.GetRootModule()->GetContents().AddComponent(std::unique_ptr<CInst>(recorder));
    ConnectComponents(*rig.synth.GetRootModule(), rig.Output(1), recorder->In(0));
    rig.source->floats[1] = 3.0f;  // not linked, so never asked
    rig.Trigger(2);
    EXPECT_TRUE(recorder->draws.empty());  // no bitmap yet
    auto picture = FilledPicture(2, 2, 0xFF00FF00);
    rig.source->bitmaps[0] = picture.get();
    // The id is taken by hand instead of through rig.Trigger, so that it can be compared with the
    // id of the bitmap pull.
    const TriggerId id = rig.component->NextTriggerId();
    rig.component->L2R_TriggerId(id, 2);
    ASSERT_EQ(recorder->draws.size(), 1u);
    EXPECT_EQ(recorder->draws[0].zoom, 8.0f);
    EXPECT_EQ(rig.source->bitmapPullIds.back(), id);
    ASSERT_NE(rig.BitmapOut(), nullptr);
    // The drawing goes into a copy, so the upstream picture stays untouched.
    EXPECT_NE(rig.BitmapOut(), picture.get());
    ASSERT_EQ(rig.sink->triggers.size(), 2u);
    // Both outputs send with the id that the view chain was drawn with.
    EXPECT_EQ(rig.sink->triggers[0].id, recorder->draws[0].id);
    EXPECT_EQ(rig.sink->triggers[1].id, recorder->draws[0].id);
}

TEST(BitmapResize, ScalesBySizeTimesFactorTruncated) {
    BitmapRig rig(kResize);
    auto picture = FilledPicture(3, 3, 0xFFFF0000);
    rig.source->bitmaps[0] = picture.get();
    // 3 x 0.5 = 1.5, which is cut to 1 and not rounded to 2.
    rig.source->floats[1] = 0.5f;
    rig.Trigger(2);
    ASSERT_NE(rig.BitmapOut(), nullptr);
    EXPECT_EQ(rig.BitmapOut()->GetWidth(), 1u);
    EXPECT_EQ(rig.BitmapOut()->GetHeight(), 1u);
    EXPECT_EQ(PixelOf(*rig.BitmapOut(), 0, 0), 0xFFFF0000u);
    EXPECT_EQ(rig.sink->triggers.size(), 2u);
    EXPECT_EQ(rig.sink->triggers[0].id, rig.sink->triggers[1].id);

    // 0 gives an empty size and 20000 one of 60000 pixels a side. Infinity and NaN have no integer
    // value, and casting them is undefined in C++, so they must be refused before the cast. Each
    // factor also drops the bitmap that was made before.
    for (float factor : {0.0f, 20000.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        rig.source->floats[1] = factor;
        rig.Trigger(2);
        EXPECT_EQ(rig.BitmapOut(), nullptr) << factor;
    }
}

// --- Saving, sizes and pixels

TEST(BitmapSave, MakesTheMissingFoldersWithEitherSeparator) {
    TempFolder folder;
    BitmapRig rig(kSave);
    auto picture = FilledPicture(2, 1, 0xFF808080);
    rig.source->bitmaps[0] = picture.get();
    rig.source->strings[3] = "png";
    // Neither "one" nor "two" exists yet, and the separators are mixed on purpose: both kinds must
    // split the path into folders.
    rig.source->strings[1] = (folder.Path() + "\\one/two\\picture.png").c_str();
    rig.Trigger(2);
    EXPECT_EQ(rig.SendsOn(0), 1);
    const std::vector<BYTE> written = FileBytes(folder.Path() + "/one/two/picture.png");
    ASSERT_GE(written.size(), 8u);
    EXPECT_EQ(written[1], 'P');

    rig.source->strings[3] = "jpeg";
    rig.source->strings[1] = (folder.Path() + "/flat.jpg").c_str();
    rig.Trigger(2);
    // at() throws if the file is missing or empty. 0xFF is the first byte of a JPEG.
    EXPECT_EQ(FileBytes(folder.Path() + "/flat.jpg").at(0), 0xFF);
}

TEST(BitmapSave, APathNamingAFolderOrAnUnwritablePlaceFailsQuietlyAndLeavesNoFile) {
    TempFolder folder;
    ::mkdir((folder.Path() + "/taken").c_str(), 0755);
    ::mkdir((folder.Path() + "/locked").c_str(), 0555);
    BitmapRig rig(kSave);
    auto picture = FilledPicture(2, 1, 0xFF808080);
    rig.source->bitmaps[0] = picture.get();
    rig.source->strings[3] = "png";
    // The first path is an existing folder and the second lies in a folder without write
    // permission.
    for (const std::string& path : {folder.Path() + "/taken", folder.Path() + "/locked/p.png"}) {
        CapturingMessageSink sink;
        rig.source->strings[1] = path.c_str();
        rig.Trigger(2);
        EXPECT_TRUE(sink.MessageBoxes().empty());
    }
    // The output sends after a failed save too, once for each path.
    EXPECT_EQ(rig.SendsOn(0), 2);
    struct stat info {};
    ASSERT_EQ(::stat((folder.Path() + "/taken").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Permission bits do not stop root, so for root the file may exist and the check is left out.
    if (::access((folder.Path() + "/locked").c_str(), W_OK) != 0) {  // root writes anywhere
        EXPECT_NE(::stat((folder.Path() + "/locked/p.png").c_str(), &info), 0);
    }
    // Nothing half-written was left beside the targets.
    auto names = [](const std::string& at) {
        // Names that start with a dot are left out, which drops "." and "..". The rest is sorted
        // because readdir promises no order.
        std::vector<std::string> found;
        if (DIR* dir = ::opendir(at.c_str())) {
            while (dirent* entry = ::readdir(dir))
                if (entry->d_name[0] != '.') found.push_back(entry->d_name);
            ::closedir(dir);
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(names(folder.Path()), (std::vector<std::string>{"locked", "taken"}));
    EXPECT_TRUE(names(folder.Path() + "/taken").empty());
    ::chmod((folder.Path() + "/locked").c_str(), 0755);
    // Exists only where the locked folder could be written after all, as for root. Elsewhere the
    // call fails and nothing depends on it.
    std::remove((folder.Path() + "/locked/p.png").c_str());
}

TEST(BitmapSizeAndPixels, SizeGetAndSetReadAndWriteTheUpstreamBitmap) {
    // The colours are given row by row: (1, 0) holds 2, (0, 1) holds 3 and (1, 1) holds 4.
    auto picture = PictureOf(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});

    BitmapRig size(kSize);
    // Without a bitmap upstream the size is 0 and not an error.
    EXPECT_EQ(size.component->R2L_GetInt(0, 0), 0);
    size.source->bitmaps[0] = picture.get();
    EXPECT_EQ(size.component->R2L_GetInt(0, 0), 2);
    EXPECT_EQ(size.component->R2L_GetInt(0, 1), 2);
    size.Trigger(0);
    EXPECT_EQ(size.sink->triggers.size(), 2u);

    BitmapRig get(kGetPixel);
    get.source->bitmaps[0] = picture.get();
    struct Case {
        std::int32_t x, y;
        Gdiplus::ARGB colour;
    };
    // Reading outside the bitmap gives opaque black. (2, 0) and (0, 2) lie just past the right and
    // lower edges, (-1, 0) before the left one.
    for (const Case& c : {Case{1, 1, 0xFF000004}, Case{2, 0, 0xFF000000}, Case{0, 2, 0xFF000000},
                          Case{-1, 0, 0xFF000000}, Case{1, 0, 0xFF000002}}) {
        get.source->ints[1] = c.x;
        get.source->ints[2] = c.y;
        get.Trigger(3);
        EXPECT_EQ(*get.component->R2L_GetColor(0, 0), c.colour) << c.x << ", " << c.y;
    }
    // One send for each of the five triggers, those outside the bitmap included.
    EXPECT_EQ(get.sink->triggers.size(), 5u);

    BitmapRig set(kSetPixel);
    // The pixel is written into the upstream bitmap itself and not into a copy, so the checks
    // below look at the picture.
    set.source->bitmaps[0] = picture.get();
    set.source->ints[1] = 0;
    set.source->ints[2] = 1;
    set.source->colours[3] = 0xFFFFFFFF;
    set.Trigger(4);
    EXPECT_EQ(PixelOf(*picture, 0, 1), 0xFFFFFFFFu);
    set.source->ints[1] = 2;  // outside: nothing changes
    set.source->colours[3] = 0xFF00FF00;
    set.Trigger(4);
    EXPECT_EQ(PixelOf(*picture, 1, 1), 0xFF000004u);
}

}  // namespace
