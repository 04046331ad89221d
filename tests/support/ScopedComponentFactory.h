#pragma once
// Puts a test factory under a type id of the factory table for one test, and the old entry back
// afterwards, so that records of that type read back through the real creation path.
#include "catalogue/ComponentTypeRegistry.h"

namespace qm::test {

class ScopedComponentFactory {
public:
    ScopedComponentFactory(int typeId, ComponentFactory factory) : m_typeId(typeId) {
        // The table is handed out read-only; tests alone swap an entry, and always put it back.
        auto& table = const_cast<ComponentFactoryTable&>(GetFactoryTable());
        m_previous = table[static_cast<std::size_t>(typeId)];
        table[static_cast<std::size_t>(typeId)] = factory;
    }
    ~ScopedComponentFactory() {
        const_cast<ComponentFactoryTable&>(GetFactoryTable())[static_cast<std::size_t>(m_typeId)] = m_previous;
    }
    ScopedComponentFactory(const ScopedComponentFactory&) = delete;
    ScopedComponentFactory& operator=(const ScopedComponentFactory&) = delete;

private:
    int m_typeId;
    ComponentFactory m_previous;
};

}  // namespace qm::test
