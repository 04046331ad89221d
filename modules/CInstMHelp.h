#pragma once
// The module help component: placed inside a module, its one String input carries the module's
// help text, which the editor shows for the module. It does nothing by itself.
#include "core/CInst.h"

class CInstMHelp : public CInst {
public:
    static constexpr std::int16_t kTypeId = 170;
    using CInst::CInst;

    // Linking the input never triggers the component.
    bool TriggersOnLinkChange(WORD index) override;
    // The text of the input's links, joined in link order, with every backslash-n a line feed.
    CString GetHelpText();
};
