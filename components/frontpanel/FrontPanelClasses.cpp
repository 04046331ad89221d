#include "catalogue/FamilyClassTables.h"

#include "components/frontpanel/CInstAllEdit.h"
#include "core/MakeComponent.h"

namespace {

// The front-panel components.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstAllEdit", &MakeComponent<CInstAllEdit>, 0, 0},
};

}  // namespace

std::span<const ComponentClassFactory> FrontPanelClasses() { return kClasses; }
