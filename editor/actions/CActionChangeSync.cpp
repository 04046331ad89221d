/*
 * Gives a group of modules one sync id and, on revert, each its former id back by matching
 * positions in two parallel vectors.
 */
#include "editor/actions/CActionChangeSync.h"

#include <utility>

CActionChangeSync::CActionChangeSync(CSchematicModifier* context, std::vector<InstHandle>& modules, std::int16_t id,
                                     bool keepSyncMode)
    : CAction(context), m_modules(std::move(modules)), m_id(id), m_keepSyncMode(keepSyncMode) {
    modules.clear();
    // Reads m_modules, because the parameter is already empty here.
    for (const InstHandle& module : m_modules) m_oldIds.push_back(module.GetSyncId());
}

void CActionChangeSync::Apply() {
    for (const InstHandle& module : m_modules) module.SetSyncId(m_id);
}

void CActionChangeSync::Revert() {
    for (std::size_t k = 0; k < m_modules.size(); ++k) m_modules[k].SetSyncId(m_oldIds[k]);
}
