/*
 * Checks what board modules inherit from their base: reading the address word on input 0, binding
 * to a board's claw, announcing themselves, letting go and showing a refusal. ProbeModule records
 * the base's attach, detach, release and reply calls in order, so a test can compare the whole
 * sequence, and its refuse switch turns the board down. The fixture connects a board that takes
 * number 1, and the tests then feed address words, link claws or remove the board under a bound
 * module.
 */
#include "components/io/devices/brix/CInstBrixBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/io/devices/BoardList.h"
#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/CInstBrixAccel.h"
#include "components/io/devices/brix/CInstBrixDigitalIO.h"
#include "core/MouseMessage.h"
#include "core/PrimitiveSymbolData.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/BoardModuleRig.h"
#include "support/CapturingMessageSink.h"

using namespace qm::test;

namespace {

// A module on the digital I/O symbol whose claw rule the test sets, recording the base's calls.
class ProbeModule : public CInstBrixBase {
public:
    // Borrowing this type id also gives the probe module type 8, which is the 08 in the claw
    // prefixes below.
    static constexpr std::int16_t kTypeId = CInstBrixDigitalIO::kTypeId;
    using CInstBrixBase::CInstBrixBase;

    bool CanAttach(CInstBrixel*, int) override { return !refuse; }
    // Records the call and then passes it on, so the base's own work on binding still happens.
    void OnAttached() override {
        calls.push_back("attached");
        CInstBrixBase::OnAttached();
    }
    void OnDetached() override {
        calls.push_back("detached");
        CInstBrixBase::OnDetached();
    }
    // Notes only whether there was a board, as 1 or 0, and the claw index counted from 0, so
    // leaving claw 3 reads "release 1 2".
    void ReleaseClaw(CInstBrixel* oldBoard, int oldClawIndex) override {
        calls.push_back("release " + std::to_string(oldBoard != nullptr) + " " + std::to_string(oldClawIndex));
    }
    // Runs on each look at the claw, also before any report has come in; the recorded text is then
    // empty.
    void ReadClawReply(TriggerId) override { calls.push_back("reply " + std::string(ClawReply().View())); }

    bool refuse = false;
    std::vector<std::string> calls;
};

class BoardModule : public BoardModuleRig {
protected:
    BoardModule() {
        Connect(*board);
        // The address words written out in the tests carry board number 1, so they depend on this.
        EXPECT_EQ(board->GetBoardNumber(), 1);
    }
    // Only valid for a record made by Plug<ProbeModule>, as the cast is not checked.
    static ProbeModule& Probe(Plugged& p) { return static_cast<ProbeModule&>(*p.module); }
    // The announcements collected so far, handed to the device.
    void Flush() { board->FlushBatch(); }
};

}  // namespace

TEST_F(BoardModule, TheAddressWordNamesBoardAndClaw) {
    struct Case {
        std::int32_t word;
        bool bound;
        int clawIndex;
        const char* prefix;
    };
    // The top byte is the claw, the next one the mode, and the low half the board number.
    // 0x04000001 is claw 4 of board 1: the index counts from 0 and gives 3, while the prefix keeps
    // 04 and adds the module type.
    const Case cases[] = {
        {0x01000001, true, 0, "0108"},
        {0x04000001, true, 3, "0408"},
        {0x05000001, true, 4, "0508"},   // the board's own claw
        {0x01FF0001, true, 0, "0108"},   // the mode byte is ignored
        {0x01000000, false, 0, ""},      // no board
        {0x01000002, false, 0, ""},      // a board that is not listed
        {0x0100FFFF, false, 0, ""},
        {0, false, 0, ""},
    };
    Plugged& p = Plug<ProbeModule>();
    // One module takes all the rows in turn, so each row also shows that the binding of the row
    // before is replaced or dropped.
    for (const Case& c : cases) {
        FeedAddress(p, c.word);
        EXPECT_EQ(p.module->IsBound(), c.bound) << std::hex << c.word;
        EXPECT_EQ(p.Flag(0), c.bound) << std::hex << c.word;
        EXPECT_EQ(p.module->ClawIndex(), c.clawIndex) << std::hex << c.word;
        EXPECT_EQ(std::string(p.module->GetClawPrefix().View()), c.prefix) << std::hex << c.word;
        EXPECT_FALSE(p.module->HasWarning()) << std::hex << c.word;
        EXPECT_EQ(p.module->SendCommand("AB"), c.bound) << std::hex << c.word;
    }
}

TEST_F(BoardModule, AModuleIsAnnouncedOncePerBindingAndAgainOnANewClaw) {
    Plugged& p = Plug<ProbeModule>(1);
    // These pushes must not announce the module again, neither before the batch is flushed nor
    // after it.
    p.Push(0);
    p.Push(2);
    Flush();
    p.Push(0);
    Flush();
    // Unlinked, then linked to claw 2 of the same board.
    Unlink(p);
    EXPECT_FALSE(p.module->IsBound());
    Link(p, 2);
    Flush();
    const std::vector<std::string> texts = ModuleTexts(2);
    ASSERT_GE(texts.size(), 2u);
    // Other commands may stand among the texts; an announcement starts with 2358, followed by the
    // claw prefix.
    std::vector<std::string> announcements;
    for (const std::string& text : texts)
        if (text.rfind("2358", 0) == 0) announcements.push_back(text);
    EXPECT_EQ(announcements, (std::vector<std::string>{"23580108", "23580208"}));
}

TEST_F(BoardModule, BindingCallsAttachAndDetachOnlyWhenTheBoardChanges) {
    Plugged& p = Plug<ProbeModule>();
    FeedAddress(p, board->ClawWord(1));
    ClawReport(1, 8, "05");
    p.Push(0);
    // Changing claws on one board only reads the new claw's reply, which is still empty; the
    // earlier 05 belonged to claw 1.
    p.ints[0] = board->ClawWord(3);  // another claw of the same board
    p.Push(0);
    // Names no board, so the module gives up the claw with index 2 first and is detached after
    // that.
    p.ints[0] = 0;
    p.Push(0);
    Unlink(p);
    const std::vector<std::string> expected = {
        "attached", "reply ", "reply ", // bound to claw 1 (the new link triggers input 0, and so
                                        // does the module on the links' change)
        "reply 05",                    // the claw's report
        "reply ",                      // claw 3: neither call
        "release 1 2", "detached",     // the word 0
        "release 0 0",                 // unlinked while unbound: nothing to detach
    };
    EXPECT_EQ(Probe(p).calls, expected);
}

TEST_F(BoardModule, AttachingResendsTheInputsAndDetachingResetsAndFiresEveryOutput) {
    Plugged& p = Plug<CInstBrixDigitalIO>();
    p.bools[1] = true;
    p.bools[3] = true;
    Link(p, 2);
    // The inputs are re-sent one by one, so the mask builds up: 01 after inputs 1 and 2, then 05
    // once input 3 adds its bit of 4, and the same after input 4.
    EXPECT_EQ(ModuleTexts(4),
              (std::vector<std::string>{"2343020801", "2343020801", "2343020805", "2343020805"}));
    ClawReport(2, 8, "07");
    EXPECT_TRUE(p.Flag(3));
    // Drops what binding and the report fired, so the counts below belong to the disconnection
    // alone.
    p.sink->triggers.clear();

    board->Disconnect();  // the board leaves the list and fires its claw words
    EXPECT_FALSE(p.module->IsBound());
    EXPECT_EQ(BoardList::Size(), 0u);
    for (WORD output = 0; output < 4; ++output) {
        EXPECT_EQ(p.SendsOn(output), 1) << output;
        EXPECT_FALSE(p.Flag(output)) << output;
    }
    EXPECT_FALSE(p.module->SendCommand("01"));
}

TEST_F(BoardModule, AModuleOutlivesItsBoard) {
    Plugged& p = Plug<ProbeModule>();
    FeedAddress(p, board->ClawWord(1));
    ASSERT_TRUE(p.module->IsBound());
    std::unique_ptr<CInst> gone = Root()->GetContents().RemoveComponent(board);
    gone.reset();
    // The rig must not be left with a pointer to the destroyed board.
    board = nullptr;
    EXPECT_FALSE(p.module->IsBound());
    EXPECT_FALSE(p.module->SendCommand("01"));
    EXPECT_TRUE(p.module->GetClawPrefix().IsEmpty());
    // Binding and the board's end have left calls behind; only those of the next push matter here.
    Probe(p).calls.clear();
    p.Push(0);  // the word now names no board
    EXPECT_EQ(Probe(p).calls, (std::vector<std::string>{"release 0 0"}));
}

TEST_F(BoardModule, ARefusedModuleShowsTheTabUntilItsAddressIsUnlinked) {
    Plugged& p = Plug<ProbeModule>();
    Probe(p).refuse = true;
    p.bools[1] = true;
    Link(p, 1);
    EXPECT_TRUE(p.module->HasWarning());
    EXPECT_FALSE(p.module->IsBound());
    p.Push(1);
    EXPECT_FALSE(p.module->SendCommand("01"));

    // At eight pixels per unit the tab is large enough to probe a single pixel inside it.
    const float zoom = 8;
    const Gdiplus::RectF body = p.module->GetSymbol()->m_bodyRect;
    const int width = static_cast<int>((body.X + body.Width) * zoom) + 2;
    const int height = static_cast<int>((body.Y + body.Height) * zoom) + 2;
    // Draws into a new bitmap on each call, so the second look cannot pick up pixels of the first.
    const auto pixelInTab = [&] {
        Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&bitmap);
        p.module->Draw(&graphics, 0, 0, zoom);
        Gdiplus::Color pixel;
        const int left = static_cast<int>(body.X * zoom) + static_cast<int>(zoom);
        const int bottom = static_cast<int>((body.Y + body.Height) * zoom);
        bitmap.GetPixel(left + static_cast<int>(0.4f * zoom), bottom - static_cast<int>(0.3f * zoom), &pixel);
        return pixel.GetValue();
    };
    EXPECT_EQ(pixelInTab(), 0xFFA01414u);

    CapturingMessageSink sink;
    const float h = body.Height;
    struct Point {
        float x, y;
        bool hits;
    };
    // The points bracket the tab's edges: on its right side 4.4 hits and 4.6 misses, and above it
    // a point 2.1 from the bottom misses.
    for (const Point& point : {Point{1, h - 1, true}, Point{4.4f, h - 0.1f, true}, Point{4.6f, h - 1, false},
                               Point{5, h - 1, false},
                               Point{1, h - 2.1f, false}, Point{-0.1f, h - 1, false}}) {
        HitRecord* hit = p.module->HitTest(point.x, point.y);
        EXPECT_EQ(hit != nullptr, point.hits) << point.x << "," << point.y;
        if (hit) {
            EXPECT_EQ(hit->area, -1);
        }
    }
    MouseMessage click(MouseMessage::LeftDown, Gdiplus::PointF(1, h - 1), 1);
    p.module->HandleMouse(&click);
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(std::string(sink.MessageBoxes()[0].text.View()),
              std::string(ResourceString(CInstBrixBase::kRefusedMessageId).View()));
    // Without this check two empty strings would compare equal above.
    EXPECT_FALSE(sink.MessageBoxes()[0].text.IsEmpty());

    Unlink(p);
    EXPECT_FALSE(p.module->HasWarning());
    EXPECT_NE(pixelInTab(), 0xFFA01414u);
    EXPECT_EQ(p.module->HitTest(1, h - 1), nullptr);
    // Neither linking nor the push on input 1 made the refused module send anything.
    EXPECT_EQ(ModuleTexts(0), std::vector<std::string>{});
}

TEST_F(BoardModule, OnlyALinkedAddressTriggersOnLinkChange) {
    Plugged& p = Plug<ProbeModule>();
    EXPECT_FALSE(p.module->TriggersOnLinkChange(0));
    Link(p, 1);
    EXPECT_TRUE(p.module->TriggersOnLinkChange(0));
    EXPECT_FALSE(p.module->TriggersOnLinkChange(1));
    // Linking has already fired outputs; after this, the single firing of each output can only
    // come from OnLoaded.
    p.sink->triggers.clear();
    p.module->OnLoaded();
    for (WORD output = 0; output < p.module->GetOutputCount(); ++output) EXPECT_EQ(p.SendsOn(output), 1) << output;
}
