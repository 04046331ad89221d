/*
 * Supplies the factory records for the network components, each pairing a class name with the
 * MakeComponent instantiation that builds it and two numbers. NetworkClasses returns a view of the
 * constant static table, so callers may keep the span.
 */
#include "catalogue/FamilyClassTables.h"
#include "components/io/network/CInstHttpGet.h"
#include "components/io/network/CInstHttpPost.h"
#include "components/io/network/CInstNetworkClient.h"
#include "components/io/network/CInstNetworkServer.h"
#include "core/MakeComponent.h"

namespace {

// TCP and UDP client and server; HTTP GET and POST.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstNetworkServer", &MakeComponent<CInstNetworkServer>, 25213, 29161},
    {"CInstNetworkClient", &MakeComponent<CInstNetworkClient>, 20828, 29162},
    {"CInstHttpGet", &MakeComponent<CInstHttpGet>, 21339, 29641},
    {"CInstHttpPost", &MakeComponent<CInstHttpPost>, 22482, 29642},
};

}  // namespace

std::span<const ComponentClassFactory> NetworkClasses() { return kClasses; }
