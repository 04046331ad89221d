#pragma once
// The front-panel gestures' rig: inside a module that is shown (so that removing it removes the
// module a gesture works in), a selected module in panel edit mode whose panel's client area
// lies inside its body off the grid and holds two items, A (4 x 3 units at (2, 2)) and B (4 x 1
// units at (10, 2)), answered for by a scripted panel selection.
#include "catalogue/ComponentCreation.h"
#include "support/GestureRig.h"
#include "support/ScriptedPanelSelection.h"

namespace qm::test {

class PanelGestureRig : public GestureRig {
protected:
    void SetUp() override {
        GestureRig::SetUp();
        shown = EnterNewModule();
        module = static_cast<CInstCustom*>(shown->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, shown, 4, 4)));
        auto* front = static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, module, 0, 0)));
        front->SetViewRect(false, Gdiplus::RectF(0, 0, 30, 20));
        module->SetPanelEditMode(true);
        a = AddItem(Gdiplus::RectF(2, 2, 4, 3));
        b = AddItem(Gdiplus::RectF(10, 2, 4, 1));
        const Gdiplus::RectF body = InstHandle(module).GetBodyRectScaled(kZoom);
        panel.client = Gdiplus::RectF(body.X + 19, body.Y + 11, 20 * kZoom, 12 * kZoom);
        panel.readout = Gdiplus::RectF(panel.client.X, panel.client.GetBottom() - 12, 40, 8);
        window.GetPanelLayout().SetGuiSelection(&panel);
        window.GetModifier().SetSelection({InstHandle(module)});
    }
    void TearDown() override {
        window.GetPanelLayout().SetGuiSelection(nullptr);
        GestureRig::TearDown();
    }
    CInstModuleGui* AddItem(const Gdiplus::RectF& rect) {
        auto* sub = static_cast<CInstCustom*>(module->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, module, 40, 40)));
        auto* gui = static_cast<CInstModuleGui*>(
            sub->GetContents().AddComponent(CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, sub, 0, 0)));
        gui->SetViewRect(false, rect);
        panel.items.push_back(gui);
        return gui;
    }
    // A point of an item at fractions of its width and height.
    POINT At(CInstModuleGui* item, float fx, float fy) const {
        const Gdiplus::RectF r = panel.ItemRect(item, kZoom);
        return POINT{LONG(std::lround(r.X + r.Width * fx)), LONG(std::lround(r.Y + r.Height * fy))};
    }
    // A removed module takes the panel's items with it.
    void CutPanelGesture(GestureCut cut) {
        CutShort(cut, shown);
        if (cut != GestureCut::kModuleRemoved) return;
        panel.items.clear();
        panel.selected.clear();
        panel.module = nullptr;
        module = nullptr, a = b = nullptr;
    }

    CInstCustom* shown = nullptr;
    CInstCustom* module = nullptr;
    CInstModuleGui* a = nullptr;
    CInstModuleGui* b = nullptr;
    ScriptedPanelSelection panel;
};

// The three cuts, for INSTANTIATE_TEST_SUITE_P.
inline auto AllGestureCuts() {
    return testing::Values(GestureCut::kLostCapture, GestureCut::kDestroyedWindow, GestureCut::kModuleRemoved);
}

}  // namespace qm::test
