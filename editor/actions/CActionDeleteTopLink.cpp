/*
 * Takes the last link off one input of a component and holds it, so that reverting can put the
 * same link back. The constructor notes the connector types of both ends while the link is still
 * attached, and Apply notes them again once it is out. RestoreWirelessTypes later picks one of the
 * two pairs by direction. The steps after the edit find the source end through the held link, so
 * they act only once Apply has taken one out.
 */
#include "editor/actions/CActionDeleteTopLink.h"

#include "editor/LinkHandle.h"
#include "editor/actions/ActionHandles.h"

CActionDeleteTopLink::CActionDeleteTopLink(CSchematicModifier* context, InstHandle target, int input)
    : CAction(context), m_target(target), m_input(input) {
    const LinkHandle last = target.GetLastInputLink(input);
    if (last.IsNull()) return;
    m_targetBefore = last.GetTargetConnectorType();
    m_sourceBefore = last.GetSourceConnectorType();
}

InstHandle CActionDeleteTopLink::LinkSource() const { return LinkHandle(m_held.Get()).GetSourceInst(); }

int CActionDeleteTopLink::LinkSourceConnector() const { return LinkHandle(m_held.Get()).GetSourceConnectorNumber(); }

void CActionDeleteTopLink::Apply() {
    m_held.TakeOut(m_target.GetLastInputLink(m_input).Get());
    if (!m_held.Get()) return;
    // Must follow TakeOut: these are the types the two ends have without the link.
    m_targetAfter = m_target.GetInputType(m_input);
    m_sourceAfter = LinkSource().GetOutputType(LinkSourceConnector());
}

void CActionDeleteTopLink::Revert() { m_held.PutBack(); }

std::unique_ptr<CAction> CActionDeleteTopLink::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mapped = actions::MapHandle(m_target, source, copy);
    if (mapped.IsEmpty()) return nullptr;
    return std::make_unique<CActionDeleteTopLink>(GetContext(), mapped, m_input);
}

bool CActionDeleteTopLink::AffectsStreamCode() const {
    // An input number the target does not have cannot be asked for its type, so it counts as
    // affecting stream code.
    return !m_target.IsInputNumber(m_input) || actions::IsStreamOrBus(m_target.GetInputType(m_input));
}

void CActionDeleteTopLink::RefreshAfter(bool, bool, bool) {
    if (!m_held.Get()) return;
    LinkSource().ResendWirelessInput();
    m_target.ResendWirelessOutput();
}

bool CActionDeleteTopLink::RestoreWirelessTypes(bool, bool, bool reverted) {
    if (!m_held.Get()) return true;
    const InstHandle source = LinkSource();
    // The type handed over is the one from the state just left: after a revert the type without
    // the link, otherwise the type with it.
    if (m_target.IsWireless()) m_target.RematchWirelessType(reverted ? m_targetAfter : m_targetBefore);
    if (source.IsWireless()) source.RematchWirelessType(reverted ? m_sourceAfter : m_sourceBefore);
    return true;
}
