#pragma once
// Test fixture: modules with panels in an engine's root, for the queries of the front-panel
// editing.
//   framed: a user front panel (view (1, 1, 8, 4) in a 12 x 6 panel) and a user properties panel.
//     Its front panel's View output feeds a wireless View output, which serves the wireless input
//     of the automatic front panel of its sub-module child (view rectangle (3, 2, 5, 2)). A
//     labelled wireless View input "pair" feeds the front panels of two further sub-modules, at
//     view rectangles (2, 1, 4, 3) and (7, 5, 3, 2); "lone" feeds nothing. An outward wireless
//     output stands in it too.
//   plain: no panel at all.
#include "catalogue/ComponentCreation.h"
#include "modules/CInstModuleGui.h"
#include "modules/CModuleFrontPanel.h"
#include "support/WirelessSchematic.h"

struct PanelSchematic : WirelessSchematic {
    static constexpr ConnectorTypeId kView = 7;

    PanelSchematic() {
        framed = Module(*root);
        plain = Module(*root);
        front = UserGui(*framed, CInstModuleGui::kFrontPanelTypeId);
        properties = UserGui(*framed, CInstModuleGui::kPropertiesPanelTypeId);
        front->SetViewRect(false, Gdiplus::RectF(0, 0, 8, 4));

        viewOut = Out(*framed, kView);
        ConnectComponents(*framed, *static_cast<CConnectorOut*>(front->GetOutputForLink(0)),
                          *static_cast<CConnectorIn*>(viewOut->GetInputConnector(0)));
        child = Module(*framed);
        child->EnsureFrontPanel();
        childGui = child->GetAutoFrontPanel()->GetGui();
        childIn = child->GetAutoFrontPanel()->GetWirelessIn();
        childGui->SetViewRect(false, Gdiplus::RectF(3, 2, 5, 2));

        pair = In(*framed, kView, "pair");
        first = NestedGui(*pair, Gdiplus::RectF(2, 1, 4, 3));
        second = NestedGui(*pair, Gdiplus::RectF(7, 5, 3, 2));
        lone = In(*framed, kView, "lone");
        outward = Out(*framed, 2, "x", CInstWirelessOut::kOutwardTypeId);
        root->RematchAllWireless();
    }

    CInstModuleGui* UserGui(CInstCustom& module, std::int16_t type) {
        return static_cast<CInstModuleGui*>(module.GetContents().AddComponent(CreateComponent(type, &synth, &module, 2, 2)));
    }
    // The front panel of a new sub-module of framed, its View input fed by the input.
    CInstModuleGui* NestedGui(CInstWirelessIn& input, const Gdiplus::RectF& view) {
        CInstModuleGui* gui = UserGui(*Module(*framed), CInstModuleGui::kFrontPanelTypeId);
        ConnectComponents(*framed, *input.GetWirelessConnector(), *static_cast<CConnectorIn*>(gui->GetInputForLink(0)));
        gui->SetViewRect(false, view);
        return gui;
    }

    CInstCustom* framed = nullptr;
    CInstCustom* plain = nullptr;
    CInstCustom* child = nullptr;
    CInstModuleGui* front = nullptr;
    CInstModuleGui* properties = nullptr;
    CInstModuleGui* childGui = nullptr;
    CInstModuleGui* first = nullptr;
    CInstModuleGui* second = nullptr;
    CInstWirelessOut* viewOut = nullptr;
    CInstWirelessOut* outward = nullptr;
    CInstWirelessIn* childIn = nullptr;
    CInstWirelessIn* pair = nullptr;
    CInstWirelessIn* lone = nullptr;
};
