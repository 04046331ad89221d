#pragma once
// The connectors of a component, in order, in storage of a body's objects.
#include <cstddef>
#include <memory>
#include <vector>

// Storage for an object of a body: from the blocks the objects of a body read from a file share
// (SharedConnectorBlocks, core/SymbolConnectors.h) while one serves the thread, else an allocation
// of its own; either way freed through ObjectBlock.
void* AllocateBodyObject(std::size_t size);
void ReleaseBodyObject(void* object) noexcept;

template <typename T>
struct ConnectorListAllocator {
    using value_type = T;
    ConnectorListAllocator() = default;
    template <typename U>
    ConnectorListAllocator(const ConnectorListAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateBodyObject(n * sizeof(T))); }
    void deallocate(T* storage, std::size_t) noexcept { ReleaseBodyObject(storage); }
    template <typename U>
    bool operator==(const ConnectorListAllocator<U>&) const {
        return true;
    }
};

template <typename Connector>
using ConnectorList = std::vector<std::unique_ptr<Connector>, ConnectorListAllocator<std::unique_ptr<Connector>>>;
