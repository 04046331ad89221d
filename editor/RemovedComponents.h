#pragma once
// Components the editor took out of their modules (deleting, cutting, grouping), held so that
// undoing the step can put them back (CSchematicModifier::RemoveComponents and RestoreComponents).
// Each keeps its stored index and its detached links, and names the module it came from.
//
// A holder frees what it still holds when it goes. Holders know each other (GUI thread only):
// freeing a module first frees every component held for a module inside it, so the order in which
// an undo history lets go of its steps does not matter, and a restore into a module that no
// longer exists is refused instead of reaching freed memory. Holders must let go of an engine's
// components while the engine lives; the schematic modifier does so when it detaches from it.
#include <cstddef>
#include <memory>
#include <vector>

#include "editor/InstHandle.h"

class CInst;
class CInstCustom;
class CSynth;

class RemovedComponents {
public:
    RemovedComponents();
    ~RemovedComponents();
    RemovedComponents(RemovedComponents&& other) noexcept;
    RemovedComponents& operator=(RemovedComponents&& other) noexcept;
    RemovedComponents(const RemovedComponents&) = delete;
    RemovedComponents& operator=(const RemovedComponents&) = delete;

    bool IsEmpty() const;
    std::size_t GetCount() const;
    // The held components in the order they were given (see Hold).
    std::vector<InstHandle> GetHandles() const;
    CSynth* GetSynth() const { return m_synth; }

    // Takes a component just taken out of its parent; one engine per holder. The place is the
    // component's in the set the caller gave, which may be taken out in another order.
    void Hold(std::unique_ptr<CInst> component, CInstCustom* parent, CSynth* synth, std::size_t place);
    // Every held component's module is in its engine's tree, or inside a component held here or
    // by another holder.
    bool ParentsAreAlive() const;
    // Hands the components back, last taken out first, and empties the holder.
    std::vector<std::unique_ptr<CInst>> TakeBackInReverse();
    // Frees everything held (see above); a component whose module is gone is let go of unfreed,
    // since freeing it would reach that module.
    void Release();
    // Every holder releases what it holds of that engine.
    static void ReleaseAllOf(const CSynth* synth);

private:
    struct Entry {
        std::unique_ptr<CInst> component;
        CInstCustom* parent = nullptr;
        std::size_t place = 0;
    };
    void Register();
    void Unregister();

    std::vector<Entry> m_entries;
    CSynth* m_synth = nullptr;
};
