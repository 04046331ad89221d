// The search of synchronised module copies an edit is replicated into: the schematic walked depth
// first from the root in each module's component order.
#include "core/IComponentEngine.h"
#include "core/ModuleNesting.h"
#include "editor/CSchematicModifier.h"
#include "editor/CUndoStack.h"
#include "modules/CInstCustom.h"

namespace {

void CollectClones(const CAction& action, const InstHandle& source, CInst* node, int depth,
                   std::vector<std::unique_ptr<CAction>>& clones) {
    auto* module = node && node->IsEnterableModule() ? dynamic_cast<CInstCustom*>(node) : nullptr;
    // The source's own contents are the edit itself; a copy inside them would be edited twice.
    if (!module || node == source.Get() || depth > kMaxModuleNesting) return;
    const InstHandle copy(node);
    if (copy.IsSyncedWith(source)) {
        if (std::unique_ptr<CAction> clone = action.CloneForCopy(source, copy)) {
            clone->SetGrouped(true);
            clones.push_back(std::move(clone));
        }
    }
    // Whether or not this one is a copy, copies may lie inside it.
    const auto& components = module->GetContents().GetComponents();
    for (std::size_t i = 0; i < components.size(); ++i) CollectClones(action, source, components[i].get(), depth + 1, clones);
}

}  // namespace

std::vector<std::unique_ptr<CAction>> SchematicEditingModel::ReplicateForSyncedCopies(const CAction& action,
                                                                                   const InstHandle& module) const {
    std::vector<std::unique_ptr<CAction>> clones;
    if (module.IsEnterableModule() && m_synth && m_engine->GetRootModule())
        CollectClones(action, module, m_engine->GetRootModule(), 0, clones);
    return clones;
}
