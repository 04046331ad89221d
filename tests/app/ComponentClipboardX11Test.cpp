// The component clipboard in the editing application's frame under the test's own Xvfb, on the X11
// clipboard, through the keys: Ctrl+C on a clicked component, Ctrl+V with the pointer over the
// view puts a copy there, selected; Ctrl+Z takes it away; Ctrl+X takes the original and a paste
// brings it back. The Edit menu offers Paste once there is something to paste.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/AppCommands.h"
#include "app/AppFrame.h"
#include "catalogue/ComponentCreation.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "window/CMenu.h"
#include "window/IClipboard.h"
#include "window/X11Clipboard.h"
// After the others: the X11 headers it brings define macros (None, Bool) that clash with their names.
#include "support/AppFrameFixture.h"

namespace {

// A module: its body takes a click anywhere.
constexpr int kModuleType = 1;

class ComponentClipboardX11Test : public qm::test::AppFrameFixture {
protected:
    void SetUp() override {
        AppFrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        previous = SetClipboard(&GetX11Clipboard());
        installed = true;
    }
    void TearDown() override {
        if (installed) SetClipboard(previous);
        AppFrameFixture::TearDown();
    }
    bool PasteOffered() {
        CMenu edit;
        app_commands::BuildMenu(1, frame->GetMenuState(), edit);
        const auto* paste = edit.FindCommand(app_commands::kPaste);
        return paste && !paste->IsGrey();
    }
    bool Key(const char* keys) {
        const bool sent = qm::test::RunXdotool({"key", keys}) == 0;
        qm::test::X11WindowRig::Settle();
        return sent;
    }
    bool MoveTo(POINT p) {
        return qm::test::RunXdotool({"mousemove", "--sync", "--window", ViewId(), std::to_string(p.x), std::to_string(p.y)}) == 0;
    }
    int Count() { return Top().GetContents().GetComponentCount(); }
    CInst* Labelled(const char* label, CInst* besides = nullptr) {
        for (const auto& component : Top().GetContents().GetComponents())
            if (component.get() != besides && component->GetLabel() == CString(label)) return component.get();
        return nullptr;
    }

    IClipboard* previous = nullptr;
    bool installed = false;
};

TEST_F(ComponentClipboardX11Test, CopyPasteAtThePointerUndoAndCutThroughTheKeys) {
    CInst* original = PlaceType(kModuleType);
    ASSERT_NE(original, nullptr);
    original->SetLabel("clipped");
    frame->GetView().RedrawNow();
    EXPECT_FALSE(PasteOffered()) << "a new server's clipboard is empty";
    const int before = Count();

    ASSERT_TRUE(Click(CentreOf(original)));
    ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return frame->GetView().GetModifier().GetSelection().size() == 1; }));
    ASSERT_TRUE(Key("ctrl+c"));
    ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return PasteOffered(); }));
    EXPECT_EQ(Count(), before) << "a copy changes nothing";

    // The pointer well below the original, inside the view.
    CSchematicModifier& modifier = frame->GetView().GetModifier();
    const POINT pointer = WindowPointOf(original, 3, 12);
    ASSERT_TRUE(MoveTo(pointer));
    qm::test::X11WindowRig::Settle();
    ASSERT_TRUE(Key("ctrl+v"));
    ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return Count() == before + 1; }));
    CInst* copy = Labelled("clipped", original);
    ASSERT_NE(copy, nullptr);
    const Gdiplus::PointF at = modifier.WindowToSchematic(Gdiplus::PointF(float(pointer.x), float(pointer.y)));
    const Gdiplus::RectF body = InstHandle(copy).GetBodyRectScaled(1);
    EXPECT_FLOAT_EQ(body.X, std::round(at.X / modifier.GetZoom()));
    EXPECT_FLOAT_EQ(body.Y, std::round(at.Y / modifier.GetZoom()));
    ASSERT_EQ(modifier.GetSelection().size(), 1u);
    EXPECT_EQ(modifier.GetSelection().front().Get(), copy);
    EXPECT_TRUE(frame->GetDocument().IsModified());

    ASSERT_TRUE(Key("ctrl+z"));
    ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return Count() == before; }));
    EXPECT_EQ(Labelled("clipped", original), nullptr);

    ASSERT_TRUE(Click(CentreOf(original)));
    ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return modifier.GetSelection().size() == 1; }));
    ASSERT_TRUE(Key("ctrl+x"));
    ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return Count() == before - 1; }));
    EXPECT_EQ(Labelled("clipped"), nullptr);
    ASSERT_TRUE(Key("ctrl+v"));
    ASSERT_TRUE(qm::test::X11WindowRig::PumpUntil([&] { return Count() == before; }));
    EXPECT_NE(Labelled("clipped"), nullptr);
}

}  // namespace
