/*
 * Moves the last link of one input to another input, and back on revert. Apply first notes the
 * link's place in its module's list, which Revert uses to restore the order as well as the
 * connection. The later steps treat both components alike, since either end of the move may be
 * wireless.
 */
#include "editor/actions/CActionMoveLink.h"

#include "editor/LinkHandle.h"
#include "editor/actions/ActionHandles.h"
#include "editor/actions/HeldLink.h"

void CActionMoveLink::Apply() {
    // Read before the move, because moving the link changes its place in the list.
    m_listPosition = actions::ListPosition(m_first.GetLastInputLink(m_firstInput).Get());
    MoveTopLink(m_first, m_firstInput, m_second, m_secondInput);
}

void CActionMoveLink::Revert() {
    // Fetched before moving back, while the link is still the last one on the second input;
    // afterwards this lookup would no longer find it.
    CLink* link = m_second.GetLastInputLink(m_secondInput).Get();
    // Moving joins the end of the module's list; back, the link takes its old place there.
    if (MoveTopLink(m_second, m_secondInput, m_first, m_firstInput)) actions::PlaceInList(link, m_listPosition);
}

std::unique_ptr<CAction> CActionMoveLink::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle first = actions::MapHandle(m_first, source, copy);
    const InstHandle second = actions::MapHandle(m_second, source, copy);
    if (first.IsEmpty() || second.IsEmpty()) return nullptr;
    return std::make_unique<CActionMoveLink>(GetContext(), first, m_firstInput, second, m_secondInput);
}

bool CActionMoveLink::AffectsStreamCode() const {
    // Either input is enough: one loses a link and the other gains it.
    return actions::IsStreamOrBus(m_first.GetInputType(m_firstInput)) ||
           actions::IsStreamOrBus(m_second.GetInputType(m_secondInput));
}

void CActionMoveLink::RefreshAfter(bool, bool, bool) {
    m_first.ResendWirelessOutput();
    m_second.ResendWirelessOutput();
}

bool CActionMoveLink::RestoreWirelessTypes(bool, bool, bool) {
    if (m_first.IsWireless()) m_first.RematchWirelessAfterEdit();
    if (m_second.IsWireless()) m_second.RematchWirelessAfterEdit();
    return true;
}
