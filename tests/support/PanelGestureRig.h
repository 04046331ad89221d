#pragma once
// The front-panel gestures' rig: inside a module that is shown (so that removing it removes the
// module a gesture works in), a selected module in panel edit mode (tests/support/EditedPanel.h)
// whose panel holds two items, A (4 x 3 units at (2, 2)) and B (4 x 1 units at (10, 2)), laid out
// with the window's own front-panel selection.
#include <cmath>
#include <memory>
#include <vector>

#include "support/EditedPanel.h"
#include "support/GestureRig.h"

namespace qm::test {

class PanelGestureRig : public GestureRig {
protected:
    void SetUp() override {
        GestureRig::SetUp();
        shown = EnterNewModule();
        edited = std::make_unique<EditedPanel>(synth, *shown, 4, 4);
        module = edited->module;
        a = edited->AddItem(Gdiplus::RectF(2, 2, 4, 3));
        b = edited->AddItem(Gdiplus::RectF(10, 2, 4, 1));
        window.GetModifier().SetSelection({InstHandle(module)});
        Panel().SetModule(InstHandle(module));
    }
    GuiSelection& Panel() { return window.GetGuiSelection(); }
    // Client pixels: the view is not scrolled.
    Gdiplus::RectF Client() { return EditedPanel::ClientRect(Panel(), kZoom); }
    Gdiplus::RectF ItemRect(CInstModuleGui* item) { return EditedPanel::ItemRect(Panel(), item, kZoom); }
    std::vector<CInstModuleGui*> Selected() { return EditedPanel::Selected(Panel()); }
    void Select(const std::vector<CInstModuleGui*>& items) { EditedPanel::Select(Panel(), items); }
    // A point of an item at fractions of its width and height.
    POINT At(CInstModuleGui* item, float fx, float fy) {
        const Gdiplus::RectF r = ItemRect(item);
        return POINT{LONG(std::lround(r.X + r.Width * fx)), LONG(std::lround(r.Y + r.Height * fy))};
    }
    // Inside the label with the selection's position (the selection must not be empty).
    POINT OnInfoLabel() {
        const Gdiplus::RectF label = Panel().GetInfoLabelRect(kZoom);
        const Gdiplus::PointF origin = Panel().GetPanelOrigin(kZoom);
        return POINT{LONG(std::lround(origin.X + label.X + 4)), LONG(std::lround(origin.Y + label.Y + label.Height / 2))};
    }
    // A removed module takes the panel's items with it: the selection lets go of them.
    void CutPanelGesture(GestureCut cut) {
        CutShort(cut, shown);
        if (cut != GestureCut::kModuleRemoved) return;
        EXPECT_EQ(Panel().GetModule(), nullptr);
        EXPECT_TRUE(Panel().GetItems().empty());
        module = nullptr, a = b = nullptr;
    }

    CInstCustom* shown = nullptr;
    std::unique_ptr<EditedPanel> edited;
    CInstCustom* module = nullptr;
    CInstModuleGui* a = nullptr;
    CInstModuleGui* b = nullptr;
};

// The three cuts, for INSTANTIATE_TEST_SUITE_P.
inline auto AllGestureCuts() {
    return testing::Values(GestureCut::kLostCapture, GestureCut::kDestroyedWindow, GestureCut::kModuleRemoved);
}

}  // namespace qm::test
