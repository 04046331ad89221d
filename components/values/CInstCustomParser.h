#pragma once
// Runs a grammar built of rule components over the text on its input whenever a trigger arrives
// there, and tells whether the whole text matched. The grammar's root is the rule linked to
// output 0; it is built when the component is loaded and on every refresh after editing.
#include <cstdint>

#include "components/values/RuleGrammar.h"
#include "core/CInst.h"

class CInstCustomParser final : public CInst {
public:
    static constexpr std::int16_t kTypeId = 243;

    CInstCustomParser(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    void Refresh() override;
    bool TriggersOnLinkChange(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    bool Matched() const { return m_matched; }

private:
    void BuildGrammar();

    // Weak: a deleted root component leaves a root that fails until the next build.
    RuleHandle m_root;
    bool m_hasRoot = false;
    bool m_matched = false;
};
