/*
 * Takes one link out and keeps it in m_held until a revert puts it back. The types of both ends
 * are recorded at construction and again once the link is out; these pairs serve the wireless
 * rematching.
 */
#include "editor/actions/CActionDeleteLink.h"

#include "editor/actions/ActionHandles.h"

CActionDeleteLink::CActionDeleteLink(CSchematicModifier* context, InstHandle source, int sourceConnector,
                                     InstHandle target, int targetInput)
    : CAction(context),
      m_source(source),
      m_target(target),
      m_sourceConnector(sourceConnector),
      m_targetInput(targetInput),
      m_targetBefore(target.GetInputType(targetInput)),
      m_sourceBefore(source.GetOutputType(sourceConnector)) {}

void CActionDeleteLink::Apply() {
    // The link is looked up by its two ends on each apply, so the action need not keep a link
    // pointer from its construction.
    m_held.TakeOut(m_target.FindInputLink(m_targetInput, m_source, m_sourceConnector));
    // These reads must follow TakeOut, or they would give the types with the link still in place.
    m_targetAfter = m_target.GetInputType(m_targetInput);
    m_sourceAfter = m_source.GetOutputType(m_sourceConnector);
}

void CActionDeleteLink::Revert() { m_held.PutBack(); }

std::unique_ptr<CAction> CActionDeleteLink::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    const InstHandle mappedSource = actions::MapHandle(m_source, source, copy);
    const InstHandle mappedTarget = actions::MapHandle(m_target, source, copy);
    if (mappedSource.IsEmpty() || mappedTarget.IsEmpty()) return nullptr;
    return std::make_unique<CActionDeleteLink>(GetContext(), mappedSource, m_sourceConnector, mappedTarget, m_targetInput);
}

bool CActionDeleteLink::AffectsStreamCode() const {
    // Only the target's type is asked, and an input number that does not exist counts as affecting
    // the stream code.
    return !m_target.IsInputNumber(m_targetInput) || actions::IsStreamOrBus(m_target.GetInputType(m_targetInput));
}

void CActionDeleteLink::RefreshAfter(bool, bool, bool) {
    m_source.ResendWirelessInput();
    m_target.ResendWirelessOutput();
}

bool CActionDeleteLink::RestoreWirelessTypes(bool, bool, bool reverted) {
    // After a revert the type being left is the one without the link, otherwise the one with it.
    if (m_target.IsWireless()) m_target.RematchWirelessType(reverted ? m_targetAfter : m_targetBefore);
    if (m_source.IsWireless()) m_source.RematchWirelessType(reverted ? m_sourceAfter : m_sourceBefore);
    return true;
}
