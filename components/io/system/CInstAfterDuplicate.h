#pragma once
// Fires output 0 when the editor has just placed it (drop, paste, duplicate, make module, undo of a
// delete, retyping) and when a module holding it is loaded outside a schematic load. It stays off
// the engine's after-load list, so opening a schematic does not fire it.
#include "core/CInst.h"

class CInstAfterDuplicate final : public CInst {
public:
    using CInst::CInst;

    bool TriggersOnLinkChange(WORD index) override;
    void OnLoaded() override;
};
