#pragma once
// The sync id of a set of modules, each one's old id (0 without one) kept when the action is
// made. Never carried into copies; made with keepSyncMode it leaves the window in its
// synchronise mode.
#include <cstdint>
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/InstHandle.h"

class CActionChangeSync : public CAction {
public:
    // modules is taken over and left empty.
    CActionChangeSync(CSchematicModifier* context, std::vector<InstHandle>& modules, std::int16_t id, bool keepSyncMode);
    void Apply() override;
    void Revert() override;
    bool KeepsSyncMode() const override { return m_keepSyncMode; }
    bool Replicates() const override { return false; }
    const std::vector<std::int16_t>& GetOldIds() const { return m_oldIds; }

private:
    std::vector<InstHandle> m_modules;
    std::vector<std::int16_t> m_oldIds;
    std::int16_t m_id;
    bool m_keepSyncMode;
};
