/*
 * Runs the clipboard against a real X server, with a second client, the peer, on the other side of
 * the selection. When the peer reads, its request is answered from this process's own event
 * handling, so the tests pump messages until the reply has arrived. When the clipboard reads, the
 * peer owns the selection and answers while the call waits. The fixture starts a private Xvfb
 * server, points DISPLAY at it and makes the display the window back end before a test begins, and
 * takes these down in the opposite direction.
 */
#include "window/X11Clipboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/GdiplusHelpers.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/MemoryStream.h"
#include "support/CapturingMessageSink.h"
#include "support/IndependentPngReader.h"
#include "support/MessagePump.h"
#include "support/MissingTool.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/X11SelectionPeer.h"
#include "support/XvfbServer.h"
#include "window/CWnd.h"
#include "window/WindowBackend.h"
#include "window/X11Display.h"

namespace {

using qm::test::X11SelectionPeer;
using Reply = X11SelectionPeer::Reply;
using namespace std::chrono_literals;

// Two letters of the word lie outside ASCII: Windows-1252 has one byte for each, UTF-8 two, so the
// word is five bytes here and seven below. The literal is split before the last letter because a
// hex escape takes in the hex digits that follow it, and "e" is one.
const std::string kGroesse1252 = "Gr\xF6\xDF" "e";
const std::string kGroesseUtf8 = "Gr\xC3\xB6\xC3\x9F" "e";

// The search goes on one character after the last match began, so overlapping matches count too:
// "aa" occurs twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Noise does not compress, so the PNG is about as large as its pixels.
std::vector<BYTE> NoisePng(int side) {
    Gdiplus::Bitmap image(side, side, Gdiplus::PixelFormat32bppARGB);
    // A fixed seed gives the same picture in every run, so the size the test relies on does not
    // vary.
    std::uint32_t state = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The product overflows 32 bits by design: unsigned arithmetic wraps, which is the
            // generator's modulus.
            state = state * 1664525u + 1013904223u;
            // The shift leaves 24 bits for red, green and blue and drops the lowest eight, which
            // repeat soonest in this kind of generator. Alpha is fixed at FF.
            image.SetPixel(x, y, Gdiplus::Color(0xFF000000u | (state >> 8)));
        }
    CLSID png{};
    MemoryStream stream;
    // EXPECT, since the fatal ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    EXPECT_GE(GetEncoderClsid(u"image/png", &png), 0);
    EXPECT_EQ(image.Save(&stream, &png), Gdiplus::Ok);
    return stream.Data();
}

// Holds one server, one peer and the clipboard under test. The pointers may be null: a SetUp that
// ends early leaves the later ones unset, and TearDown runs all the same.
class X11ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Before the back end is chosen, so that DISPLAY already names the new server when our
        // connection is opened.
        StartServer();
        // StartServer makes no peer when the server does not run, so the steps below would use a
        // null pointer; the test has to end here.
        if (!server->IsRunning()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(server->Reason());
        ASSERT_TRUE(SetWindowBackend(&GetX11Display()));
        // Tells TearDown that there is a back end to undo; it stays false when SetUp ended before
        // this point.
        backendSet = true;
        clipboard = std::make_unique<X11Clipboard>(GetX11Display());
        ASSERT_TRUE(peer->IsOpen());
    }
    void TearDown() override {
        // The clipboard was built on the display, so it goes before the display is disconnected;
        // the peer, a client of the same server, has left by then too.
        peer.reset();
        clipboard.reset();
        if (backendSet) {
            GetX11Display().Disconnect();
            SetWindowBackend(nullptr);
        }
        DiscardPendingMessages();
    }
    // Also called in the middle of a test to go on with a new server. The old peer and the old
    // DISPLAY setting are destroyed first: a plain assignment would build the new object and then
    // run the old one's destructor, after the new value was set.
    void StartServer() {
        peer.reset();
        display.reset();
        server = std::make_unique<qm::test::XvfbServer>(64, 64);
        if (!server->IsRunning()) return;
        display = std::make_unique<qm::test::ScopedEnvironmentVariable>("DISPLAY", server->DisplayName().c_str());
        peer = std::make_unique<X11SelectionPeer>(server->DisplayName());
    }
    // Our side keeps answering (through the back end's pump) while the peer waits for the reply.
    static Reply Await(std::future<Reply> reply) {
        // The limit lies above the 15 seconds that the picture test gives the peer for its read,
        // so the peer's own limit ends a slow read first.
        EXPECT_TRUE(PumpMessagesUntil(
            [&] {
                PumpWindowMessages();
                // A wait of zero only polls. Blocking on the future here would stop the pump, and
                // the peer waits for the answer that the pump sends.
                return reply.wait_for(0s) == std::future_status::ready;
            },
            20s));
        return reply.get();
    }

    // Declared first and so destroyed last, after the objects whose messages it collects.
    CapturingMessageSink sink;
    std::unique_ptr<qm::test::XvfbServer> server;
    std::unique_ptr<qm::test::ScopedEnvironmentVariable> display;
    std::unique_ptr<X11SelectionPeer> peer;
    std::unique_ptr<X11Clipboard> clipboard;
    bool backendSet = false;
};

TEST_F(X11ClipboardTest, TextWeSetIsReadByAnotherClientAsUtf8) {
    ASSERT_TRUE(clipboard->SetText(CString(kGroesse1252.c_str())));
    EXPECT_TRUE(clipboard->OwnsSelection());

    // One text is offered under two names, and the reply has to carry the name that was asked for
    // as its type.
    for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
        const Reply reply = Await(peer->Read(target));
        ASSERT_TRUE(reply.converted) << target;
        EXPECT_EQ(reply.data, kGroesseUtf8) << target;
        EXPECT_EQ(reply.type, target);
        EXPECT_FALSE(reply.incremental);
    }
    const Reply targets = Await(peer->Read("TARGETS"));
    ASSERT_TRUE(targets.converted);
    EXPECT_EQ(targets.type, "ATOM");
    // Compared as a whole, so an additional target or another order fails as well.
    EXPECT_EQ(targets.atoms, (std::vector<std::string>{"TARGETS", "TIMESTAMP", "UTF8_STRING", "text/plain;charset=utf-8"}));
    const Reply stamp = Await(peer->Read("TIMESTAMP"));
    EXPECT_TRUE(stamp.converted);
    EXPECT_EQ(stamp.type, "INTEGER");
    // Being answered and being converted are separate: a refusal is an answer without data, which
    // a requestor can tell from an owner that is silent.
    for (const char* missing : {"image/png", "STRING", "MULTIPLE"}) {
        const Reply refused = Await(peer->Read(missing));
        EXPECT_TRUE(refused.answered) << missing;
        EXPECT_FALSE(refused.converted) << missing << " is not offered";
    }

    // Our own selection reads back without asking the server.
    CString back;
    ASSERT_TRUE(clipboard->GetText(back));
    EXPECT_EQ(std::string(back.View()), kGroesse1252);
    EXPECT_TRUE(clipboard->HasText());
    EXPECT_FALSE(clipboard->HasImage());
    // The peer counts requests that reach it; zero shows that GetText, HasText and HasImage were
    // settled on our side.
    EXPECT_EQ(peer->RequestsSeen(), 0);
    EXPECT_TRUE(sink.DebugText().empty()) << sink.DebugText();
}

TEST_F(X11ClipboardTest, TextAnotherClientOwnsReadsBackAsWindows1252) {
    struct Case {
        const char* target;
        std::string utf8;
        std::string expected;
    };
    // In the second case seven bytes of UTF-8 become three: U+2603 turns into "?", the space
    // stays, and U+20AC turns into 80. The last case shows that an empty text is still a text:
    // HasText and GetText both succeed.
    const Case cases[] = {
        {"UTF8_STRING", kGroesseUtf8, kGroesse1252},
        // Characters without a Windows-1252 byte become '?'; the euro sign has one.
        {"UTF8_STRING", "\xE2\x98\x83 \xE2\x82\xAC", "? \x80"},
        // An owner without UTF8_STRING is asked for the MIME type.
        {"text/plain;charset=utf-8", "caf\xC3\xA9", "caf\xE9"},
        {"UTF8_STRING", "", ""},
    };
    for (const Case& c : cases) {
        // Own replaces what the peer offered in the round before, so each case is read from a new
        // owner state.
        ASSERT_TRUE(peer->Own({{c.target, c.utf8}}));
        EXPECT_TRUE(clipboard->HasText()) << c.target;
        EXPECT_FALSE(clipboard->HasImage());
        CString text;
        ASSERT_TRUE(clipboard->GetText(text)) << c.target;
        EXPECT_EQ(std::string(text.View()), c.expected);
    }
    // An owner with a picture only has no text.
    ASSERT_TRUE(peer->Own({{"image/png", "\x89PNG"}}));
    EXPECT_FALSE(clipboard->HasText());
    EXPECT_TRUE(clipboard->HasImage());
    // Filled beforehand so that the check below shows GetText clearing its argument when it fails.
    CString text("left over");
    EXPECT_FALSE(clipboard->GetText(text));
    EXPECT_TRUE(text.IsEmpty());
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(clipboard->GetPng(png));
    // Four bytes are no complete PNG. That they come back unchanged shows that GetPng hands the
    // data through without decoding it.
    EXPECT_EQ(std::string(png.begin(), png.end()), "\x89PNG");
    EXPECT_TRUE(sink.DebugText().empty()) << "a refused target is no failure: " << sink.DebugText();
}

// The program's own data goes under its private target only, to another instance of the program
// as well; text set after it takes its place.
TEST_F(X11ClipboardTest, ThePrivateTargetCarriesTheProgramsOwnDataBothWays) {
    const std::string target = "application/x-quillmere-components";
    // The second byte is zero, so code that treated the data as a C string would pass on one byte
    // instead of seven.
    const std::vector<std::uint8_t> ours{0x1c, 0x00, 0x01, 0x00, 0xff, 0x00, 0x7f};
    ASSERT_TRUE(clipboard->SetPrivateData(ours));
    const Reply targets = Await(peer->Read("TARGETS"));
    EXPECT_EQ(targets.atoms, (std::vector<std::string>{"TARGETS", "TIMESTAMP", target}));
    const Reply reply = Await(peer->Read(target));
    ASSERT_TRUE(reply.converted);
    EXPECT_EQ(reply.data, std::string(ours.begin(), ours.end()));
    EXPECT_FALSE(Await(peer->Read("UTF8_STRING")).converted);
    EXPECT_TRUE(clipboard->HasPrivateData());
    EXPECT_FALSE(clipboard->HasText());

    ASSERT_TRUE(clipboard->SetText("words"));
    EXPECT_FALSE(clipboard->HasPrivateData());
    EXPECT_FALSE(Await(peer->Read(target)).converted) << "text took the data's place";

    // Another instance owns it.
    const std::string theirs("\x1c\x00\x02", 3);
    // The length of the data above is given as 3 because it contains a zero, at which the string
    // would otherwise end.
    ASSERT_TRUE(peer->Own({{target, theirs}}));
    EXPECT_TRUE(clipboard->HasPrivateData());
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(clipboard->GetPrivateData(read));
    EXPECT_EQ(std::string(read.begin(), read.end()), theirs);
    ASSERT_TRUE(peer->Own({{"UTF8_STRING", "text only"}}));
    EXPECT_FALSE(clipboard->HasPrivateData());
    EXPECT_FALSE(clipboard->GetPrivateData(read));
}

TEST_F(X11ClipboardTest, ALargePictureGoesInPiecesAndDecodes) {
    const std::string python = qm::test::FindPython();
    if (python.empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL("python3 is not installed");
    const std::vector<BYTE> png = NoisePng(320);
    // 320 by 320 pixels with three random bytes each are 307,200 bytes that compression cannot
    // reduce. If the picture fell below the limit, the test would no longer reach the transfer in
    // pieces.
    ASSERT_GT(png.size(), 300000u) << "larger than one request may carry";
    ASSERT_TRUE(clipboard->SetPng(png));
    EXPECT_FALSE(clipboard->HasText());
    const Reply targets = Await(peer->Read("TARGETS"));
    EXPECT_EQ(targets.atoms, (std::vector<std::string>{"TARGETS", "TIMESTAMP", "image/png"}));

    // The longer wait allows for the many round trips: in an incremental transfer the owner sends
    // the next piece once the requestor has deleted the property with the last one.
    const Reply reply = Await(peer->Read("image/png", 15s));
    ASSERT_TRUE(reply.converted);
    EXPECT_TRUE(reply.incremental);
    EXPECT_EQ(reply.type, "image/png");
    // Fatal on purpose: std::equal below runs over the length of png and would read past the end
    // of a shorter reply.
    ASSERT_EQ(reply.data.size(), png.size());
    // The cast matters where char is signed: the first byte of a PNG, 89, would compare as -119
    // against 137.
    EXPECT_TRUE(std::equal(png.begin(), png.end(), reply.data.begin(), [](BYTE a, char b) { return a == BYTE(b); }));

    qm::test::TempFolder folder;
    const std::string file = folder.Path() + "/read.png";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Python opens the file.
    std::ofstream(file, std::ios::binary).write(reply.data.data(), std::streamsize(reply.data.size()));
    std::string decoded;
    ASSERT_TRUE(qm::test::ReadPngIndependently(python, file, decoded)) << decoded;
    // The reader's first line holds the width and the height.
    EXPECT_EQ(decoded.substr(0, decoded.find('\n')), "320 320");

    // A second requestor while the first has finished: the transfer is repeatable.
    const Reply again = Await(peer->Read("image/png", 15s));
    EXPECT_EQ(again.data.size(), png.size());
}

TEST_F(X11ClipboardTest, AfterAnotherClientTakesTheSelectionWeAnswerNothingMore) {
    ASSERT_TRUE(clipboard->SetText("ours"));
    // Kept while we are still the owner, to send requests straight to this window after the
    // selection has moved on.
    const unsigned long ourWindow = clipboard->GetWindow();
    ASSERT_NE(ourWindow, 0u);
    ASSERT_TRUE(peer->Own({{"UTF8_STRING", "theirs"}}));
    // The server tells us of the loss by an event, so OwnsSelection changes only once that event
    // has been pumped.
    ASSERT_TRUE(PumpMessagesUntil(
        [&] {
            PumpWindowMessages();
            return !clipboard->OwnsSelection();
        },
        5s));
    // A requestor that still thinks us the owner is refused.
    const Reply stale = Await(peer->RequestFrom(ourWindow, "UTF8_STRING"));
    EXPECT_TRUE(stale.answered);
    EXPECT_FALSE(stale.converted);
    const Reply staleTargets = Await(peer->RequestFrom(ourWindow, "TARGETS"));
    EXPECT_FALSE(staleTargets.converted);

    std::string text;
    ASSERT_TRUE(clipboard->GetUtf8Text(text));
    EXPECT_EQ(text, "theirs");
    // Shows that the text came from the peer by a request and not from anything we had kept.
    EXPECT_GT(peer->RequestsSeen(), 0);

    // Taking it back, and emptying it, reach the peer.
    ASSERT_TRUE(clipboard->SetText("ours again"));
    EXPECT_EQ(Await(peer->Read("UTF8_STRING")).data, "ours again");
    EXPECT_FALSE(peer->Owns());
    // Gives the selection up altogether, so neither side owns it: our read finds nothing, and the
    // peer's read is refused.
    clipboard->Empty();
    EXPECT_FALSE(clipboard->OwnsSelection());
    EXPECT_FALSE(clipboard->GetUtf8Text(text));
    EXPECT_FALSE(Await(peer->Read("UTF8_STRING")).converted) << "no owner: the server refuses";
}

TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersEndsTheReadAfterTheWait) {
    // Each of the three reads below waits this long in full, so the test takes about 600 ms.
    clipboard->SetReplyWait(200ms);
    ASSERT_TRUE(peer->Own({{"UTF8_STRING", "never sent"}}, X11SelectionPeer::Answering::Never));
    CString text("left over");
    EXPECT_FALSE(clipboard->GetText(text));
    EXPECT_TRUE(text.IsEmpty());
    // Once, although there is a second text target to ask for: silence ends the read, and only a
    // refusal leads on to the next target.
    EXPECT_EQ(Occurrences(sink.DebugText(), "the owner of the clipboard did not answer within 200 ms"), 1u) << sink.DebugText();
    std::vector<std::uint8_t> png;
    EXPECT_FALSE(clipboard->GetPng(png));
    EXPECT_FALSE(clipboard->HasImage());
    // The sink was not cleared in between, so the count covers GetText, GetPng and HasImage with
    // one message each.
    EXPECT_EQ(Occurrences(sink.DebugText(), "did not answer"), 3u) << "once per failed read";
}

// Its counter shows whether an exposure has been dispatched as a paint.
class CountedWindow : public CWnd {
public:
    int paints = 0;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        ++paints;
    }
};

TEST_F(X11ClipboardTest, AWaitLeavesTheEventsOfOurWindowsQueued) {
    CountedWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Window", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr));
    clipboard->SetReplyWait(200ms);
    ASSERT_TRUE(peer->Own({{"UTF8_STRING", "never sent"}}, X11SelectionPeer::Answering::Never));
    std::string text;
    // The window was created just before, so its events arrive on our connection while this read
    // waits there. The read may take the events of its own transfer and has to leave the others in
    // place.
    EXPECT_FALSE(clipboard->GetUtf8Text(text));
    CString error;
    Display* connection = GetX11Display().ServiceConnection(error);
    ASSERT_NE(connection, nullptr);
    // QueuedAlready counts the events Xlib has read so far without reading more, so a number above
    // zero means that they were met during the wait and kept.
    EXPECT_GT(XEventsQueued(connection, QueuedAlready), 0) << "the window's map and exposure wait for PumpEvents";
    EXPECT_EQ(window.paints, 0);
    // The kept events still have their effect: the next pump paints the window.
    ASSERT_TRUE(PumpMessagesUntil(
        [&] {
            PumpWindowMessages();
            return window.paints > 0;
        },
        5s));
    window.DestroyWindow();
}

TEST_F(X11ClipboardTest, TextAnotherClientSendsInPiecesIsReadWhole) {
    std::string utf8;
    for (int i = 0; i < 700; ++i) utf8 += "Gr\xC3\xB6\xC3\x9F" "e ";
    // 700 times eight bytes are 5,600, sent as five pieces of 997 and a last one of 615. The first
    // cut falls between the two bytes of a letter (997 is 124 times 8 plus 5), so the pieces must
    // be joined as bytes before they are read as text.
    ASSERT_TRUE(peer->Own({{"UTF8_STRING", utf8}}, X11SelectionPeer::Answering::InPieces, 997));
    std::string text;
    ASSERT_TRUE(clipboard->GetUtf8Text(text));
    EXPECT_EQ(text, utf8);
}

TEST_F(X11ClipboardTest, TheClipboardWorksAgainOnTheNextServer) {
    ASSERT_TRUE(clipboard->SetText("before"));
    // Xlib's default for a broken connection ends the process: the peer leaves first.
    peer.reset();
    server->Stop();
    // Another test's server may take the display number now: name none.
    display->Set(nullptr);
    // The broken connection is noticed while pumping, so the state cannot be checked right after
    // the server stops.
    ASSERT_TRUE(PumpMessagesUntil(
        [&] {
            PumpWindowMessages();
            return !GetX11Display().IsConnected();
        },
        5s));
    EXPECT_FALSE(clipboard->OwnsSelection());
    // Leaves the messages about the lost server out of the count below.
    sink.Clear();
    EXPECT_FALSE(clipboard->SetText("nowhere"));
    EXPECT_EQ(Occurrences(sink.DebugText(), "no X display for the clipboard"), 1u) << sink.DebugText();

    // Neither the back end nor the clipboard is set up again. The same objects have to connect
    // anew at their next use, through the DISPLAY that StartServer sets.
    StartServer();
    ASSERT_TRUE(server->IsRunning());
    ASSERT_TRUE(peer->IsOpen());
    std::string text;
    EXPECT_FALSE(clipboard->GetUtf8Text(text)) << "what we held went with the old server";
    ASSERT_TRUE(clipboard->SetText("after"));
    EXPECT_EQ(Await(peer->Read("UTF8_STRING")).data, "after");
}

}  // namespace
