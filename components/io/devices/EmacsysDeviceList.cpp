/*
 * Keeps plain pointers in one shared vector and turns positions into device numbers; it owns no
 * unit, so a unit must be removed before it is destroyed.
 */
#include "components/io/devices/EmacsysDeviceList.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CEmacsysDevice*>& Units() {
    // Built on first use, so it exists whenever a caller first needs it.
    static std::vector<CEmacsysDevice*> units;
    return units;
}

}  // namespace

namespace EmacsysDeviceList {

int Add(CEmacsysDevice* device) {
    Units().push_back(device);
    return static_cast<int>(Units().size());
}

void Remove(CEmacsysDevice* device) {
    auto& units = Units();
    const auto found = std::find(units.begin(), units.end(), device);
    if (found != units.end()) units.erase(found);
}

CEmacsysDevice* At(int number) {
    const auto& units = Units();
    // Numbers below 1 are rejected before the cast, which would turn a negative into a huge index.
    if (number < 1 || static_cast<std::size_t>(number) > units.size()) return nullptr;
    return units[static_cast<std::size_t>(number - 1)];
}

int NumberOf(const CEmacsysDevice* device) {
    const auto& units = Units();
    const auto found = std::find(units.begin(), units.end(), device);
    return found == units.end() ? 0 : static_cast<int>(found - units.begin()) + 1;
}

std::size_t Size() { return Units().size(); }

}  // namespace EmacsysDeviceList
