/*
 * Switches an edit component between two texts; both directions go through one helper that wraps
 * the text in a state object. The texts are members of the action, so a clone takes them along and
 * does not read the copy's own text.
 */
#include "editor/actions/CActionChangeEdit.h"

#include "components/frontpanel/CEditBaseStateData.h"
#include "editor/actions/ActionHandles.h"

namespace {

void GiveText(const InstHandle& component, const CString& text) {
    if (CInst* target = component.Get()) {
        // The state lives on the stack and ends with this block; only its address is passed on.
        CEditBaseStateData state(text);
        target->SetStateData(&state);
    }
}

}  // namespace

CActionChangeEdit::CActionChangeEdit(CSchematicModifier* context, InstHandle component, const CString& before,
                                     const CString& after)
    : CAction(context), m_component(component), m_before(before), m_after(after) {}

void CActionChangeEdit::Apply() { GiveText(m_component, m_after); }

void CActionChangeEdit::Revert() { GiveText(m_component, m_before); }

std::unique_ptr<CAction> CActionChangeEdit::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_component, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    return std::make_unique<CActionChangeEdit>(GetContext(), mapped, m_before, m_after);
}
