/*
 * Pairs the names of the host information components with their factory functions in a constant
 * table, whose static lifetime keeps the returned span valid.
 */
#include "catalogue/FamilyClassTables.h"

#include "core/MakeComponent.h"
#include "plugin/hostinfo/CInstVSTDelayCompensation.h"
#include "plugin/hostinfo/CInstVstHostInfo.h"

namespace {

// What the host tells of itself.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstVSTDelayCompensation", &MakeComponent<CInstVSTDelayCompensation>, 25999, 25998},
    {"CInstVstHostInfo", &MakeComponent<CInstVstHostInfo>, 26373, 26374},
};

}  // namespace

std::span<const ComponentClassFactory> HostInfoClasses() { return kClasses; }
