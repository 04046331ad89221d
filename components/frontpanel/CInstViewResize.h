#pragma once
// Resizes the enclosing panel's view: a trigger on input 3 gives the module GUI at the root of its
// View chain the width of input 1 and the height of input 2 at its present origin, and asks for
// the repaints that follow.
#include "components/frontpanel/CInstViewBase.h"

class CInstViewResize final : public CInstViewBase {
public:
    using CInstViewBase::CInstViewBase;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Only a trigger resizes, never a change of the links.
    bool TriggersOnLinkChange(WORD index) override;
};
