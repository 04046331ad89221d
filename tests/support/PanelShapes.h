#pragma once
// Test fixture: modules in an engine's root, each with a front panel whose View output feeds
// drawing primitives; each primitive's area and its colour or pen come from value sources the
// test can change.
#include <memory>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "support/ViewRig.h"

namespace qm::test {

struct PanelShapes {
    // A plain module at (x, y) of the root whose front panel shows the view rectangle.
    CInstCustom* AddModule(WORD x, WORD y, Gdiplus::RectF view) {
        CInstCustom* root = synth.GetRootModule();
        auto* module = static_cast<CInstCustom*>(root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, x, y)));
        auto* gui = static_cast<CInstModuleGui*>(
            module->GetContents().AddComponent(CreateComponent(CInstModuleGui::kFrontPanelTypeId, &synth, module, 0, 0)));
        gui->SetViewRect(false, view);
        return module;
    }
    ViewValueSource* Source(CInstCustom& module, CInst& component, int input) {
        auto* source = static_cast<ViewValueSource*>(module.GetContents().AddComponent(std::make_unique<ViewValueSource>(&synth, &module)));
        auto* to = static_cast<CConnectorIn*>(component.GetInputForLink(std::int16_t(input)));
        source->AddOutput(to->GetType());
        ConnectComponents(module, source->Out(0), *to);
        return source;
    }
    // A primitive of the type on the module's panel with an area (grid units of the panel) and a
    // pen or colour on input 2; style, when given, receives that source.
    CInst* Shape(CInstCustom& module, std::int16_t type, Gdiplus::RectF area, Gdiplus::ARGB colour, bool pen,
                 ViewValueSource** style = nullptr) {
        CInst* component = module.GetContents().AddComponent(CreateComponent(type, &synth, &module, 0, 0));
        ConnectComponents(module, *static_cast<CConnectorOut*>(module.GetDisplayedPanel()->GetOutputForLink(0)),
                          *static_cast<CConnectorIn*>(component->GetInputForLink(0)));
        Source(module, *component, 1)->area = area;
        ViewValueSource* source = Source(module, *component, 2);
        if (pen) {
            source->pen = {colour, 0.25f};
        } else {
            source->colour = colour;
        }
        if (style) *style = source;
        return component;
    }

    CSynth synth;
};

// Primitive type ids.
constexpr std::int16_t kFillRectangle = 218;
constexpr std::int16_t kDrawRectangle = 219;
constexpr std::int16_t kFillEllipse = 220;
constexpr std::int16_t kFillRoundRectangle = 53;

}  // namespace qm::test
