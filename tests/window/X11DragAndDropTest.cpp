/*
 * Plays the source side of X11 drag and drop (XDND) against a real child window and checks both
 * ends of the conversation: the calls its drop target gets, and the Status and Finished replies
 * the source gets back. A test offers data by type, sends Enter, then Position, then Leave or
 * Drop, and pumps events until the reply or call it waits for has come. The recording target
 * copies what it is given during each callback, so the tests compare afterwards. The fixture
 * registers that target before each test and revokes it at the end. Replies pile up in a source
 * object, so a test that drops repeatedly makes a new source for each drop.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/MissingTool.h"
#include "support/X11DndSource.h"
#include "support/X11WindowRig.h"
#include "window/CWnd.h"
#include "window/DropTarget.h"
#include "window/X11Display.h"

namespace {

using qm::test::X11DndSource;
using qm::test::X11WindowRig;

// One callback, copied into owned values, because the tests look at it after the callback and its
// IDropData reference are gone.
struct DropCall {
    std::string kind;  // "enter", "over", "leave", "drop"
    DWORD keys = 0;
    POINT point{};
    bool hasFileList = false;
    std::vector<std::string> files;
    bool hasText = false;
    // Windows-1252 bytes, not UTF-8: the tests expect a sent C3 B6 to arrive here as the single
    // byte F6.
    std::string text;
    bool hasBitmap = false;
    std::vector<std::uint8_t> bitmap;
};

// Records what the drag hands the window and answers as the test says.
class RecordingDropTarget : public IDropTarget {
public:
    // Returned by enter and over alone. OnDrop returns true whatever this holds, so a refusal has
    // to show in the drop never reaching the target.
    DWORD answer = DROPEFFECT_COPY;
    std::vector<DropCall> calls;

    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const DropCall& call : calls) kinds.push_back(call.kind);
        return kinds;
    }
    // Runs inside the next OnDragEnter.
    std::function<void()> onEnter;

    DWORD OnDragEnter(const IDropData& data, DWORD keys, POINT point) override {
        Record("enter", data, keys, point);
        if (onEnter) onEnter();
        return answer;
    }
    DWORD OnDragOver(const IDropData& data, DWORD keys, POINT point) override {
        Record("over", data, keys, point);
        return answer;
    }
    // A leave comes with no data, keys or point, so the other fields keep their defaults and say
    // nothing about the drag.
    void OnDragLeave() override {
        DropCall call;
        call.kind = "leave";
        calls.push_back(call);
    }
    // The DWORD is not recorded, so keys is 0 in a "drop" call whatever was held.
    bool OnDrop(const IDropData& data, DWORD, POINT point) override {
        Record("drop", data, 0, point);
        return true;
    }

private:
    // Asks for files, text and picture on each enter, over and drop, whatever the test is about.
    // That makes the source's request list meaningful: a type missing from it was not fetched even
    // though the target asked for its contents.
    void Record(const char* kind, const IDropData& data, DWORD keys, POINT point) {
        DropCall call;
        call.kind = kind;
        call.keys = keys;
        call.point = point;
        call.hasFileList = data.HasFileList();
        for (const CString& name : GetDroppedFileNames(data)) call.files.emplace_back(name.View());
        call.hasText = data.HasText();
        call.text = std::string(data.GetText().View());
        call.hasBitmap = data.HasBitmap();
        data.GetBitmap(call.bitmap);
        calls.push_back(call);
    }
};

// A text/uri-list ends each line with CR LF and percent-encodes its paths, so the second entry
// must come out as "/tmp/second one.rmo", with %20 turned into a space.
const char* const kTwoFiles = "file:///tmp/first.hom\r\nfile:///tmp/second%20one.rmo\r\n";

class X11DragAndDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
        // The offset 10,20 is what turns root points into client points throughout: root 40,50 is
        // expected as client 30,30. The window is 100 by 80, so the points the tests use, up to
        // 60,70, fall inside it.
        ASSERT_TRUE(window.CreateEx(0, nullptr, "Drops", WS_CHILD | WS_VISIBLE, 10, 20, 100, 80, static_cast<HWND>(rig.Host().Id())));
        X11WindowRig::Settle();
        ASSERT_TRUE(GetWindowBackend().RegisterDropTarget(window, &target));
        // The source addresses its messages to the native X window, not to the HWND. The id stays
        // usable after a revoke, which lets a test go on sending to a window that has no target.
        xWindow = GetX11Display().NativeWindowOf(window.m_hWnd);
        source = std::make_unique<X11DndSource>();
        ASSERT_TRUE(source->IsOpen());
    }
    void TearDown() override {
        source.reset();
        // googletest runs TearDown even when SetUp stopped early, so the window may not exist. The
        // revoke has to happen here: members are destroyed in reverse order, which ends target
        // before window, and a drag must not reach a dead target.
        if (window.m_hWnd) GetWindowBackend().RevokeDropTarget(window);
    }

    // One Position, answered.
    bool MoveTo(int rootX, int rootY, unsigned long time = CurrentTime) {
        // Counted before sending, so that replies to earlier positions cannot satisfy the wait.
        // With one Status already in, the wait ends at the second.
        const std::size_t before = source->Statuses().size();
        source->Position(xWindow, rootX, rootY, time);
        return X11WindowRig::PumpUntil([&] { return source->Statuses().size() > before; });
    }
    // True once any Finished has come. The list is not emptied, so a second drop on the same
    // source would return at once on the first drop's reply.
    bool DropHere() {
        source->Drop(xWindow);
        return X11WindowRig::PumpUntil([&] { return !source->Finishes().empty(); });
    }

    X11WindowRig rig{200, 150, false};
    CWnd window;
    RecordingDropTarget target;
    unsigned long xWindow = 0;
    std::unique_ptr<X11DndSource> source;
};

TEST_F(X11DragAndDropTest, ARegisteredWindowIsXdndAwareVersion5UntilRevokedAndThenTakesNothing) {
    EXPECT_EQ(source->AwareVersionOf(xWindow), 5);
    GetWindowBackend().RevokeDropTarget(window);
    EXPECT_EQ(source->AwareVersionOf(xWindow), 0);

    // The source sends to the revoked window anyway. It must still get a Status and a Finished,
    // both refusing, or it would be left waiting for a reply.
    source->SetOffers({{"text/uri-list", kTwoFiles}});
    source->Enter(xWindow);
    ASSERT_TRUE(MoveTo(40, 50));
    EXPECT_FALSE(source->Statuses().back().accepted);
    ASSERT_TRUE(DropHere());
    EXPECT_FALSE(source->Finishes().back().accepted);
    EXPECT_TRUE(target.calls.empty());

    ASSERT_TRUE(GetWindowBackend().RegisterDropTarget(window, &target));
    EXPECT_EQ(source->AwareVersionOf(xWindow), 5);
    ASSERT_TRUE(GetWindowBackend().RegisterDropTarget(window, nullptr));
    EXPECT_EQ(source->AwareVersionOf(xWindow), 0) << "a null target takes the window out of drag and drop";
}

// The target answers copy from its enter, but by then it is revoked, so the Status must refuse all
// the same. Record runs before onEnter, which is why "enter" is in the list; no over, leave or
// drop may follow it.
TEST_F(X11DragAndDropTest, ATargetRevokedInsideItsEnterIsAnsweredNoneAndToldNothingMore) {
    target.onEnter = [&] { GetWindowBackend().RevokeDropTarget(window); };
    source->SetOffers({{"text/uri-list", kTwoFiles}});
    source->Enter(xWindow);
    ASSERT_TRUE(MoveTo(40, 50));
    EXPECT_FALSE(source->Statuses().back().accepted);
    ASSERT_TRUE(MoveTo(41, 50));
    ASSERT_TRUE(DropHere());
    EXPECT_FALSE(source->Finishes().back().accepted);
    EXPECT_EQ(target.Kinds(), std::vector<std::string>{"enter"});
}

TEST_F(X11DragAndDropTest, ADragOverTheWindowEntersMovesAndLeavesWithTheFilesAtClientPoints) {
    source->SetOffers({{"text/uri-list", kTwoFiles}});
    source->Enter(xWindow);
    ASSERT_TRUE(MoveTo(40, 50));
    ASSERT_TRUE(MoveTo(41, 52));
    source->Leave(xWindow);
    // XDND has no reply to a leave, so the wait is on the target's third call rather than on
    // anything the source receives.
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return target.calls.size() == 3; }));

    EXPECT_EQ(target.Kinds(), (std::vector<std::string>{"enter", "over", "leave"}));
    const DropCall& enter = target.calls[0];
    // 40 - 10 = 30 across and 50 - 20 = 30 down; the second position, 41,52, gives 31,32 in the
    // same way.
    EXPECT_EQ(enter.point.x, 30);
    EXPECT_EQ(enter.point.y, 30);
    EXPECT_EQ(target.calls[1].point.x, 31);
    EXPECT_EQ(target.calls[1].point.y, 32);
    // The position sent carries just a point and a time, yet the target must be told that the left
    // button is held.
    EXPECT_TRUE(enter.keys & MK_LBUTTON);
    EXPECT_TRUE(enter.hasFileList);
    EXPECT_EQ(enter.files, (std::vector<std::string>{"/tmp/first.hom", "/tmp/second one.rmo"}));
    EXPECT_FALSE(enter.hasText);
    EXPECT_FALSE(enter.hasBitmap);
    ASSERT_EQ(source->Statuses().size(), 2u);
    for (const X11DndSource::Reply& status : source->Statuses()) {
        EXPECT_TRUE(status.accepted);
        EXPECT_EQ(status.action, "XdndActionCopy");
    }
    // Record asked for the files in both the enter and the over, so the second answer must come
    // from what the first read brought.
    EXPECT_EQ(source->Requests(), std::vector<std::string>{"text/uri-list"}) << "the file list is read once a drag";
    EXPECT_TRUE(source->Finishes().empty());
}

TEST_F(X11DragAndDropTest, ARefusingTargetIsShownAsNoActionAndADropThenOnlyLeaves) {
    target.answer = DROPEFFECT_NONE;
    source->SetOffers({{"text/uri-list", kTwoFiles}});
    source->Enter(xWindow);
    ASSERT_TRUE(MoveTo(40, 50));
    EXPECT_FALSE(source->Statuses().back().accepted);
    EXPECT_EQ(source->Statuses().back().action, "");
    // The source drops despite the refusal. The target gets a leave in place of the drop, so it
    // can still end its drag state, and the source gets a refusing Finished with no action.
    ASSERT_TRUE(DropHere());
    EXPECT_EQ(target.Kinds(), (std::vector<std::string>{"enter", "leave"}));
    EXPECT_FALSE(source->Finishes().back().accepted);
    EXPECT_EQ(source->Finishes().back().action, "");
}

TEST_F(X11DragAndDropTest, ADropHandsOverFilesTextAndPictureReadOnlyAtTheDrop) {
    // The bytes after the PNG signature are no real image. The test passes because the picture is
    // handed over as the encoded bytes that were sent, not decoded on the way.
    const std::string png = "\x89PNG\r\n\x1a\n picture bytes";
    // Four types: the source lists them in XdndTypeList.
    source->SetOffers({{"text/uri-list", kTwoFiles},
                       {"text/plain;charset=utf-8", "Gr\xC3\xB6\xC3\x9F" "e"},
                       {"text/plain", "not this one"},
                       {"image/png", png}});
    source->Enter(xWindow);
    ASSERT_TRUE(MoveTo(40, 50));
    EXPECT_TRUE(target.calls[0].hasText) << "text and pictures are known by their types during the drag";
    EXPECT_TRUE(target.calls[0].hasBitmap);
    // Record has already called GetText and GetBitmap in the enter, and still the file list is the
    // one type requested. Text and picture are transferred at the drop.
    EXPECT_EQ(source->Requests(), std::vector<std::string>{"text/uri-list"});
    ASSERT_TRUE(DropHere());

    ASSERT_EQ(target.Kinds(), (std::vector<std::string>{"enter", "drop"}));
    const DropCall& drop = target.calls[1];
    EXPECT_EQ(drop.point.x, 30);
    EXPECT_EQ(drop.point.y, 30);
    EXPECT_EQ(drop.files, (std::vector<std::string>{"/tmp/first.hom", "/tmp/second one.rmo"}));
    EXPECT_TRUE(drop.hasText);
    // The UTF-8 offer wins over plain "text/plain". C3 B6 becomes F6 and C3 9F becomes DF. The "e"
    // is a separate literal because a hex escape takes in all hex digits that follow, and "e" is
    // one.
    EXPECT_EQ(drop.text, "Gr\xF6\xDF" "e");
    EXPECT_TRUE(drop.hasBitmap);
    EXPECT_EQ(std::string(drop.bitmap.begin(), drop.bitmap.end()), png);
    ASSERT_EQ(source->Finishes().size(), 1u);
    EXPECT_TRUE(source->Finishes()[0].accepted);
    EXPECT_EQ(source->Finishes()[0].action, "XdndActionCopy");
}

TEST_F(X11DragAndDropTest, DroppedTextEndsAtItsFirstZeroMapsToWindows1252AndEmptyTextIsNone) {
    struct TextCase {
        std::string sent;
        bool hasText;
        std::string received;
    };
    // Strings with a zero inside need an explicit length, 12 for 5 + 1 + 6, or the constructor
    // would stop at the zero. In the second case E4 B8 AD is a character Windows-1252 lacks and
    // becomes "?", while E2 82 AC, the euro sign, becomes 80. The last two cases leave nothing
    // before the end, so HasText is false at the drop although the type was offered.
    const TextCase cases[] = {
        {std::string("first\0second", 12), true, "first"},
        {"\xE4\xB8\xAD x \xE2\x82\xAC", true, "? x \x80"},
        {"", false, ""},
        {std::string("\0tail", 5), false, ""},
    };
    for (const TextCase& c : cases) {
        target.calls.clear();
        // A source of its own for each case, so that its Status and Finished lists start empty and
        // the waits below cannot end on an earlier case's replies.
        auto drag = std::make_unique<X11DndSource>();
        drag->SetOffers({{"UTF8_STRING", c.sent}});
        drag->Enter(xWindow);
        drag->Position(xWindow, 40, 50);
        ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return !drag->Statuses().empty(); }));
        drag->Drop(xWindow);
        ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return !drag->Finishes().empty(); }));
        ASSERT_EQ(target.Kinds(), (std::vector<std::string>{"enter", "drop"}));
        EXPECT_EQ(target.calls[1].hasText, c.hasText) << c.received;
        EXPECT_EQ(target.calls[1].text, c.received);
        EXPECT_FALSE(target.calls[1].hasFileList);
    }
}

// Returns a PNG of pseudo-random pixels, which hardly compress, so the file size follows the image
// size. The fixed seed makes it the same on each run.
std::string NoisePng(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    std::uint32_t state = 1;
    for (int i = 0; i < cairo_image_surface_get_stride(surface) * height; ++i) {
        // A linear congruential step that relies on unsigned wraparound at 32 bits. Bits 16 to 23
        // become the byte: from state 1 the next state is 2745024, which gives 41.
        state = state * 214013u + 2531011u;
        pixels[i] = static_cast<unsigned char>(state >> 16);
    }
    cairo_surface_mark_dirty(surface);
    std::string png;
    // Cairo may deliver the file in several chunks, so the callback appends to the string passed
    // as its closure.
    cairo_surface_write_to_png_stream(
        surface,
        [](void* out, const unsigned char* data, unsigned length) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(surface);
    return png;
}

TEST_F(X11DragAndDropTest, ALargePictureArrivesWholeInIncrPiecesOrInOnePropertyLargerThanOneRead) {
    struct PictureCase {
        const char* how;
        int side;
        std::size_t largestWhole;
    };
    // A property is read 4 MiB at a time.
    const PictureCase cases[] = {
        {"INCR pieces", 300, X11DndSource::kIncrPiece},
        {"one property", 1100, std::size_t(16) << 20},
    };
    for (const PictureCase& c : cases) {
        const std::string png = NoisePng(c.side, c.side);
        // Guards the premise of each case: more than four pieces for INCR, or more than one 4 MiB
        // read for the single property. At side 1100 the raw pixels take 1100 * 1100 * 4 = 4840000
        // bytes against 4194304, a margin that compression could eat up, so the real size is
        // checked.
        ASSERT_GT(png.size(), c.largestWhole == X11DndSource::kIncrPiece ? 4 * X11DndSource::kIncrPiece : std::size_t(4) << 20)
            << c.how;
        target.calls.clear();
        source = std::make_unique<X11DndSource>();
        source->SetLargestWhole(c.largestWhole);
        source->SetOffers({{"image/png", png}});
        source->Enter(xWindow);
        ASSERT_TRUE(MoveTo(40, 50)) << c.how;
        ASSERT_TRUE(DropHere()) << c.how;
        ASSERT_EQ(target.Kinds(), (std::vector<std::string>{"enter", "drop"})) << c.how;
        EXPECT_EQ(target.calls[1].bitmap.size(), png.size()) << c.how;
        EXPECT_TRUE(target.calls[1].bitmap == std::vector<std::uint8_t>(png.begin(), png.end())) << c.how;
        EXPECT_TRUE(source->Finishes()[0].accepted) << c.how;
    }
}

// The enter and the drop are both still delivered. A target therefore has to cope with a drop that
// brings no files, even though the source offered the type.
TEST_F(X11DragAndDropTest, ASourceThatNeverHandsOverItsFilesEndsTheWaitAndTheDropHasNoFiles) {
    source->SetSilent(true);
    source->SetOffers({{"text/uri-list", kTwoFiles}});
    source->Enter(xWindow);
    ASSERT_TRUE(MoveTo(40, 50));
    ASSERT_TRUE(DropHere());
    ASSERT_EQ(target.Kinds(), (std::vector<std::string>{"enter", "drop"}));
    EXPECT_FALSE(target.calls[0].hasFileList);
    EXPECT_TRUE(target.calls[1].files.empty());
}

// A file list the receiver gives up on: one whole property over the 16 MiB a transfer may hold
// (never fetched), and INCR pieces without end (the transfer's 2 s end it). The drag goes on
// without files, and the drop hands over none.
TEST_F(X11DragAndDropTest, AFileListOverTheCapOrWithoutEndIsAbandonedAndTheDragGoesOnWithoutFiles) {
    struct AbandonCase {
        const char* how;
        std::string list;
        std::size_t largestWhole;
        std::size_t piece;
        bool endless;
    };
    const std::string entry = "file:///tmp/" + std::string(100, 'a') + "\r\n";
    // Each entry is 12 + 100 + 2 = 114 bytes. The loop stops at 147169 entries, 16777266 bytes,
    // just 50 over the cap of 16777216.
    std::string huge;
    while (huge.size() <= (std::size_t(16) << 20)) huge += entry;
    // A largestWhole equal to the list's own size keeps the huge list in one property; 0 pushes
    // even the 114-byte entry into INCR pieces.
    const AbandonCase cases[] = {
        {"one property over the cap", huge, huge.size(), X11DndSource::kIncrPiece, false},
        {"INCR pieces without end", entry, 0, 1024, true},
    };
    for (const AbandonCase& c : cases) {
        target.calls.clear();
        source = std::make_unique<X11DndSource>();
        source->SetLargestWhole(c.largestWhole);
        source->SetIncrPieces(c.piece, c.endless);
        source->SetOffers({{"text/uri-list", c.list}});
        source->Enter(xWindow);
        ASSERT_TRUE(MoveTo(40, 50)) << c.how;
        ASSERT_TRUE(MoveTo(42, 50)) << c.how;
        ASSERT_TRUE(DropHere()) << c.how;
        ASSERT_EQ(target.Kinds(), (std::vector<std::string>{"enter", "over", "drop"})) << c.how;
        EXPECT_FALSE(target.calls[0].hasFileList) << c.how;
        EXPECT_TRUE(target.calls[2].files.empty()) << c.how;
        EXPECT_EQ(source->Requests(), std::vector<std::string>{"text/uri-list"}) << c.how << ": read once per drag";
    }
}

// While a source takes its time over the file list, every position is answered at once (no action
// yet), before the read has ended; a leave then ends the read and the drag, and the target hears
// of neither.
TEST_F(X11DragAndDropTest, PositionsAreAnsweredWhileAFileListIsReadAndALeaveEndsTheRead) {
    source->SetLargestWhole(0);
    source->SetIncrPieces(1024, true);
    source->SetOffers({{"text/uri-list", kTwoFiles}});
    // Atomic because the thread that pumps sets it while the helper reads it. While it is false
    // the target has not been entered, so the file read has not yet led to an enter.
    std::atomic<bool> entered{false};
    target.onEnter = [&] { entered = true; };
    std::atomic<bool> helperDone{false};
    std::vector<bool> answeredDuringRead;
    // Plays the source while the test's thread is taken up with pumping. The vector it fills needs
    // no lock, since it is read after the join.
    std::thread helper([&] {
        // Gives up after 5000 sleeps of at least 1 ms and tests once more, so a missing reply ends
        // in a failed expectation rather than a hang.
        const auto waitFor = [](const std::function<bool()>& done) {
            for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return done();
        };
        // The first position starts the read; a late answer comes for it too.
        if (waitFor([&] { return !source->Requests().empty() && !source->Statuses().empty(); })) {
            answeredDuringRead.push_back(!entered);
            for (int i = 0; i < 3; ++i) {
                const std::size_t before = source->Statuses().size();
                source->Position(xWindow, 41 + i, 50);
                if (!waitFor([&] { return source->Statuses().size() > before; })) break;
                answeredDuringRead.push_back(!entered);
            }
        }
        // Reached on each path, also when a wait above gave up; otherwise the pump below would go
        // on without helperDone being set.
        source->Leave(xWindow);
        helperDone = true;
    });
    source->Enter(xWindow);
    source->Position(xWindow, 40, 50);
    const bool pumped = X11WindowRig::PumpUntil([&] { return helperDone.load(); });
    // Joined before the assertion, because ASSERT_TRUE returns from the test on failure, and
    // destroying a thread that is still joinable terminates the program.
    helper.join();
    ASSERT_TRUE(pumped);
    X11WindowRig::Settle();  // what is left queued
    // One entry for the first position and three for 41, 42 and 43. A reply that never came leaves
    // the list short, and one that came after the enter puts a false in it.
    EXPECT_EQ(answeredDuringRead, (std::vector<bool>{true, true, true, true}));
    for (const X11DndSource::Reply& status : source->Statuses()) EXPECT_FALSE(status.accepted);
    EXPECT_TRUE(target.calls.empty()) << "the drag ended before the target heard of it";
    // The window takes the next drag as ever.
    source = std::make_unique<X11DndSource>();
    source->SetOffers({{"text/uri-list", kTwoFiles}});
    source->Enter(xWindow);
    ASSERT_TRUE(MoveTo(40, 50));
    EXPECT_TRUE(source->Statuses().back().accepted);
    EXPECT_EQ(target.calls.back().files.size(), 2u);
}

TEST_F(X11DragAndDropTest, ASourceThatGoesAwayOrASecondDragEndsTheFirstDragCleanly) {
    source->SetOffers({{"text/uri-list", kTwoFiles}});
    source->Enter(xWindow);
    ASSERT_TRUE(MoveTo(40, 50));
    source->Vanish();
    // A vanished source can receive nothing, so the target's leave is the sign that the window
    // noticed.
    ASSERT_TRUE(X11WindowRig::PumpUntil([&] { return target.calls.size() == 2; }));
    EXPECT_EQ(target.Kinds(), (std::vector<std::string>{"enter", "leave"}));

    target.calls.clear();
    source = std::make_unique<X11DndSource>();
    source->SetOffers({{"text/uri-list", kTwoFiles}});
    source->Enter(xWindow);
    ASSERT_TRUE(MoveTo(40, 50));
    // A second Enter with no Leave before it. The target must see the first drag closed by a leave
    // before the new enter, so that its calls stay paired.
    source->Enter(xWindow);
    ASSERT_TRUE(MoveTo(45, 55));
    EXPECT_EQ(target.Kinds(), (std::vector<std::string>{"enter", "leave", "enter"}));
    EXPECT_EQ(target.calls[2].files.size(), 2u);
    EXPECT_EQ(target.calls[2].point.x, 35);
}

TEST_F(X11DragAndDropTest, ADropWithoutAPositionEntersAtThePointerFirst) {
    // A Drop message carries no point, so with no Position before it the pointer's place has to
    // serve: root 60,70 is client 50,50. The target still gets an enter before the drop.
    ASSERT_TRUE(GetWindowBackend().WarpPointer(POINT{60, 70}));
    source->SetOffers({{"text/uri-list", kTwoFiles}});
    source->Enter(xWindow);
    ASSERT_TRUE(DropHere());
    ASSERT_EQ(target.Kinds(), (std::vector<std::string>{"enter", "drop"}));
    EXPECT_EQ(target.calls[1].point.x, 50);
    EXPECT_EQ(target.calls[1].point.y, 50);
    EXPECT_EQ(target.calls[1].files.size(), 2u);
    EXPECT_TRUE(source->Finishes()[0].accepted);
}

TEST_F(X11DragAndDropTest, SourcesOlderThanVersion3AreNotTaken) {
    source->SetOffers({{"text/uri-list", kTwoFiles}});
    // Announces protocol version 2. The window still answers the position, with a refusal, and the
    // target hears nothing.
    source->Enter(xWindow, 2);
    ASSERT_TRUE(MoveTo(40, 50));
    EXPECT_FALSE(source->Statuses().back().accepted);
    EXPECT_TRUE(target.calls.empty());
}

}  // namespace
