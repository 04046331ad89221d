#include "catalogue/FamilyClassTables.h"
#include "components/io/network/CInstNetworkClient.h"
#include "components/io/network/CInstNetworkServer.h"
#include "core/MakeComponent.h"

namespace {

// TCP and UDP client and server.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstNetworkServer", &MakeComponent<CInstNetworkServer>, 25213, 29161},
    {"CInstNetworkClient", &MakeComponent<CInstNetworkClient>, 20828, 29162},
};

}  // namespace

std::span<const ComponentClassFactory> NetworkClasses() { return kClasses; }
