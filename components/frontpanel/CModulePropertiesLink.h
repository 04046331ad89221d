#pragma once
// The link from a component with a property panel to the module that is its panel.
class CInstCustom;

class CModulePropertiesLink {
public:
    // The property-panel module; null while no panel is loaded.
    CInstCustom* panel = nullptr;
    // PENDING(property components): owning the panel module, the owning component, the snapshot of
    // the panel's module GUIs, the wireless order numbers and the link record.
};
