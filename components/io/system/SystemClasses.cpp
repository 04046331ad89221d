#include "catalogue/FamilyClassTables.h"
#include "components/io/system/CInstAboutToClose.h"
#include "components/io/system/CInstAfterDuplicate.h"
#include "components/io/system/CInstAfterLoad.h"
#include "components/io/system/CInstCustomTimer.h"
#include "components/io/system/CInstLowLevel.h"
#include "components/io/system/CInstRedrawLimiter.h"
#include "components/io/system/CInstRedrawsSuspended.h"
#include "core/MakeComponent.h"

namespace {

// The plug-in's life, the component's place in the editor, and the pace of triggers.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstAboutToClose", &MakeComponent<CInstAboutToClose>, 0, 0},
    {"CInstAfterLoad", &MakeComponent<CInstAfterLoad>, 0, 0},
    {"CInstAfterDuplicate", &MakeComponent<CInstAfterDuplicate>, 0, 0},
    {"CInstCustomTimer", &MakeComponent<CInstCustomTimer>, 0, 0},
    {"CInstRedrawLimiter", &MakeComponent<CInstRedrawLimiter>, 0, 0},
    {"CInstRedrawsSuspended", &MakeComponent<CInstRedrawsSuspended>, 0, 0},
    {"CInstLowLevel", &MakeComponent<CInstLowLevel>, 0, 0},
};

}  // namespace

std::span<const ComponentClassFactory> SystemClasses() { return kClasses; }
