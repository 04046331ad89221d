#pragma once
// While it lives, the catalogue answers the given driver library masks for the given type ids (0
// for every other id), as the class table rows of device components would, and counts how often
// each id was asked.
#include <cstdint>
#include <map>

#include "core/ComponentCatalogue.h"

namespace qm::test {

class ScopedDriverDllMasks {
public:
    explicit ScopedDriverDllMasks(std::map<int, std::uint32_t> masks) : m_previous(GetComponentCatalogue()) {
        Masks() = std::move(masks);
        Queries().clear();
        ComponentCatalogue catalogue = m_previous;
        catalogue.driverDllMask = [](int typeId) {
            ++Queries()[typeId];
            const auto found = Masks().find(typeId);
            return found == Masks().end() ? std::uint32_t{0} : found->second;
        };
        InstallComponentCatalogue(catalogue);
    }
    ~ScopedDriverDllMasks() { InstallComponentCatalogue(m_previous); }
    ScopedDriverDllMasks(const ScopedDriverDllMasks&) = delete;
    ScopedDriverDllMasks& operator=(const ScopedDriverDllMasks&) = delete;

    int QueriesFor(int typeId) const {
        const auto found = Queries().find(typeId);
        return found == Queries().end() ? 0 : found->second;
    }

private:
    static std::map<int, std::uint32_t>& Masks() {
        static std::map<int, std::uint32_t> masks;
        return masks;
    }
    static std::map<int, int>& Queries() {
        static std::map<int, int> queries;
        return queries;
    }

    ComponentCatalogue m_previous;
};

}  // namespace qm::test
