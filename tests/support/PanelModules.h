#pragma once
// The property-panel modules the tests load as MODULE resources (tests/resources/MODULE): input
// port 0 (the label) and 1 (the value), output port 0 linked straight to input port 1, so a
// trigger on panel input 1 comes back on panel output 0 with the component's own value, and a
// module GUI that a "Properties" wireless View input shows. Written with the engine's classes;
// PanelModuleResources.CompiledModulesMatchTheBuilder keeps the files in step.
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessIn.h"
#include "modules/ModuleResource.h"

namespace qm::test {

// The property-panel ids the front-panel components load, and the value type of each panel.
struct TestPanelModule {
    UINT id;
    ConnectorTypeId valueType;
};
inline constexpr TestPanelModule kTestPanelModules[] = {
    {4000, 1}, {4001, 13}, {4002, 9}, {4003, 15}, {4006, 17}, {4007, 14}, {4008, 18},
};
// A resource that is there but holds no module.
inline constexpr UINT kBrokenPanelModule = 3998;

inline void BuildTestPanelModule(CInstCustom& module, ConnectorTypeId valueType) {
    CSynth* synth = module.GetSynth();
    auto add = [&](std::unique_ptr<CInst> component) { return module.GetContents().AddComponent(std::move(component)); };
    CInst* label = add(CreateModuleInputPort(138, synth, &module, 2, 2));
    label->SetOutputType(0, 1);
    CInst* value = add(CreateModuleInputPort(138, synth, &module, 2, 6));
    value->SetOutputType(0, valueType);
    CInst* out = add(CreateModuleOutputPort(139, synth, &module, 20, 6));
    out->SetInputType(0, valueType);
    module.LinkPins(value, out, 0, 0);
    CInst* view = add(std::make_unique<CInstWirelessIn>(CInstWirelessIn::kTypeId, synth, &module, 2, 12));
    view->SetOutputType(0, 7);
    view->SetLabel("Properties");
    CInst* gui = add(std::make_unique<CInstModuleGui>(CInstModuleGui::kFrontPanelTypeId, synth, &module, 10, 12));
    module.LinkPins(view, gui, 0, 0);
    static_cast<CInstModuleGui*>(gui)->SetViewRect(false, Gdiplus::RectF(3, 4, 12, 5));
    module.ArrangeConnectors();
}

inline std::vector<unsigned char> TestPanelModuleBytes(ConnectorTypeId valueType) {
    CSynth synth;
    CInstCustom module(1, &synth, nullptr, 0, 0);
    BuildTestPanelModule(module, valueType);
    return SaveModuleResource(module);
}

}  // namespace qm::test
