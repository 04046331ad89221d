/*
 * Finds the link in a copy that matches this action's link, by mapping both end components and
 * searching the target's input for the same source connector.
 */
#include "editor/actions/CActionChangeLinkPoints.h"

#include "editor/actions/ActionHandles.h"

std::unique_ptr<CAction> CActionChangeLinkPoints::CloneForCopy(const InstHandle& source, const InstHandle& copy) const {
    LinkHandle found;
    if (!m_link.IsNull()) {
        const InstHandle target = actions::MapHandle(m_link.GetTargetInst(), source, copy);
        const InstHandle from = actions::MapHandle(m_link.GetSourceInst(), source, copy);
        if (!target.IsEmpty() && !from.IsEmpty())
            found = LinkHandle(target.FindInputLink(m_link.GetTargetConnectorIndex(), from, m_link.GetSourceConnectorNumber()));
    }
    // An action comes back even when no link was found, never null.
    return std::make_unique<CActionChangeLinkPoints>(GetContext(), found, m_before, m_after, m_zoom);
}
