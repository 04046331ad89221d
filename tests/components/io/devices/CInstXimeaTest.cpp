// The camera component over the fake camera API: the settings and their conversions, opening,
// re-opening and closing, grabs and time-outs, frame bounds, and frames of each format read and
// drawn back (rows of even and odd length).
#include "components/io/devices/CInstXimea.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "platform/ResourceTable.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/FakeM3api.h"
#include "support/ScriptedComponent.h"

using namespace qm::test;

namespace {

// Places the camera between two scripted components in one root module: the source answers the
// camera's inputs and the sink records what output 0 sends. Inputs are linked only on request,
// because the camera treats linked and unlinked settings differently.
class CameraRig {
public:
    explicit CameraRig(std::initializer_list<WORD> linked = {}) {
        CInstCustom* root = synth.GetRootModule();
        camera = static_cast<CInstXimea*>(root->GetContents().AddComponent(
            std::make_unique<CInstXimea>(CInstXimea::kTypeId, &synth, root, 0, 0)));
        source = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        sink = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        // The source gets one output per camera input, of the same type and in the same order, so
        // Link() can use one number for both ends.
        for (std::size_t i = 0; i < camera->GetInputCount(); ++i) source->AddOutput(Input(static_cast<WORD>(i)).GetType());
        for (WORD input : linked) Link(input);
        auto* output = static_cast<CConnectorOut*>(camera->GetOutputForLink(0));
        sink->AddInput(output->GetType());
        // Output 0 is linked in every rig, which is what makes Sends() a count of its triggers.
        ConnectComponents(*root, *output, sink->In(0));
        // An int or float that no test has set reads as 0 through operator[].
        source->onGetInt = [this](TriggerId, WORD index) { return ints[index]; };
        source->onGetFloat = [this](TriggerId, WORD index) { return floats[index]; };
    }
    CConnectorIn& Input(WORD input) {
        return *static_cast<CConnectorIn*>(camera->GetInputForLink(static_cast<std::int16_t>(input)));
    }
    void Link(WORD input) { ConnectComponents(*synth.GetRootModule(), source->Out(input), Input(input)); }
    // An id of 0 stands for "take a new one". A test passes its own id to check that the output
    // carries it on.
    void Trigger(WORD input, TriggerId id = 0) { camera->L2R_TriggerId(id ? id : camera->NextTriggerId(), input); }
    // Empties the call log and the recorded sends but leaves the camera open, so a test can
    // compare a single later step.
    void Clear() {
        fake.Reset();
        sink->triggers.clear();
    }
    std::string Log() const { return fake.Calls(); }
    // The tests compare this pointer itself: the same address after a grab means that the frame
    // was kept. The caller does not delete it.
    Gdiplus::Bitmap* Bitmap() { return camera->R2L_GetBitmap(0, 0); }
    std::size_t Sends() const { return sink->triggers.size(); }

    // Members are destroyed in reverse, so the synth and its components go while the fake API, the
    // driver folder and the message sink still exist.
    CapturingMessageSink messages;
    ScopedDriverFolder folder{"all"};
    FakeM3api fake;
    CSynth synth;
    // Plain pointers into the root module, which received the components as unique_ptr.
    CInstXimea* camera = nullptr;
    ScriptedComponent* source = nullptr;
    ScriptedComponent* sink = nullptr;
    std::map<WORD, std::int32_t> ints;
    std::map<WORD, float> floats;
};

// Builds one line of the fake's call log. The last field is 1 for framerate and gain and 0 for the
// other settings tested here, and the value is text, so 1.5 must be logged as exactly "1.5".
std::string Param(const char* name, const std::string& value, int type) {
    return std::string("xiSetParam(ptr,\"") + name + "\"," + value + ",4," + std::to_string(type) + ")\n";
}

}  // namespace

TEST(XimeaCamera, AnOpenAppliesEveryLinkedSettingAndOnlyThose) {
    // Input 0 is the device index, passed to the open call. The others are settings, and they are
    // sent in the order of their input numbers.
    CameraRig rig({0, 4, 7, 9, 10});
    rig.ints[0] = 2;
    rig.ints[4] = 640;
    rig.ints[7] = 30;
    rig.floats[9] = 1.5f;
    // A factor of 3 goes out as 2, see the table in the next test.
    rig.ints[10] = 3;
    rig.Trigger(1);
    EXPECT_EQ(rig.Log(), "xiOpenDevice(2)\n" + Param("width", "640", 0) + Param("framerate", "30", 1) +
                             Param("gain", "1.5", 1) + Param("downsampling", "2", 0));
    EXPECT_TRUE(rig.camera->IsOpen());
    rig.Clear();
    // The camera is open here, so the empty log comes from the missing links and not from a closed
    // device.
    for (WORD input : {5, 8}) rig.Trigger(input);
    EXPECT_EQ(rig.Log(), "") << "unlinked settings are never sent";
}

TEST(XimeaCamera, SettingValuesAsTheCameraTakesThem) {
    // Downsampling is rounded down to 1, 2 or 4: 3 gives 2, 5 gives 4, 8 is held at 4, and 0 or -4
    // give 1. The other settings pass unchanged.
    const struct {
        WORD input;
        float value;
        std::string sent;
    } cases[] = {
        {4, 1280, Param("width", "1280", 0)},
        {5, 720, Param("height", "720", 0)},
        {8, 5000, Param("exposure", "5000", 0)},
        {7, 30, Param("framerate", "30", 1)},
        {9, 0.25f, Param("gain", "0.25", 1)},
        {10, 3, Param("downsampling", "2", 0)},
        {10, 8, Param("downsampling", "4", 0)},
        {10, 5, Param("downsampling", "4", 0)},
        {10, 0, Param("downsampling", "1", 0)},
        {10, -4, Param("downsampling", "1", 0)},
        {10, 2, Param("downsampling", "2", 0)},
        {10, 4, Param("downsampling", "4", 0)},
    };
    for (const auto& c : cases) {
        CameraRig rig({c.input});
        // Opens before the value is set, so the setting is first sent as it reads by default. The
        // Clear() below removes that line and leaves the log to the setting's own trigger.
        rig.Trigger(1);
        // Both maps get the value and the camera reads the one that fits the input's type. For
        // gain the int is cut to 0, but the float 0.25 is the one sent.
        rig.ints[c.input] = static_cast<std::int32_t>(c.value);
        rig.floats[c.input] = c.value;
        rig.Clear();
        rig.Trigger(c.input);
        EXPECT_EQ(rig.Log(), c.sent) << c.input << " " << c.value;
    }
    // The image format is clamped to 0 to 3: 7 gives 3, -1 gives 0. It is checked through the
    // open, since a change while open would add a close and a second open to the log.
    const struct {
        std::int32_t format;
        const char* sent;
    } formats[] = {{7, "3"}, {-1, "0"}, {2, "2"}};
    for (const auto& c : formats) {
        CameraRig rig({6});
        rig.ints[6] = c.format;
        rig.Trigger(1);
        EXPECT_EQ(rig.Log(), "xiOpenDevice(0)\n" + Param("imgdataformat", c.sent, 0)) << c.format;
    }
}

TEST(XimeaCamera, ANewImageFormatWhileOpenReopensAndReappliesAll) {
    CameraRig rig({4, 6});
    rig.ints[4] = 320;
    rig.ints[6] = 1;
    // A setting triggered before the open makes no API call; its value is read when the open
    // comes.
    rig.Trigger(6);
    EXPECT_EQ(rig.Log(), "") << "closed: nothing";
    rig.Trigger(1);
    rig.Clear();
    rig.ints[6] = 2;
    rig.Trigger(6);
    // The width goes out again although it did not change, because the device was closed in
    // between and the open applies all linked settings.
    EXPECT_EQ(rig.Log(), "xiCloseDevice(ptr)\nxiOpenDevice(0)\n" + Param("width", "320", 0) +
                             Param("imgdataformat", "2", 0));
}

TEST(XimeaCamera, GrabsSendTheirTriggerAndATimeOutKeepsTheFrame) {
    CameraRig rig;
    // A 2 x 1 frame at four bytes per pixel, hence eight bytes.
    rig.fake.Frame(2, 1, 3, {1, 2, 3, 4, 5, 6, 7, 8}, 0);
    rig.Trigger(3);
    EXPECT_EQ(rig.Sends(), 0u) << "not open";
    rig.Trigger(1);
    // Taken by the test so that it can check that the grab forwards this very id to output 0.
    const TriggerId id = rig.camera->NextTriggerId();
    rig.Trigger(3, id);
    ASSERT_EQ(rig.Sends(), 1u);
    EXPECT_EQ(rig.sink->triggers[0].id, id);
    Gdiplus::Bitmap* first = rig.Bitmap();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 2u);
    EXPECT_NE(rig.Log().find("xiGetImage(ptr,1000,64)\n"), std::string::npos);
    // Makes the fake return 10 from the grab. The component then keeps the bitmap it has, and the
    // pointer comparison below proves that it was not rebuilt.
    rig.fake.Script("xiGetImage", 10);  // a time-out: no buffer
    rig.Trigger(3);
    EXPECT_EQ(rig.Bitmap(), first);
    EXPECT_EQ(rig.Sends(), 2u) << "output 0 all the same";
}

TEST(XimeaCamera, ClosingSendsOutputZeroOnceOnlyWhenThereWasAFrame) {
    CameraRig rig;
    rig.Trigger(1);
    // This open and close had no grab between them, so there is no image to withdraw and nothing
    // is sent.
    rig.Trigger(2);
    EXPECT_EQ(rig.Sends(), 0u);
    rig.Trigger(1);
    rig.fake.Frame(1, 1, 0, {9}, 0);
    rig.Trigger(3);
    // Drops the trigger of the grab, so the one counted below belongs to the close alone.
    rig.Clear();
    rig.Trigger(2);
    EXPECT_EQ(rig.Sends(), 1u);
    EXPECT_EQ(rig.Bitmap(), nullptr);
    EXPECT_EQ(rig.Log(), "xiCloseDevice(ptr)\n");
    // A second close finds neither a device nor a frame and sends nothing more.
    rig.Trigger(2);
    EXPECT_EQ(rig.Sends(), 1u);
    EXPECT_FALSE(rig.camera->IsOpen());
}

TEST(XimeaCamera, FramesTheBitmapCannotCoverKeepTheOldOne) {
    // The last column is the buffer size the camera reports. 4 x 2 pixels of four bytes need 32,
    // so 31 is refused. A reported 0 does not by itself refuse a frame, as the 1 x 1 frame below
    // is accepted with it; the first four rows fail by their width or height.
    const struct {
        std::uint32_t width, height;
        std::int32_t format;
        std::uint32_t pixels, reported;
    } cases[] = {
        {0, 2, 0, 8, 0}, {2, 0, 0, 8, 0}, {70000, 1, 0, 70000, 0}, {1, 70000, 0, 70000, 0},
        {4, 2, 3, 32, 31},  // the reported buffer is smaller than the frame
        {4, 2, 1, 0, 0},    // no buffer at all
    };
    for (const auto& c : cases) {
        CameraRig rig;
        rig.Trigger(1);
        // A good frame first, so that there is an old bitmap to keep.
        rig.fake.Frame(1, 1, 2, {1, 2, 3}, 0);
        rig.Trigger(3);
        Gdiplus::Bitmap* old = rig.Bitmap();
        ASSERT_NE(old, nullptr);
        rig.fake.Frame(c.width, c.height, c.format, std::vector<std::uint8_t>(c.pixels, 7), c.reported);
        rig.Trigger(3);
        EXPECT_EQ(rig.Bitmap(), old) << c.width << "x" << c.height;
        // One send for the good frame and one for the refused one: output 0 fires even when the
        // picture stays the same.
        EXPECT_EQ(rig.Sends(), 2u);
    }
    CameraRig rig;
    rig.Trigger(1);
    // Exactly 32 bytes reported for 32 needed, the smallest size that passes.
    rig.fake.Frame(4, 2, 3, std::vector<std::uint8_t>(32, 7), 32);
    rig.Trigger(3);
    EXPECT_NE(rig.Bitmap(), nullptr) << "a reported size that fits";
}

TEST(XimeaCamera, AGreyFrameHasAGreyPalette) {
    CameraRig rig;
    rig.Trigger(1);
    rig.fake.Frame(2, 1, 0, {0, 200}, 0);
    rig.Trigger(3);
    Gdiplus::Bitmap* bitmap = rig.Bitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetPixelFormat(), 0x30803);
    // ColorPalette already contains one entry, so 256 colours need room for 255 more.
    ASSERT_EQ(bitmap->GetPaletteSize(), static_cast<Gdiplus::INT>(sizeof(Gdiplus::ColorPalette) + 255 * sizeof(Gdiplus::ARGB)));
    // The palette has a variable length, so it is read into raw bytes of the reported size and
    // viewed as the struct.
    std::vector<std::uint8_t> bytes(bitmap->GetPaletteSize());
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(bytes.data());
    ASSERT_EQ(bitmap->GetPalette(palette, bitmap->GetPaletteSize()), Gdiplus::Ok);
    EXPECT_EQ(palette->Flags, 2u);
    ASSERT_EQ(palette->Count, 256u);
    // Entry 200, for example, is 0xFFC8C8C8: opaque, with the index in all three channels.
    for (Gdiplus::ARGB i = 0; i < 256; ++i) EXPECT_EQ(palette->Entries[i], 0xFF000000u + i * 0x010101u) << i;
}

// Width 3 matters because the frame's rows are packed: they take 3, 6 or 9 bytes in formats 0 to
// 2, while GDI+ bitmap rows are aligned to four bytes. Copying the frame as one block would shift
// the second row.
TEST(XimeaCamera, FramesOfEachFormatReadAndDrawTheirPixels) {
    // Pixel (x, y) of each frame is built from v = 16 * y + x + 1.
    for (std::uint32_t width : {4u, 3u}) {
        for (std::int32_t format = 0; format <= 3; ++format) {
            // Formats 0 to 3 take one to four bytes per pixel.
            const int bpp = format + 1;
            std::vector<std::uint8_t> pixels;
            std::vector<Gdiplus::ARGB> expected;
            for (std::uint32_t y = 0; y < 2; ++y)
                for (std::uint32_t x = 0; x < width; ++x) {
                    // Gives each pixel its own value, so a shifted row or column shows. Pixel (2,
                    // 1) has 19, and the largest byte used is 22, so nothing wraps.
                    const std::uint8_t v = static_cast<std::uint8_t>(16 * y + x + 1);
                    switch (format) {
                    case 0:
                        pixels.push_back(v);
                        expected.push_back(0xFF000000u + v * 0x010101u);
                        break;
                    case 1:
                        pixels.push_back(0x5A);  // the low byte does not show
                        pixels.push_back(v);
                        expected.push_back(0xFF000000u + v * 0x010101u);
                        break;
                    // The bytes come in the order blue, green, red: v = 1 gives 1, 2, 3 and the
                    // colour 0xFF030201.
                    case 2:
                        pixels.insert(pixels.end(), {v, std::uint8_t(v + 1), std::uint8_t(v + 2)});
                        expected.push_back(0xFF000000u | (Gdiplus::ARGB(v + 2) << 16) | (Gdiplus::ARGB(v + 1) << 8) | v);
                        break;
                    default:
                        // The fourth byte is 0 yet the expected colour is opaque, so that byte
                        // must not be taken as alpha.
                        pixels.insert(pixels.end(), {v, std::uint8_t(v + 1), std::uint8_t(v + 2), 0x00});
                        expected.push_back(0xFF000000u | (Gdiplus::ARGB(v + 2) << 16) | (Gdiplus::ARGB(v + 1) << 8) | v);
                        break;
                    }
                }
            ASSERT_EQ(pixels.size(), std::size_t(width) * 2 * bpp);
            CameraRig rig;
            rig.Trigger(1);
            rig.fake.Frame(width, 2, format, pixels, static_cast<std::uint32_t>(pixels.size()));
            rig.Trigger(3);
            Gdiplus::Bitmap* frame = rig.Bitmap();
            ASSERT_NE(frame, nullptr) << width << " " << format;
            Gdiplus::Bitmap drawn(static_cast<Gdiplus::INT>(width), 2, Gdiplus::PixelFormat32bppARGB);
            {
                // The inner scope ends the Graphics object before the pixels of its target are
                // read.
                Gdiplus::Graphics graphics(&drawn);
                graphics.DrawImage(frame, 0, 0);
            }
            for (std::uint32_t y = 0; y < 2; ++y)
                for (std::uint32_t x = 0; x < width; ++x) {
                    Gdiplus::Color read, painted;
                    frame->GetPixel(static_cast<Gdiplus::INT>(x), static_cast<Gdiplus::INT>(y), &read);
                    drawn.GetPixel(static_cast<Gdiplus::INT>(x), static_cast<Gdiplus::INT>(y), &painted);
                    EXPECT_EQ(read.GetValue(), expected[y * width + x]) << width << " wide, format " << format << " at " << x << "," << y;
                    EXPECT_EQ(painted.GetValue(), expected[y * width + x]) << "drawn: " << width << " wide, format " << format << " at " << x << "," << y;
                }
            Gdiplus::BitmapData data{};
            Gdiplus::Rect all(0, 0, static_cast<Gdiplus::INT>(width), 2);
            // Locks in a format the frame may not have, so GDI+ has to convert. The check takes
            // the last pixel of the first row, which needs no stride.
            ASSERT_EQ(frame->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data), Gdiplus::Ok);
            const auto* row = static_cast<const Gdiplus::ARGB*>(data.Scan0);
            EXPECT_EQ(row[width - 1], expected[width - 1]) << "locked as ARGB";
            frame->UnlockBits(&data);
        }
    }
}

TEST(XimeaCamera, WithoutTheCameraLibraryTheOpenWarnsOnceAndDoesNothing) {
    // Built without CameraRig, which would select the complete driver folder and install the fake
    // API.
    CapturingMessageSink messages;
    ScopedDriverFolder folder("incomplete");
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* camera = static_cast<CInstXimea*>(
        root->GetContents().AddComponent(std::make_unique<CInstXimea>(CInstXimea::kTypeId, &synth, root, 0, 0)));
    camera->L2R_TriggerId(camera->NextTriggerId(), 1);
    camera->L2R_TriggerId(camera->NextTriggerId(), 1);
    // A grab after the failed opens must neither crash nor add a second message.
    camera->L2R_TriggerId(camera->NextTriggerId(), 3);
    EXPECT_FALSE(camera->IsOpen());
    ASSERT_EQ(messages.MessageBoxes().size(), 1u);
    CString expected;
    qm::resources::LoadResourceString(19219, expected);
    EXPECT_EQ(messages.MessageBoxes()[0].text, expected);
}
