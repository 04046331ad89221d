#pragma once
// Test fixture: a module inside an engine's root, with ports made through the factory table as
// the editor and the record reader make them, and scripted components on either side.
#include <memory>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "support/ScriptedComponent.h"

class PortedModuleFixture {
public:
    PortedModuleFixture()
        : root(synth.GetRootModule()),
          module(static_cast<CInstCustom*>(
              root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 20, 30)))) {}

    // Any port id; the factory decides the class.
    template <typename Port>
    Port* AddPort(int typeId, int x, int y) {
        return static_cast<Port*>(module->GetContents().AddComponent(CreateComponent(typeId, &synth, module, x, y)));
    }
    CInstAllIn* AddIn(int x, int y, int typeId = 138) { return AddPort<CInstAllIn>(typeId, x, y); }
    CInstAllOut* AddOut(int x, int y, int typeId = 139) { return AddPort<CInstAllOut>(typeId, x, y); }

    // A scripted component inside the module (inner) or beside it (outer).
    ScriptedComponent* Inner() { return Add(*module); }
    ScriptedComponent* Outer() { return Add(*root); }

    CSynth synth;
    CInstCustom* root;
    CInstCustom* module;

private:
    ScriptedComponent* Add(CInstCustom& parent) {
        return static_cast<ScriptedComponent*>(
            parent.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &parent)));
    }
};
