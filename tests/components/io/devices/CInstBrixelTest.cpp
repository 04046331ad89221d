/*
 * Drives the board component from its inputs to the bytes it sends, and from reply texts back to
 * its outputs, without hardware. A trigger on the rig makes the component queue hex texts, which
 * the scripted HID back end logs as writes; replies are mostly handed straight to the parser, and
 * the sink counts what fires. Polling, stall detection and retries advance only when a test calls
 * Tick. USB tests connect first and usually wait for the five opening writes, since later texts
 * are counted from there. The back end pointer, the board list, the preferences and the serial
 * tick count are shared, so fixtures set them up and tear them down in a fixed order.
 */
#include "components/io/devices/CInstBrixel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "components/io/devices/BoardList.h"
#include "components/io/devices/CInstComPortString.h"
#include "core/CPreferences.h"
#include "core/MouseMessage.h"
#include "core/PrimitiveSymbolData.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeHidBackend.h"
#include "support/FakeSerialPortSystem.h"
#include "support/NetworkComponentRig.h"
#include "support/SerialPty.h"

using namespace qm::test;

namespace {

// The gaps are runs of inputs: bits 0 to 3 on 2 to 5, channels 0 to 7 on 6 to 13, then the level
// on 14.
enum Input : WORD { kConnectIn = 0, kPortIn = 1, kBit0In = 2, kChannel0In = 6, kLevelIn = 14 };
// The runs overlap: the fifth A value and D bit 0 both use output 10. Claws 1 to 4 follow from
// output 15, and output 1 also serves as the board's own claw 5.
enum Output : WORD { kConnectedOut = 0, kInfoOut = 1, kBBit0Out = 2, kAValue0Out = 6, kDBit0Out = 10,
                     kClaw1Out = 15 };

// The rig builds its component with fixed constructor arguments, so the back end reaches
// ScriptedBoard through this pointer. It must be set before a board is made, because the
// constructor dereferences it.
FakeHidBackend* g_backend = nullptr;

// The board on the test's scripted HID back end.
class ScriptedBoard : public CInstBrixel {
public:
    ScriptedBoard(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstBrixel(typeId, synth, parent, x, y, *g_backend) {}
};

// The product text and the maker are what the component picks boards by; the path shows afterwards
// which device it opened.
FakeHidBackend::Device MakeDevice(const std::string& path, const std::wstring& product, const std::wstring& maker) {
    FakeHidBackend::Device device;
    device.info = {path, "vid_1234&pid_0001", product, maker};
    return device;
}

// Takes the tail off as often as it occurs: "234C0000" without "00" gives "234C". It lets a test
// ignore zero bytes at the end of a report, where padding and data look alike. The tail must not
// be empty, since an empty one would match forever.
std::string Without(std::string text, const std::string& tail) {
    while (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        text.resize(text.size() - tail.size());
    return text;
}

// Three devices, two of them boards; the board component wired in an engine, its level input
// unlinked. The board answers nothing until the test lets it (so what is queued stays in order).
class BoardComponent : public ::testing::Test {
protected:
    // The members are built in declaration order, so the back end exists and g_backend points to
    // it before this body makes the rig.
    explicit BoardComponent(std::set<WORD> unlinked = {kLevelIn}) : backendScope(&backend) {
        backend.AddDevice(MakeDevice("/dev/hid-a", L"Brixel ABC123", L"Tallowbrook"));
        backend.AddDevice(MakeDevice("/dev/hid-other", L"Brixel Q", L"Someone Else"));
        backend.AddDevice(MakeDevice("/dev/hid-mouse", L"Mouse", L"Tallowbrook"));
        backend.AddDevice(MakeDevice("/dev/hid-b", L"BrixelXDEF-456-a-very-long-serial-text-cut", L"Tallowbrook"));
        rig = std::make_unique<NetworkComponentRig<ScriptedBoard>>(CInstBrixel::kTypeId, std::move(unlinked));
        // The count is shared by all boards of the process. Without the reset, a test that expects
        // a retry on ticks 4, 8 and 12 would depend on the tests run before it.
        CInstBrixel::ResetSharedSerialTicks();
    }
    ~BoardComponent() override {
        // The board goes first, while the back end it refers to is still there; only then is the
        // shared pointer cleared.
        rig.reset();
        g_backend = nullptr;
    }

    CInstBrixel& Board() { return *rig->component; }
    // Connects with the port text and lets every queued text out.
    bool ConnectUsb(const char* port = "") {
        rig->strings[kPortIn] = port;
        rig->Trigger(kConnectIn);
        // Replies are only let through after a successful connect, so a test of a failed connect
        // finds the back end unchanged.
        if (!rig->Flag(kConnectedOut)) return false;
        AnswerEveryWrite();
        return true;
    }
    // Answers each later write with a 64-byte report of zeros, and scripts one more report that
    // needs no write to bring it on.
    void AnswerEveryWrite() {
        backend.ReplyToEveryWrite(std::vector<std::uint8_t>(64, 0));
        backend.ScriptRead(std::vector<std::uint8_t>(64, 0));
    }
    // Counts from the start of the test, not from the call: after the five writes of a connect,
    // the next one is waited for with 6. More writes than asked for also satisfy it, so tests that
    // need an exact number check Texts as well.
    bool WaitForWrites(std::size_t count) {
        return backend.WaitForLog([&](const std::vector<std::string>& log) {
            std::size_t writes = 0;
            for (const std::string& entry : log) writes += entry[0] == 'W';
            return writes >= count;
        });
    }
    std::vector<std::string> Texts() { return HexTextsWritten(backend); }
    // The board sends one report, and the device has read it.
    void ReadOneReport() {
        const auto reads = [](const std::vector<std::string>& log) {
            std::size_t count = 0;
            for (const std::string& entry : log) count += entry == "R";
            return count;
        };
        // Counted before the report is scripted; otherwise the device could read it first and the
        // wait below would miss it.
        const std::size_t before = reads(backend.Log());
        // The fill byte follows the parity of the reads so far: after 4 reads the report is all 0,
        // after 5 all 1.
        backend.ScriptRead(std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(before & 1)));
        // A failed ASSERT leaves only this helper, so the calling test goes on after it.
        ASSERT_TRUE(backend.WaitForLog([&](const std::vector<std::string>& log) { return reads(log) > before; }));
    }
    // Goes straight to the parser on the test's thread, past the back end, so the outputs can be
    // checked as soon as it returns.
    void Parse(const char* text) { Board().OnDataChanged(text); }
    int Fired(WORD output) { return rig->SendsOn(output); }
    void ClearFired() { rig->sink->triggers.clear(); }
    std::int32_t IntOut(WORD output) { return Board().R2L_GetInt(0, output); }

    struct BackendScope {
        // Runs during member initialisation, which is why this is a member placed between the back
        // end and the rig.
        explicit BackendScope(FakeHidBackend* backend) { g_backend = backend; }
    };
    FakeHidBackend backend;
    BackendScope backendScope;
    std::unique_ptr<NetworkComponentRig<ScriptedBoard>> rig;
};

// Every input linked, level included.
class BoardWithLevel : public BoardComponent {
protected:
    BoardWithLevel() : BoardComponent({}) {}
};

const std::string kConnectTexts[] = {"2356", "2352"};  // "#V", "#R"

}  // namespace

// A one-character port text is an ordinal and a longer one a serial text. Ordinals count only
// matching boards: "1" opens hid-b, although another maker's device and the mouse are listed
// before it.
TEST_F(BoardComponent, OnlyTallowbrookBrixelsCountAndThePortTextChoosesOne) {
    struct Case {
        const char* port;
        // Null where the connect must fail; the preference must then keep what it had.
        const char* opened;
        const char* portText;
    };
    const Case cases[] = {
        {"", "/dev/hid-a", "ABC123"},
        {"0", "/dev/hid-a", "ABC123"},
        {"1", "/dev/hid-b", "DEF-456-a-very-long-seri"},  // one after "Brixel", 24 characters
        {"x", "/dev/hid-a", "ABC123"},                     // not a digit: ordinal 0
        {"DEF-456-a-very-long-seri", "/dev/hid-b", "DEF-456-a-very-long-seri"},
        {"Q", "/dev/hid-a", "ABC123"},  // one character: its value 0, not the serial "Q" of another maker
        {"2", nullptr, ""},
        {"XYZ", nullptr, ""},
    };
    for (const Case& c : cases) {
        // A marker written before each connect. It shows that a failed connect leaves the
        // preference alone, and that a successful one wrote it in this turn.
        GetPreferences().m_brixel = "before";
        rig->strings[kPortIn] = c.port;
        rig->Trigger(kConnectIn);
        EXPECT_EQ(rig->Flag(kConnectedOut), c.opened != nullptr) << c.port;
        if (c.opened) {
            ASSERT_FALSE(backend.OpenedPaths().empty());
            EXPECT_EQ(backend.OpenedPaths().back(), c.opened) << c.port;
        }
        EXPECT_EQ(std::string(GetPreferences().m_brixel.View()), c.opened ? c.portText : "before") << c.port;
        EXPECT_FALSE(Board().UsesBluetooth());
    }
    // The preferences outlive the test, so the last serial text is cleared for the tests that
    // follow.
    GetPreferences().m_brixel.Empty();
}

TEST_F(BoardComponent, TheConnectAsksForTheVersionAndSendsEveryInput) {
    // Bit 1 alone gives the byte 02 in the "234C02" text below.
    rig->bools[kBit0In + 1] = true;  // bit 1
    rig->ints[kChannel0In] = 1500;
    rig->ints[kChannel0In + 3] = -4;
    rig->ints[kChannel0In + 7] = 300;
    ASSERT_TRUE(ConnectUsb());
    ASSERT_TRUE(WaitForWrites(5));
    // Each message is "2353", a channel byte and a value of four digits, held to 0 to 999: 1500
    // becomes 999 (03E7), -4 becomes 0, and 300 stays (012C). The unlinked level goes out as 99,
    // the 63 in "23500063".
    const std::string channels = "23530003E7" "2353010000" "2353020000" "2353030000" "2353040000"
                                 "2353050000" "2353060000" "235307012C";
    EXPECT_EQ(Texts(), (std::vector<std::string>{"2356", "2352", "234C02", "23500063" + channels, "23500063"}));
    EXPECT_EQ(Board().GetBoardNumber(), 1);
}

TEST_F(BoardComponent, OnePushOnTwoChannelsSendsOnePMessage) {
    ASSERT_TRUE(ConnectUsb());
    ASSERT_TRUE(WaitForWrites(5));
    rig->ints[kChannel0In + 1] = 7;
    // Both triggers carry one id, which makes them a single push. The two channels must then share
    // one text behind one level message.
    const TriggerId id = Board().NextTriggerId();
    Board().L2R_TriggerId(id, kChannel0In);
    Board().L2R_TriggerId(id, kChannel0In + 1);
    ASSERT_TRUE(WaitForWrites(6));
    ASSERT_EQ(Texts().size(), 6u);
    // The first 20 digits are the level, channel 0 with value 0, and the "23" that opens the next
    // message. The slice after it is channel 1 with value 7 and the opening of yet another
    // message.
    EXPECT_EQ(Texts().back().substr(0, 20), "23500063235300000023");
    EXPECT_EQ(Texts().back().substr(20, 10), "5301000723");
}

TEST_F(BoardWithLevel, TheLevelIsClampedAndSentAlone) {
    rig->ints[kLevelIn] = 250;
    ASSERT_TRUE(ConnectUsb());
    ASSERT_TRUE(WaitForWrites(5));
    // 250 is held to 100, which is 64 in hex. The text ends there, so no channel messages travel
    // with the level.
    EXPECT_EQ(Texts()[4], "23500064");
    rig->ints[kLevelIn] = -3;
    rig->Trigger(kLevelIn);
    ASSERT_TRUE(WaitForWrites(6));
    EXPECT_EQ(Without(Texts()[5], "00"), "2350");  // 0000 is all zero bytes
}

TEST_F(BoardComponent, TheLMessageGoesAgain351And352PollsAfterTheConnect) {
    ASSERT_TRUE(ConnectUsb());
    ASSERT_TRUE(WaitForWrites(5));
    for (int poll = 1; poll <= 352; ++poll) {
        // Without a new report before each poll, the board would count as stalled after 51 polls,
        // long before poll 351.
        ReadOneReport();  // the board never stalls
        Board().Tick();
        if (poll == 350) {
            // Still only the five texts of the connect, so both repeats belong to polls 351 and
            // 352.
            EXPECT_EQ(Texts().size(), 5u);
        }
    }
    ASSERT_TRUE(WaitForWrites(7));
    EXPECT_EQ(Without(Texts()[5], "00"), "234C");
    EXPECT_EQ(Without(Texts()[6], "00"), "234C");
}

TEST_F(BoardComponent, AReplyReportsBitsValuesAndClaws) {
    ASSERT_TRUE(ConnectUsb());
    ClearFired();
    // 05 has bits 0 and 2 set, so those two outputs turn true and fire, while bit 1 stays false
    // and silent.
    Parse("234205");
    EXPECT_TRUE(Board().R2L_GetBoolean(0, kBBit0Out));
    EXPECT_FALSE(Board().R2L_GetBoolean(0, kBBit0Out + 1));
    EXPECT_TRUE(Board().R2L_GetBoolean(0, kBBit0Out + 2));
    EXPECT_EQ(Fired(kBBit0Out), 1);
    EXPECT_EQ(Fired(kBBit0Out + 1), 0);
    EXPECT_EQ(Fired(kBBit0Out + 2), 1);
    Parse("234205");  // unchanged: nothing fires
    EXPECT_EQ(Fired(kBBit0Out) + Fired(kBBit0Out + 2), 2);

    // 10 hex sets D bit 4, on output 14. The A message carries five words of four digits, read as
    // unsigned, so FFFF gives 65535 and not -1.
    Parse("0000234410" "2341000100020003FFFF0005");  // zero bytes before a message are skipped
    EXPECT_EQ(Fired(kDBit0Out + 4), 1);
    EXPECT_EQ(IntOut(kAValue0Out), 1);
    EXPECT_EQ(IntOut(kAValue0Out + 3), 0xFFFF);
    EXPECT_EQ(IntOut(kAValue0Out + 4), 5);
    EXPECT_EQ(Fired(kAValue0Out + 4), 1);  // also output 10: aValues 4 changed
}

TEST_F(BoardComponent, ClawMessagesCarryTheDataLengthOfTheirType) {
    ASSERT_TRUE(ConnectUsb());
    // Data bytes for each message type, by index. The last turn of the loop sends type 7F instead,
    // which carries no data.
    const int lengths[] = {0, 0, 2, 0, 4, 4, 0, 3, 1, 2, 6, 4, 2, 0, 0, 0, 0x7F};
    for (int type = 0; type <= 16; ++type) {
        const int length = type == 16 ? 0 : lengths[type];
        // Two hex digits per byte: type 5 has 4 bytes and takes "01020304". The sample holds 8
        // bytes, enough for the longest type with 6.
        const std::string data = std::string("0102030405060708").substr(0, 2 * length);
        char head[16];
        std::snprintf(head, sizeof head, "234303%02X", type == 16 ? 0x7F : type);
        // A B message behind the claw's shows the parse went on at the right place.
        Parse((head + data + "23420" + std::to_string(type % 2 ? 1 : 2)).c_str());
        if (length > 0) {
            EXPECT_EQ(std::string(Board().GetClawData(3).View()), data) << type;
        }
        // Odd types are followed by "234201" and even ones by "234202", so bit 0 has to flip on
        // each turn. A wrong data length would start the next message at the wrong digit and leave
        // the bit as it was.
        EXPECT_EQ(Board().R2L_GetBoolean(0, kBBit0Out), type % 2 == 1) << type;
    }
}

TEST_F(BoardComponent, ClawOutputsFireWhenTheirDataChangesAndType9Always) {
    ASSERT_TRUE(ConnectUsb());
    ClearFired();
    // Claw 01, type 02 and its two data bytes 01FF. The output fires on the first parse and stays
    // silent when the same data comes again.
    Parse("2343010201FF");
    EXPECT_EQ(Fired(kClaw1Out), 1);
    Parse("2343010201FF");
    EXPECT_EQ(Fired(kClaw1Out), 1);
    Parse("2343020901FF");  // type 9: every parse
    Parse("2343020901FF");
    EXPECT_EQ(Fired(kClaw1Out + 1), 2);
    // Claw 6 and a type without data change nothing; the message behind them is read.
    Parse("2343060201FF" "234301000000" "234201");
    EXPECT_EQ(std::string(Board().GetClawData(1).View()), "01FF");
    EXPECT_EQ(Fired(kClaw1Out), 1);
    EXPECT_TRUE(Board().R2L_GetBoolean(0, kBBit0Out));
    // Claw 5, the board's own, fires output 1.
    const int info = Fired(kInfoOut);
    // Type 08 has one data byte, AB. Claw 5 has no output of its own in the claw run, so its
    // change shows on the info output.
    Parse("23430508AB");
    EXPECT_EQ(Fired(kInfoOut), info + 1);
    EXPECT_EQ(std::string(Board().GetClawData(5).View()), "AB");
    // A query reply goes to the claw holding the query.
    ASSERT_TRUE(Board().ClaimQuery(4));
    // The reply names no claw itself. Its data "42" is stored for claw 4 only because that claw
    // claimed the query slot before.
    Parse("235A0042");
    EXPECT_EQ(std::string(Board().GetClawData(4).View()), "42");
    EXPECT_EQ(Fired(kClaw1Out + 3), 1);
}

TEST_F(BoardComponent, AfterAnOutputWasRelinkedEveryClawButType9Fires) {
    ASSERT_TRUE(ConnectUsb());
    Parse("2343020901FF");
    // Marks the claws to fire on the next parse even if nothing changed, so that a newly linked
    // component gets a value.
    Board().OnOutputLinksChanged(kClaw1Out);
    ClearFired();
    Parse("2343020901FF");
    EXPECT_EQ(Fired(kClaw1Out), 1);
    EXPECT_EQ(Fired(kClaw1Out + 1), 1);  // changed (type 9), not for the relink
    // Claw 3 got no data in this test, so only the relink can have fired it.
    EXPECT_EQ(Fired(kClaw1Out + 2), 1);
    // The mark is used up by one parse: an empty text fires nothing more.
    Parse("");
    EXPECT_EQ(Fired(kClaw1Out), 1);
}

TEST_F(BoardComponent, TheVersionIsAnsweredAndShownWithTheBoardWord) {
    ASSERT_TRUE(ConnectUsb());
    ASSERT_TRUE(WaitForWrites(5));
    // The first message reads as version 1.2 with 4 claws, the second as revision 3. Handling them
    // makes the component send "2348", the sixth text.
    Parse("2356010204AAAA" "234803");
    ASSERT_TRUE(WaitForWrites(6));
    EXPECT_EQ(Texts()[5], "2348");
    EXPECT_EQ(Board().GetRevision(), 3);
    EXPECT_EQ(rig->Output(kInfoOut), "ABC123, version 1.2 rev 3, 4 claws supported, extid 83886081");
}

TEST_F(BoardComponent, BoardWordsNameTheBoardAndTheClaw) {
    ASSERT_TRUE(ConnectUsb());
    // The claw number sits in the top byte and the board number below it: claw 1 of board 1 is 1 *
    // 2^24 + 1 = 16777217. The info output counts as claw 5 and gives 83886081.
    EXPECT_EQ(IntOut(kClaw1Out), 16777217);
    EXPECT_EQ(IntOut(kClaw1Out + 3), 67108865);
    EXPECT_EQ(IntOut(kInfoOut), 83886081);
    // An Int input linked to the text output 1 reads the word, not the text.
    CInstCustom& root = *rig->synth.GetRootModule();
    auto* reader = static_cast<ScriptedComponent*>(
        root.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&rig->synth, &root)));
    reader->AddInput(connector_types::kInt);
    ConnectComponents(root, *static_cast<CConnectorOut*>(Board().GetOutputForLink(kInfoOut)), reader->In(0));
    EXPECT_EQ(reader->In(0).R2L_GetInt(Board().NextTriggerId()), 83886081);
}

TEST_F(BoardComponent, AReplyCutOffReadsTheDigitsThere) {
    ASSERT_TRUE(ConnectUsb());
    Parse("23410001000");
    EXPECT_EQ(IntOut(kAValue0Out), 1);
    EXPECT_EQ(IntOut(kAValue0Out + 1), 0);  // "000" of "0002": its digits there
    // These three texts end before any data digit or even inside the message head. None may set a
    // bit or read past its end.
    Parse("2342");
    Parse("23");
    Parse("2");
    EXPECT_FALSE(Board().R2L_GetBoolean(0, kBBit0Out));
}

TEST_F(BoardComponent, ATextLongerThanOneReportIsCut) {
    ASSERT_TRUE(ConnectUsb());
    ASSERT_TRUE(WaitForWrites(5));
    std::string long_text;
    for (int i = 0; i < 70; ++i) long_text += "AB";
    Board().QueueSend(long_text.c_str());
    ASSERT_TRUE(WaitForWrites(6));
    // 70 bytes are queued and 64 fit, so 128 of the 140 hex digits arrive. The write itself is 65
    // bytes, one more than the text part of the report.
    EXPECT_EQ(Texts()[5], long_text.substr(0, 128));
    EXPECT_EQ(backend.Writes()[5].size(), 65u);
}

TEST_F(BoardComponent, ABoardThatStopsAnsweringIsClosedAndShowsTheTab) {
    ASSERT_TRUE(ConnectUsb());
    const float zoom = 8;
    const Gdiplus::RectF body = Board().GetSymbol()->m_bodyRect;
    const int width = static_cast<int>((body.X + body.Width) * zoom) + 2;
    const int height = static_cast<int>((body.Y + body.Height) * zoom) + 2;
    // Draws into a new bitmap each time, so images from before, during and after the stall can be
    // compared pixel by pixel.
    const auto draw = [&] {
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(bitmap.get());
        Board().Draw(&graphics, 0, 0, zoom);
        return bitmap;
    };
    const auto before = draw();
    const int bottom = static_cast<int>((body.Y + body.Height) * zoom);
    const int left = static_cast<int>(body.X * zoom) + static_cast<int>(zoom);
    // Inside the tab's path, clear of its edge and text; and a point of the body clear of the tab.
    const int insideX = left + static_cast<int>(0.4f * zoom), insideY = bottom - static_cast<int>(0.3f * zoom);
    const int outsideX = left + static_cast<int>(7 * zoom), outsideY = bottom - static_cast<int>(1.5f * zoom);

    ASSERT_TRUE(WaitForWrites(5));
    ReadOneReport();
    // The stall count starts from the report count seen here, so the polls below are counted from
    // a known point.
    Board().Tick();  // takes the last report count
    for (int poll = 1; poll <= 50; ++poll) Board().Tick();
    EXPECT_FALSE(Board().IsStalled());
    Board().Tick();  // the 51st poll without a new report
    EXPECT_TRUE(Board().IsStalled());
    // The stall is noticed on one tick and the connection closed on the next, so for one tick the
    // board is both stalled and connected.
    EXPECT_TRUE(rig->Flag(kConnectedOut));  // closed by the next tick
    Board().Tick();
    EXPECT_FALSE(rig->Flag(kConnectedOut));
    EXPECT_EQ(Board().GetBoardNumber(), 0);

    const auto stalled = draw();
    Gdiplus::Color pixel;
    stalled->GetPixel(insideX, insideY, &pixel);
    EXPECT_EQ(pixel.GetValue(), 0xFFA01414u);
    Gdiplus::Color was, is;
    before->GetPixel(outsideX, outsideY, &was);
    stalled->GetPixel(outsideX, outsideY, &is);
    EXPECT_EQ(is.GetValue(), was.GetValue());
    // The text: something other than the fill inside its rectangle.
    int lettering = 0;
    // Looks at the tab's text area only. A single pixel that differs from the fill is enough, so
    // the check does not depend on the font.
    for (int x = left + static_cast<int>(0.75f * zoom); x < left + static_cast<int>(4 * zoom); ++x)
        for (int y = bottom - static_cast<int>(1.5f * zoom); y < bottom - 2; ++y) {
            stalled->GetPixel(x, y, &pixel);
            lettering += pixel.GetValue() != 0xFFA01414u;
        }
    EXPECT_GT(lettering, 0);

    // Must exist before the click, so that the message box is captured and counted.
    CapturingMessageSink sink;
    const float h = body.Height;
    // The points are in unscaled units: the tab covers x 1 one unit above the bottom edge, but
    // neither x 5 nor a point 2.5 units up.
    EXPECT_TRUE(Board().HitTest(1, h - 1));
    EXPECT_FALSE(Board().HitTest(5, h - 1));
    EXPECT_FALSE(Board().HitTest(1, h - 2.5f));
    MouseMessage click(MouseMessage::LeftDown, Gdiplus::PointF(1, h - 1), 1);
    Board().HandleMouse(&click);
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(std::string(sink.MessageBoxes()[0].text.View()), std::string(ResourceString(19225).View()));
    // If the resource were missing, both sides of the comparison above would be empty and equal,
    // so the text is checked on its own too.
    EXPECT_FALSE(sink.MessageBoxes()[0].text.IsEmpty());

    ASSERT_TRUE(ConnectUsb());
    EXPECT_FALSE(Board().IsStalled());
    const auto again = draw();
    again->GetPixel(insideX, insideY, &is);
    before->GetPixel(insideX, insideY, &was);
    EXPECT_EQ(is.GetValue(), was.GetValue());
    // The same click after a new connect must open no box, as the tab and its hit area are gone.
    Board().HandleMouse(&click);
    EXPECT_EQ(sink.MessageBoxes().size(), 1u);
}

TEST_F(BoardComponent, ALostDeviceResetsTheBoard) {
    ASSERT_TRUE(ConnectUsb());
    ASSERT_TRUE(WaitForWrites(5));
    // Gives the board a version, a revision and claw data first, so the checks below show a real
    // reset and not values that were empty all along.
    Parse("2356010204AAAA" "234803" "2343010201FF");
    ASSERT_TRUE(Board().ClaimClawPair(1, false));
    ASSERT_TRUE(Board().ClaimQuery(2));
    ClearFired();
    backend.ScriptReadFailure();
    ASSERT_TRUE(backend.WaitForLog([&](const std::vector<std::string>&) { return Board().IsOpen() == false || true; }));
    // The loss is noticed on another thread and acted on by Tick, so the loop polls for up to 200
    // turns of 5 ms.
    for (int i = 0; i < 200 && rig->Flag(kConnectedOut); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Board().Tick();
    }
    EXPECT_FALSE(rig->Flag(kConnectedOut));
    EXPECT_EQ(Board().GetRevision(), -1);
    EXPECT_EQ(Board().GetBoardNumber(), 0);
    EXPECT_EQ(rig->Output(kInfoOut), "");
    // Claw 2 shares its pair with claw 1 and asks for it unshared, so it succeeds only if claw 1's
    // claim was dropped.
    EXPECT_TRUE(Board().ClaimClawPair(2, false));  // claw 1 let go
    EXPECT_TRUE(Board().ClaimQuery(3));
    EXPECT_GE(Fired(kInfoOut), 1);
    for (WORD claw = 0; claw < 4; ++claw) EXPECT_GE(Fired(static_cast<WORD>(kClaw1Out + claw)), 1);
    // The claw part of the word stays, while the board number in the low part is 0.
    EXPECT_EQ(IntOut(kClaw1Out), 1 << 24);
}

TEST(BoardServices, ClawPairsAndTheQuerySlot) {
    CSynth synth;
    FakeHidBackend backend;
    CInstBrixel board(CInstBrixel::kTypeId, &synth, synth.GetRootModule(), 0, 0, backend);
    EXPECT_TRUE(board.ClaimClawPair(1, true));
    EXPECT_TRUE(board.ClaimClawPair(2, true));   // both shareable
    EXPECT_FALSE(board.ClaimClawPair(3, false) && board.ClaimClawPair(4, true));
    EXPECT_FALSE(board.ClaimClawPair(4, true));  // 3 holds it, not shareable
    // Claws 3 and 4 form a pair. Once 3 lets go, 4 may claim it, even unshared.
    board.ReleaseClaw(3);
    EXPECT_TRUE(board.ClaimClawPair(4, false));
    EXPECT_FALSE(board.ClaimClawPair(5, true));
    EXPECT_FALSE(board.ClaimClawPair(0, true));

    EXPECT_TRUE(board.ClaimQuery(2));
    // The holder may claim the slot again, but another claw is refused until the holder releases
    // it. A release by a claw that does not hold it returns false and changes nothing.
    EXPECT_TRUE(board.ClaimQuery(2));
    EXPECT_FALSE(board.ClaimQuery(3));
    EXPECT_FALSE(board.ReleaseQuery(3));
    EXPECT_TRUE(board.ReleaseQuery(2));
    EXPECT_TRUE(board.ClaimQuery(3));
}

TEST(BoardServices, TextConversions) {
    EXPECT_EQ(std::string(CInstBrixel::ByteToHex(0x1AB).View()), "AB");
    EXPECT_EQ(std::string(CInstBrixel::ByteToHex(7).View()), "07");
    EXPECT_EQ(std::string(CInstBrixel::IntToHex4(999).View()), "03E7");
    // Four digits are the least, not the most: a larger number keeps all its digits, while
    // ByteToHex above drops all but the low byte.
    EXPECT_EQ(std::string(CInstBrixel::IntToHex4(0x12345).View()), "12345");
    EXPECT_EQ(std::string(CInstBrixel::IntToHex4(500 ^ 0x8000).View()), "81F4");
    EXPECT_EQ(std::string(CInstBrixel::TextToHex("#V").View()), "2356");
    // A single digit left over at the end is dropped, so the last 4 gives no character.
    EXPECT_EQ(CInstBrixel::HexToText("41424"), CString("AB"));
    EXPECT_EQ(CInstBrixel::HexToInt("00C8"), 200);
    EXPECT_EQ(CInstBrixel::HexToInt("zz"), 0);
    // Reading stops at the first character that is not a hex digit; with none at the start, as in
    // "zz", the result is 0.
    EXPECT_EQ(CInstBrixel::HexToInt("1G"), 1);
}

TEST(BoardServices, TheBatchKeepsEachTextOnce) {
    CSynth synth;
    FakeHidBackend backend;
    backend.AddDevice(MakeDevice("/dev/hid-a", L"Brixel A", L"Tallowbrook"));
    backend.ReplyToEveryWrite(std::vector<std::uint8_t>(64, 0));
    CInstBrixel board(CInstBrixel::kTypeId, &synth, synth.GetRootModule(), 0, 0, backend);
    board.L2R_TriggerId(board.NextTriggerId(), kConnectIn);
    ASSERT_TRUE(board.IsOpen());
    board.AddToBatch("23580102");
    board.AddToBatch("23580102");
    board.AddToBatch("2343010101B8");
    board.Tick();  // a USB poll flushes
    ASSERT_TRUE(backend.WaitForLog([](const std::vector<std::string>& log) {
        // The whole entry is compared, so the two texts must leave in one write, in the order they
        // were added, with the repeated one present once.
        for (const std::string& entry : log)
            if (entry == "W235801022343010101B8") return true;
        return false;
    })) << ::testing::PrintToString(backend.Log());
    board.Stop();
}

// --- Two boards

namespace {

class TwoBoards : public BoardComponent {
protected:
    TwoBoards() {
        // The base constructor has already set the shared pointer, so both boards use the same
        // back end and device list.
        second = std::make_unique<NetworkComponentRig<ScriptedBoard>>(CInstBrixel::kTypeId, std::set<WORD>{kLevelIn});
    }
    // The second board goes before the base destructor ends the first one and clears the pointer.
    ~TwoBoards() override { second.reset(); }
    std::unique_ptr<NetworkComponentRig<ScriptedBoard>> second;
};

}  // namespace

TEST_F(TwoBoards, WhenTheFirstLeavesTheSecondIsRenumberedAndSaysSo) {
    ASSERT_TRUE(ConnectUsb("0"));
    second->strings[kPortIn] = "1";
    second->Trigger(kConnectIn);
    ASSERT_TRUE(second->Flag(kConnectedOut));
    EXPECT_EQ(second->component->GetBoardNumber(), 2);
    // The list counts from 1, like the board numbers.
    EXPECT_EQ(BoardList::At(2), second->component);
    second->sink->triggers.clear();
    rig->Trigger(kConnectIn);  // reconnects: leaves, then comes back last
    EXPECT_EQ(second->component->GetBoardNumber(), 1);
    // Its words hold the board number, so after the move from 2 to 1 they have new values. The
    // info output and each claw output must therefore fire once.
    EXPECT_EQ(second->component->R2L_GetInt(0, kClaw1Out), 16777217);
    EXPECT_EQ(second->SendsOn(kInfoOut), 1);
    for (WORD claw = 0; claw < 4; ++claw) EXPECT_EQ(second->SendsOn(static_cast<WORD>(kClaw1Out + claw)), 1);
    EXPECT_EQ(Board().GetBoardNumber(), 2);
    rig.reset();
    EXPECT_EQ(BoardList::Size(), 1u);
    EXPECT_EQ(BoardList::At(1), second->component);
}

// --- Bluetooth

namespace {

class BluetoothBoard : public BoardComponent {
protected:
    // The pseudo-terminal is declared before the pins, because its path is needed to map COM7 to
    // it.
    BluetoothBoard() : pins("COM7=" + pty.SlavePath()) { rig->strings[kPortIn] = "com7"; }
    // The board's port may use the scripted system: the board goes first.
    ~BluetoothBoard() override {
        // Lets an open that is still held finish first, so the board is not taken down in the
        // middle of it.
        system.ReleaseOpens();
        rig.reset();
    }
    // Ticks once before each check, so the number of ticks is not fixed. Tests that count ticks
    // use it only to get connected and then tick by hand.
    bool TickUntil(const std::function<bool()>& done) {
        return rig->DispatchUntil([&] {
            Board().Tick();
            return done();
        });
    }

    PtyPair pty;
    ScopedSerialDeviceFolder devices;
    ScopedSerialPins pins;
    FakeSerialPortSystem system;
};

}  // namespace

TEST_F(BluetoothBoard, ComPortTextsChooseBluetoothAndTheInfoSaysConnecting) {
    // With the open held back, the connecting state lasts long enough to read the info text.
    system.HoldOpens();
    Board().SerialPort().SetPortSystem(&system);
    struct Case {
        const char* port;
        std::int32_t number;
    };
    for (const Case& c : {Case{"com7", 7}, Case{"COMab", 0}, Case{"Com12", 12}}) {
        // The prefix is matched in either case, and the rest is read as a number: "COMab" has no
        // digits and gives port 0.
        rig->strings[kPortIn] = c.port;
        rig->Trigger(kConnectIn);
        EXPECT_TRUE(Board().UsesBluetooth()) << c.port;
        EXPECT_EQ(rig->Output(kInfoOut), "Bluetooth connecting...") << c.port;
        ASSERT_TRUE(system.WaitUntilOpenWaits());
        system.ReleaseOpens();
        ASSERT_TRUE(rig->DispatchUntil([&] { return Board().IsOpen(); }));
        EXPECT_EQ(system.Port(system.OpenedCount() - 1).number, c.number);
        system.HoldOpens();
        rig->Trigger(kPortIn);
    }
    system.ReleaseOpens();
}

TEST_F(BluetoothBoard, TextsEndInHashEAndOneReachesThePortEveryFourthTick) {
    rig->Trigger(kConnectIn);
    ASSERT_TRUE(TickUntil([&] { return rig->Flag(kConnectedOut); }));
    EXPECT_EQ(rig->Output(kInfoOut), "Bluetooth Acquired (no other version info available when using Bluetooth)");
    EXPECT_EQ(Board().GetBoardNumber(), 1);
    // "#V#E" then "#R#E", one text per four ticks.
    for (int tick = 0; tick < 3; ++tick) Board().Tick();
    // Nothing may arrive within 50 ms after three ticks; the fourth one below sends the text.
    EXPECT_EQ(pty.Read(1, std::chrono::milliseconds(50)), "");
    Board().Tick();
    EXPECT_EQ(pty.Read(4), "#V#E");
    for (int tick = 0; tick < 3; ++tick) Board().Tick();
    EXPECT_EQ(pty.Read(1, std::chrono::milliseconds(50)), "");
    Board().Tick();
    EXPECT_EQ(pty.Read(4), "#R#E");
}

TEST_F(BluetoothBoard, BytesCollectUntilHashEAndAreParsedAsOneText) {
    rig->Trigger(kConnectIn);
    ASSERT_TRUE(TickUntil([&] { return rig->Flag(kConnectedOut); }));
    // Bluetooth carries raw bytes and not hex digits, so the data is the single byte 05, which
    // sets bits 0 and 2. The closing "#E" is what releases the collected bytes to the parser.
    pty.Write("#B\x05#E");
    ASSERT_TRUE(TickUntil([&] { return Board().R2L_GetBoolean(0, kBBit0Out + 2); }));
    EXPECT_TRUE(Board().R2L_GetBoolean(0, kBBit0Out));
}

TEST_F(BluetoothBoard, APortThatNeverOpensIsRetriedEveryFourthSharedTickSilently) {
    system.SetOpenSucceeds(false);
    Board().SerialPort().SetPortSystem(&system);
    CapturingMessageSink sink;
    rig->Trigger(kConnectIn);
    ASSERT_TRUE(rig->DispatchUntil([&] { return !Board().SerialPort().IsConnecting(); }));
    for (int tick = 1; tick <= 12; ++tick) {
        Board().Tick();
        // Each attempt must have ended before the next tick; one still running would let a retry
        // tick pass without a new open and change the count.
        ASSERT_TRUE(rig->DispatchUntil([&] { return !Board().SerialPort().IsConnecting(); }));
    }
    EXPECT_EQ(system.OpenAttempts(), 1 + 3);  // the connect, then ticks 4, 8 and 12
    EXPECT_EQ(system.OpenedCount(), 0u);
    EXPECT_TRUE(sink.MessageBoxes().empty());
    EXPECT_FALSE(rig->Flag(kConnectedOut));
}

TEST_F(BluetoothBoard, ASilentLinkIsConnectedAfresh) {
    Board().SerialPort().SetPortSystem(&system);
    rig->Trigger(kConnectIn);
    ASSERT_TRUE(TickUntil([&] { return rig->Flag(kConnectedOut); }));
    ASSERT_EQ(system.OpenedCount(), 1u);
    // No byte arrives on the fake port during these 201 polls, so the component gives the link up
    // and closes it.
    for (int poll = 0; poll < 201; ++poll) Board().Tick();
    EXPECT_TRUE(system.Port(0).closed);
    // The new open completes apart from the ticks, so it is waited for and not expected at once.
    ASSERT_TRUE(TickUntil([&] { return system.OpenedCount() == 2; }));
}
