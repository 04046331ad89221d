// The schematic window's drop target as the window back end holds it: registered for the window's
// life, forwarding to the window, and answering a resting pointer without asking again.
#include "editor/CSchematicDropTarget.h"

#include <gtest/gtest.h>

#include "support/EditingWindowRig.h"
#include "support/MouseRecorder.h"
#include "window/DropTarget.h"

using namespace qm::test;
using Codes = std::vector<std::int32_t>;

namespace {

class CSchematicDropTargetTest : public EditingWindowRig {
protected:
    // Looking the target up by window handle on each call sends the tests through the
    // registration, as the window back end would go, and not to an object they made themselves.
    IDropTarget& Target() {
        IDropTarget* target = screen.GetDropTarget(window.m_hWnd);
        EXPECT_NE(target, nullptr);
        return *target;
    }
    // Every time the window is asked, the component under the pointer hears a drag-over.
    int Asked() const { return int(panel->received.size()); }

    // The panel is added in a member initialiser because the base rig, and with it Root(), is
    // complete by then.
    MouseRecorder* panel = MouseRecorder::AddTo(Root(), 2, 2);
    DropDataObject drop = [] {
        DropDataObject data;
        data.SetFileList({CString("/a/one.png")});
        return data;
    }();
};

TEST_F(CSchematicDropTargetTest, TheWindowKeepsItsDropTargetRegisteredWhileItExists) {
    EXPECT_NE(dynamic_cast<CSchematicDropTarget*>(screen.GetDropTarget(window.m_hWnd)), nullptr);
    CSchematicWnd other;
    other.CreateChild(host, 100, 100);
    // The handle is copied while the window exists, so that the lookup after DestroyWindow still
    // asks about the old window, whatever m_hWnd holds by then.
    const HWND otherWindow = other.m_hWnd;
    IDropTarget* otherTarget = screen.GetDropTarget(otherWindow);
    EXPECT_NE(otherTarget, nullptr);
    EXPECT_NE(otherTarget, screen.GetDropTarget(window.m_hWnd)) << "one target per window";
    other.DestroyWindow();
    EXPECT_EQ(screen.GetDropTarget(otherWindow), nullptr);
}

TEST_F(CSchematicDropTargetTest, ARestingPointerWithTheSameKeysIsAnsweredWithoutAskingTheWindow) {
    // A panel that handles the drag-over is what makes the window answer with a copy effect.
    panel->handles = {MouseMessage::DragOver};
    const POINT at{20, 20};
    EXPECT_EQ(Target().OnDragEnter(drop, 0, at), DROPEFFECT_COPY);
    EXPECT_EQ(Asked(), 1);
    EXPECT_EQ(Target().OnDragOver(drop, 0, at), DROPEFFECT_COPY);
    EXPECT_EQ(Asked(), 2) << "the enter answer is not cached";
    EXPECT_EQ(Target().OnDragOver(drop, 0, at), DROPEFFECT_COPY);
    EXPECT_EQ(Asked(), 2);
    EXPECT_EQ(Target().OnDragOver(drop, MK_SHIFT, at), DROPEFFECT_COPY);
    EXPECT_EQ(Asked(), 3) << "a changed key state asks again";
    Target().OnDragOver(drop, MK_SHIFT, at);
    EXPECT_EQ(Asked(), 3);
    Target().OnDragOver(drop, MK_SHIFT, POINT{21, 20});
    Target().OnDragOver(drop, MK_SHIFT, POINT{21, 21});
    EXPECT_EQ(Asked(), 5) << "each moved coordinate asks again";

    // A new drag starts from the point (-999, -999) with no key and no effect.
    Target().OnDragEnter(drop, MK_SHIFT, POINT{21, 21});
    // Entering asks the window even at the point and keys of the last answer, and it resets the
    // remembered state, so the drag-over that follows asks once more.
    EXPECT_EQ(Asked(), 6);
    Target().OnDragOver(drop, MK_SHIFT, POINT{21, 21});
    EXPECT_EQ(Asked(), 7);
    Target().OnDragEnter(drop, 0, at);
    // Entering is the eighth question. The drag-over then names exactly the remembered start
    // values, point (-999, -999) and no key, so it gets the remembered "none" and the count stays
    // at 8.
    EXPECT_EQ(Target().OnDragOver(drop, 0, POINT{-999, -999}), DROPEFFECT_NONE);
    EXPECT_EQ(Asked(), 8);
}

TEST_F(CSchematicDropTargetTest, LeaveAndDropGoToTheWindow) {
    panel->handles = {MouseMessage::DragOver, MouseMessage::Drop};
    Target().OnDragEnter(drop, 0, POINT{20, 20});
    Target().OnDragLeave();
    EXPECT_EQ(panel->Codes(), (Codes{MouseMessage::DragOver, MouseMessage::DragLeave}));
    panel->received.clear();
    Target().OnDragEnter(drop, 0, POINT{20, 20});
    EXPECT_TRUE(Target().OnDrop(drop, DROPEFFECT_COPY, POINT{20, 20}));
    // Entering gives the first drag-over. The drop asks once more with a second one before it
    // delivers the drop, and a leave ends the drag.
    EXPECT_EQ(panel->Codes(), (Codes{MouseMessage::DragOver, MouseMessage::DragOver, MouseMessage::Drop, MouseMessage::DragLeave}));
}

}  // namespace
