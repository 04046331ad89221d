#pragma once
// A module laid out in panel edit mode, for the window's own front-panel selection: its front
// panel (30 x 20 units) feeds a wireless View output from its View output, and each item is the
// automatic front panel of a new sub-module, shown through that output. Geometry is read back
// through the selection: schematic pixels at the zoom, which are client pixels while the view
// is not scrolled.
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "editor/GuiSelection.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessOut.h"
#include "modules/CModuleFrontPanel.h"
#include "support/ScriptedComponent.h"

namespace qm::test {

struct EditedPanel {
    static constexpr ConnectorTypeId kView = 7;

    // In the parent module at (x, y) grid units.
    EditedPanel(CSynth& engine, CInstCustom& parent, int x, int y) : synth(engine) {
        module = static_cast<CInstCustom*>(parent.GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &parent, x, y)));
        front = static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, module, 0, 0)));
        front->SetViewRect(false, Gdiplus::RectF(0, 0, 30, 20));
        auto* viewOut = static_cast<CInstWirelessOut*>(
            module->GetContents().AddComponent(CreateComponent(CInstWirelessOut::kTypeId, &synth, module, 4, 4)));
        viewOut->SetInputType(0, kView);
        ConnectComponents(*module, *static_cast<CConnectorOut*>(front->GetOutputForLink(0)),
                          *static_cast<CConnectorIn*>(viewOut->GetInputConnector(0)));
        module->SetPanelEditMode(true);
    }

    // An item at a view rectangle in grid units of the panel; added last, it lies on top.
    CInstModuleGui* AddItem(const Gdiplus::RectF& view) {
        auto* sub = static_cast<CInstCustom*>(module->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, module, 40, 40)));
        sub->EnsureFrontPanel();
        CInstModuleGui* gui = sub->GetAutoFrontPanel()->GetGui();
        gui->SetViewRect(false, view);
        synth.GetRootModule()->RematchAllWireless();
        return gui;
    }

    // The panel's client area and an item on it, in schematic pixels.
    static Gdiplus::RectF ClientRect(const GuiSelection& selection, float zoom) {
        const Gdiplus::PointF origin = selection.GetPanelOrigin(zoom);
        const Gdiplus::RectF panel = selection.GetCurrentModule().GetPanelRectScaled(zoom);
        return Gdiplus::RectF(origin.X, origin.Y, panel.Width, panel.Height);
    }
    static Gdiplus::RectF ItemRect(const GuiSelection& selection, const CInstModuleGui* gui, float zoom) {
        const Gdiplus::PointF origin = selection.GetPanelOrigin(zoom);
        const Gdiplus::RectF r = gui->GetViewRect();
        return Gdiplus::RectF(origin.X + r.X * zoom, origin.Y + r.Y * zoom, r.Width * zoom, r.Height * zoom);
    }

    static std::vector<CInstModuleGui*> Selected(const GuiSelection& selection) {
        std::vector<CInstModuleGui*> guis;
        for (const GuiViewTransformChain& item : selection.GetSelected()) guis.push_back(item.gui);
        return guis;
    }
    static void Select(GuiSelection& selection, const std::vector<CInstModuleGui*>& guis) {
        std::vector<GuiViewTransformChain> items;
        for (CInstModuleGui* gui : guis) items.emplace_back(gui);
        selection.SetSelectedItems(std::move(items));
    }

    CSynth& synth;
    CInstCustom* module = nullptr;
    CInstModuleGui* front = nullptr;
};

}  // namespace qm::test
