/*
 * Keeps removed components alive, with the parent and place they came from, until they are taken
 * back or freed. All holders register in one static list, and Release searches it and the engine's
 * tree to learn which parent modules still exist. A parent pointer is only compared with those
 * modules and never followed, since the module may be gone.
 */
#include "editor/RemovedComponents.h"

#include <algorithm>
#include <unordered_set>

#include "core/CInst.h"
#include "core/IComponentEngine.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "platform/win32/MessageSink.h"

namespace {

using ModuleSet = std::unordered_set<const CInstCustom*>;

// Every holder alive, on the GUI thread.
std::vector<RemovedComponents*>& Holders() {
    // Built on first use, so it exists before any holder registers, even a static one.
    static std::vector<RemovedComponents*> holders;
    return holders;
}

CInstCustom* AsModule(CInst* component) {
    return component && component->IsModule() ? dynamic_cast<CInstCustom*>(component) : nullptr;
}

// The component, when it is a module, and every module inside it; without recursion, so no
// nesting depth can exhaust the stack.
void AddModulesOf(CInst* top, ModuleSet& modules) {
    std::vector<CInstCustom*> pending;
    if (CInstCustom* module = AsModule(top)) pending.push_back(module);
    while (!pending.empty()) {
        CInstCustom* module = pending.back();
        pending.pop_back();
        // The set also marks what was visited, so a module met twice is expanded once.
        if (!modules.insert(module).second) continue;
        for (const auto& child : module->GetContents().GetComponents())
            if (CInstCustom* inner = AsModule(child.get())) pending.push_back(inner);
    }
}

void Free(std::unique_ptr<CInst> component) { InstHandle::DeleteInst(std::move(component)); }

}  // namespace

RemovedComponents::RemovedComponents() { Register(); }

RemovedComponents::~RemovedComponents() {
    // Release comes first because it must find this holder in the list: parents may lie inside
    // components held here.
    Release();
    Unregister();
}

RemovedComponents::RemovedComponents(RemovedComponents&& other) noexcept
    : m_entries(std::move(other.m_entries)), m_synth(other.m_synth) {
    other.m_entries.clear();
    Register();
}

RemovedComponents& RemovedComponents::operator=(RemovedComponents&& other) noexcept {
    if (this == &other) return *this;
    // Frees the old entries through the parent checks, which overwriting the vector would bypass.
    Release();
    m_entries = std::move(other.m_entries);
    other.m_entries.clear();
    m_synth = other.m_synth;
    return *this;
}

void RemovedComponents::Register() { Holders().push_back(this); }

void RemovedComponents::Unregister() { std::erase(Holders(), this); }

bool RemovedComponents::IsEmpty() const {
    // Entries with a null component count as nothing, since Release empties slots without erasing
    // them.
    return std::none_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.component != nullptr; });
}

std::size_t RemovedComponents::GetCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.component != nullptr; }));
}

std::vector<InstHandle> RemovedComponents::GetHandles() const {
    std::vector<const Entry*> held;
    for (const Entry& entry : m_entries)
        if (entry.component) held.push_back(&entry);
    // Places 5, 2, 2 come out as 2, 2, 5, and the two equal ones keep the order in which they were
    // held.
    std::stable_sort(held.begin(), held.end(), [](const Entry* a, const Entry* b) { return a->place < b->place; });
    std::vector<InstHandle> handles;
    handles.reserve(held.size());
    for (const Entry* entry : held) handles.emplace_back(entry->component.get());
    return handles;
}

void RemovedComponents::Hold(std::unique_ptr<CInst> component, CInstCustom* parent, CSynth* synth, std::size_t place) {
    if (!component) return;
    // The first component held sets the synth for the holder; the argument is ignored until it is
    // empty again.
    if (IsEmpty()) m_synth = synth;
    m_entries.push_back({std::move(component), parent, place});
}

namespace {

// The modules a held component may go back into: those of the engine's tree and those inside
// components that some holder keeps for it.
ModuleSet LiveModules(CSynth* synth) {
    ModuleSet modules;
    if (synth) AddModulesOf(AsEngine(synth)->GetRootModule(), modules);
    for (const RemovedComponents* holder : Holders()) {
        // A module removed together with its contents still counts as live while some holder of
        // the same synth keeps it.
        if (holder->GetSynth() != synth) continue;
        for (const InstHandle& held : holder->GetHandles()) AddModulesOf(held.Get(), modules);
    }
    return modules;
}

}  // namespace

bool RemovedComponents::ParentsAreAlive() const {
    const ModuleSet live = LiveModules(m_synth);
    return std::all_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return !e.component || live.count(e.parent) != 0; });
}

std::vector<std::unique_ptr<CInst>> RemovedComponents::TakeBackInReverse() {
    std::vector<std::unique_ptr<CInst>> components;
    // Components held as A, B, C come back as C, B, A, so the removals are undone last first.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->component) components.push_back(std::move(it->component));
    m_entries.clear();
    return components;
}

void RemovedComponents::Release() {
    if (IsEmpty()) {
        m_entries.clear();
        return;
    }
    const ModuleSet live = LiveModules(m_synth);
    for (Entry& entry : m_entries) {
        if (!entry.component) continue;
        if (!live.count(entry.parent)) {
            // Its links and its destructor would reach the module that is gone.
            OutputDebugString("RemovedComponents::Release> component of a deleted module left unfreed\n");
            (void)entry.component.release();
            continue;
        }
        ModuleSet inside;
        AddModulesOf(entry.component.get(), inside);
        if (!inside.empty()) {
            // What other holders keep for modules inside this one goes first, while they live.
            const std::vector<RemovedComponents*> holders = Holders();
            for (RemovedComponents* holder : holders) {
                for (Entry& other : holder->m_entries) {
                    if (!other.component || !inside.count(other.parent)) continue;
                    // Its destructor frees the component at the end of each pass, with the same
                    // checks and for any depth. This holder is in the list too, so its own entries
                    // can be emptied here; the outer loop then skips them.
                    RemovedComponents nested;
                    nested.Hold(std::move(other.component), other.parent, holder->m_synth, other.place);
                }
            }
        }
        // Freed last: while the entry still held it, its modules counted as live for the nested
        // releases.
        Free(std::move(entry.component));
    }
    m_entries.clear();
}

void RemovedComponents::ReleaseAllOf(const CSynth* synth) {
    // Release adds and removes short-lived holders in the list, so the loop walks a copy.
    const std::vector<RemovedComponents*> holders = Holders();
    for (RemovedComponents* holder : holders)
        if (holder->m_synth == synth && std::find(Holders().begin(), Holders().end(), holder) != Holders().end())
            holder->Release();
}
