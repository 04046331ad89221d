#pragma once
// A test of the editing application's frame under the test's own Xvfb, driven by xdotool: the
// frame opened on a copy of the example schematic in the editing run mode, message boxes caught,
// and the view's points and free places a test needs to aim at components. A fixture whose devices
// must exist before the frame sets them up in its own SetUp and then calls this one's; the frame
// goes in TearDown, before any member of a derived fixture. It brings the X11 headers: include it
// after the headers whose names their macros (None, Bool) would change.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppFrame.h"
#include "app/SchematicDocument.h"
#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "support/CapturingMessageSink.h"
#include "support/MissingTool.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"
#include "support/X11WindowRig.h"
#include "support/Xdotool.h"
#include "window/KeyState.h"
#include "window/X11Display.h"
#include "TestPaths.h"

namespace qm::test {

class AppFrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rig.SkipReason().empty()) QM_SKIP_OR_FAIL_WITHOUT_TOOL(rig.SkipReason());
        ASSERT_TRUE(rig.IsReady());
        ResetKeyState();
        demo = folder.Path() + "/demo.qms";
        std::filesystem::copy_file(QM_EXAMPLE_SCHEMATIC, demo);
        frame = std::make_unique<AppFrame>();
        ASSERT_TRUE(frame->Create(0, 0, 1000, 700));
        X11WindowRig::Settle();
        ASSERT_TRUE(frame->OpenFile(demo.c_str()));
    }
    void TearDown() override {
        // A question at the frame's close (save the changes?) is answered no.
        sink.SetAnswer(IDNO);
        frame.reset();
    }

    CInstCustom& Top() { return frame->GetDocument().GetTopModule(); }
    CSynth& Synth() { return frame->GetDocument().GetSynth(); }
    std::string ViewId() { return std::to_string(GetX11Display().NativeWindowOf(frame->GetView().m_hWnd)); }

    // The middle of the component's body in the view's client pixels.
    POINT CentreOf(CInst* component) {
        CSchematicModifier& modifier = frame->GetView().GetModifier();
        const Gdiplus::RectF body = modifier.SchematicToWindow(InstHandle(component).GetBodyRectScaled(modifier.GetZoom()));
        return POINT{LONG(body.X + body.Width / 2), LONG(body.Y + body.Height / 2)};
    }
    // The view's point of a point in the component's own grid units.
    POINT WindowPointOf(CInst* component, float x, float y) {
        CSchematicModifier& modifier = frame->GetView().GetModifier();
        const float zoom = modifier.GetZoom();
        const Gdiplus::PointF at = modifier.SchematicToWindow(
            Gdiplus::PointF((static_cast<float>(component->GetX()) + x) * zoom,
                            (static_cast<float>(component->GetY()) + y) * zoom));
        return POINT{LONG(at.X), LONG(at.Y)};
    }
    bool Click(POINT at) {
        return RunXdotool({"mousemove", "--sync", "--window", ViewId(), std::to_string(at.x), std::to_string(at.y)}) ==
                   0 &&
               RunXdotool({"click", "1"}) == 0;
    }

    // The component that `make(x, y)` makes, added where the view shows it whole and clear of the
    // others; null when no such place is found.
    template <typename Make>
    CInst* PlaceOnAFreeSpot(Make make) {
        CSchematicModifier& modifier = frame->GetView().GetModifier();
        RECT client{};
        frame->GetView().GetClientRect(&client);
        for (int y = 2; y < 200; y += 4) {
            for (int x = 2; x < 200; x += 4) {
                std::unique_ptr<CInst> candidate = make(x, y);
                if (!candidate) return nullptr;
                const Gdiplus::RectF body = InstHandle(candidate.get()).GetBodyRectScaled(modifier.GetZoom());
                const Gdiplus::RectF shown = modifier.SchematicToWindow(body);
                if (shown.X < 0 || shown.Y < 0 || shown.X + shown.Width > float(client.right) ||
                    shown.Y + shown.Height > float(client.bottom))
                    continue;
                bool free = true;
                for (const auto& other : Top().GetContents().GetComponents()) {
                    Gdiplus::RectF around = InstHandle(other.get()).GetBodyRectScaled(modifier.GetZoom());
                    around.Inflate(2 * modifier.GetZoom(), 2 * modifier.GetZoom());
                    free = free && !Overlaps(body, around);
                }
                if (free) return Top().GetContents().AddComponent(std::move(candidate));
            }
        }
        return nullptr;
    }
    CInst* PlaceType(int typeId) {
        return PlaceOnAFreeSpot([&](int x, int y) { return CreateComponent(typeId, &Synth(), &Top(), x, y); });
    }

    qm::test::ScopedRunMode editor{0};
    X11WindowRig rig{10, 10, true, 1024, 768};
    qm::test::TempFolder folder;
    CapturingMessageSink sink;
    std::string demo;
    std::unique_ptr<AppFrame> frame;

private:
    static bool Overlaps(const Gdiplus::RectF& a, const Gdiplus::RectF& b) {
        return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
    }
};

}  // namespace qm::test
