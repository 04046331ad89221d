/*
 * Checks how a picture is shown under the pointer during a drag: beginning puts it at the pointer
 * less the hotspot, moves carry it along, and ending the drag, changing the picture or destroying
 * the list takes it away. The headless tests read the picture's position, size and visibility from
 * the fixture's screen, so they can compare exact numbers. The last test runs on a real X server,
 * where the picture is a window, and reads screen pixels instead. There the window underneath has
 * to repaint what the picture uncovers, so those checks pump messages until the colour is back.
 */
#include "editor/DragImageList.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gdiplus/Gdiplus.h"
#include "support/HeadlessWindowTest.h"
#include "support/MissingTool.h"
#include "support/X11WindowRig.h"

namespace {

// A red square on the left of a transparent ground.
std::unique_ptr<Gdiplus::Bitmap> Picture(int width, int height) {
    // The square has the picture's height as its side, so a 30 by 20 picture is red for x below 20
    // and transparent from there on. One as wide as it is high is red all over.
    auto picture = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(picture.get());
    graphics.Clear(Gdiplus::Color(0x00000000));
    Gdiplus::SolidBrush red{Gdiplus::Color(0xFFFF0000)};
    graphics.FillRectangle(&red, 0, 0, height, height);
    return picture;
}

class DragImageListTest : public HeadlessWindowTest {};

TEST_F(DragImageListTest, MovesAndEndsBeforeABeginDoNothing) {
    DragImageList list(Picture(30, 20));
    EXPECT_EQ(list.GetWidth(), 30u);
    EXPECT_EQ(list.GetHeight(), 20u);
    // Puts the screen's stored position at a known (7, 8) without the list. Had the list passed on
    // its move to (100, 100), the position would no longer be (7, 8).
    screen.MoveDragImage(POINT{7, 8});
    list.DragMove(POINT{100, 100});
    list.EndDrag();
    EXPECT_FALSE(list.IsDragging());
    EXPECT_FALSE(screen.IsDragImageShown());
    EXPECT_EQ(screen.GetDragImagePosition().x, 7) << "no move reached the screen";
    EXPECT_EQ(screen.GetDragImagePosition().y, 8);
}

// Points are the owner's client pixels; the picture's top-left stays the hotspot away from them.
TEST_F(DragImageListTest, ThePictureFollowsThePointerInTheOwnersPixelsUntilTheDragEnds) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_CHILD | WS_VISIBLE, 50, 40, 200, 150, host));
    DragImageList list(Picture(30, 20));
    // The owner's origin (50, 40) plus the pointer (10, 10) less the hotspot (5, 4) puts the
    // picture at (55, 46).
    list.BeginDrag(&owner, POINT{5, 4}, POINT{10, 10});
    ASSERT_TRUE(list.IsDragging());
    ASSERT_TRUE(screen.IsDragImageShown());
    EXPECT_EQ(screen.GetDragImageSize().cx, 30);
    EXPECT_EQ(screen.GetDragImagePosition().x, 55);
    EXPECT_EQ(screen.GetDragImagePosition().y, 46);
    // Same sum with the new point: 50 + 20 - 5 = 65 and 40 + 30 - 4 = 66. The hotspot is given at
    // the beginning only and holds for the whole drag.
    list.DragMove(POINT{20, 30});
    EXPECT_EQ(screen.GetDragImagePosition().x, 65);
    EXPECT_EQ(screen.GetDragImagePosition().y, 66);
    list.EndDrag();
    EXPECT_FALSE(list.IsDragging());
    EXPECT_FALSE(screen.IsDragImageShown());

    // Without an owner the points are the screen's, and the drag still moves and ends.
    list.BeginDrag(nullptr, POINT{5, 4}, POINT{10, 10});
    // No owner origin is added now: 30 - 5 = 25 and 30 - 4 = 26.
    list.DragMove(POINT{30, 30});
    EXPECT_EQ(screen.GetDragImagePosition().x, 25);
    EXPECT_EQ(screen.GetDragImagePosition().y, 26);
    list.EndDrag();
    EXPECT_FALSE(screen.IsDragImageShown());
}

TEST_F(DragImageListTest, ANewPictureOrTheListsEndEndsTheDrag) {
    DragImageList list(Picture(30, 20));
    list.BeginDrag(nullptr, POINT{}, POINT{10, 10});
    // The new picture arrives in the middle of a drag. The drag ends and is not carried on with
    // the new picture, but the list already reports the new width.
    list.SetImage(Picture(12, 12));
    EXPECT_FALSE(list.IsDragging());
    EXPECT_FALSE(screen.IsDragImageShown());
    EXPECT_EQ(list.GetWidth(), 12u);
    {
        // The block ends while the drag is still on, so the destructor alone has to take the
        // picture off the screen.
        DragImageList gone(Picture(8, 8));
        gone.BeginDrag(nullptr, POINT{}, POINT{10, 10});
        ASSERT_TRUE(screen.IsDragImageShown());
    }
    EXPECT_FALSE(screen.IsDragImageShown()) << "deleted with its list";
}

TEST_F(DragImageListTest, NoPictureOrAnEmptyOneBeginsNoDrag) {
    DragImageList none;
    none.BeginDrag(nullptr, POINT{}, POINT{10, 10});
    EXPECT_FALSE(none.IsDragging());
    EXPECT_FALSE(screen.IsDragImageShown());
    // A bitmap object is present but has no pixels, which must count the same as having no
    // picture.
    DragImageList empty(std::make_unique<Gdiplus::Bitmap>(0, 0, Gdiplus::PixelFormat32bppARGB));
    empty.BeginDrag(nullptr, POINT{}, POINT{10, 10});
    EXPECT_FALSE(empty.IsDragging());
    EXPECT_FALSE(screen.IsDragImageShown());
}

// Fills its client area with one known colour, so a screen pixel tells whether this window or the
// red picture is on top. The count lets a test wait for the first real paint.
class PaintedWindow : public CWnd {
public:
    int paints = 0;

protected:
    void OnPaint() override {
        // Made before the graphics are asked for, so the paint cycle is opened and closed even
        // when there is nothing to draw with and the window is not asked to paint over and over.
        CPaintDC dc(this);
        if (Gdiplus::Graphics* graphics = dc.GetGraphics()) {
            ++paints;
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF2080C0)};
            RECT client;
            GetClientRect(&client);
            graphics->FillRectangle(&brush, 0, 0, int(client.right), int(client.bottom));
        }
    }
};

// Under X11 the picture is a window of its own: it follows the drag and leaves our window
// showing below where it was.
TEST(DragImageListX11Test, ThePictureWindowFollowsTheDragAndIsGoneAfterIt) {
    qm::test::X11WindowRig rig(200, 150, false);
    if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
    ASSERT_TRUE(rig.IsReady());
    PaintedWindow owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, static_cast<HWND>(rig.Host().Id())));
    // Without this wait the pixel checks could read the screen before the window has its colour.
    ASSERT_TRUE(rig.PumpUntil([&] { return owner.paints > 0; }));
    POINT origin{0, 0};
    owner.ClientToScreen(&origin);
    // Takes client pixels of the owner and reads what the screen shows there, whichever window is
    // on top.
    const auto pixel = [&](int x, int y) { return rig.Host().ScreenPixelAt(origin.x + x, origin.y + y); };

    DragImageList list(Picture(30, 20));
    // The picture's corner lands at (40, 50), so its red part covers x 40 to 59 and y 50 to 69.
    // The pixel at the pointer, (45, 55), is therefore red and not in the transparent part.
    list.BeginDrag(&owner, POINT{5, 5}, POINT{45, 55});
    ASSERT_TRUE(list.IsDragging());
    ASSERT_NE(GetX11Display().GetDragImageWindow(), 0u);
    EXPECT_EQ(pixel(45, 55), 0xFFFF0000u);
    // The corner moves to (120, 100), well clear of the old place, so (45, 55) is uncovered
    // completely.
    list.DragMove(POINT{125, 105});
    EXPECT_EQ(pixel(125, 105), 0xFFFF0000u) << "moved with the drag";
    EXPECT_TRUE(rig.PumpUntil([&] { return pixel(45, 55) == 0xFF2080C0u; })) << "our window shows where it was";
    list.EndDrag();
    EXPECT_EQ(GetX11Display().GetDragImageWindow(), 0u);
    EXPECT_TRUE(rig.PumpUntil([&] { return pixel(125, 105) == 0xFF2080C0u; })) << "gone after the drag";
    EXPECT_EQ(GetX11Display().GetRefusedRequests(), 0);
}

}  // namespace
