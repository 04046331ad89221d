/*
 * Moves a link between the schematic and an action, with m_out deciding who deletes it. TakeOut
 * notes the list position before it disconnects, and PutBack reattaches first and restores the
 * position after.
 */
#include "editor/actions/HeldLink.h"

#include <algorithm>

#include "core/CModuleContents.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"

namespace actions {

std::size_t ListPosition(const CLink* link) {
    if (!link || !link->GetParent()) return kNotListed;
    const std::vector<CLink*>& links = link->GetParent()->GetContents().GetLinks();
    const auto it = std::find(links.begin(), links.end(), link);
    return it == links.end() ? kNotListed : static_cast<std::size_t>(it - links.begin());
}

void PlaceInList(CLink* link, std::size_t position) {
    if (link && link->GetParent() && position != kNotListed) link->GetParent()->GetContents().PlaceLinkAt(link, position);
}

void HeldLink::TakeOut(CLink* link) {
    // A different link still held is deleted here, even when the new one is null; passing the held
    // link again must not delete it.
    if (m_out && link != m_link) delete m_link;
    m_link = link;
    m_out = link != nullptr;
    if (!link) return;
    m_listPosition = ListPosition(link);
    link->Disconnect(true);
}

bool HeldLink::PutBack() {
    if (!m_out) return false;
    m_out = false;
    // Reattaching appends to the module's list.
    ReattachLink(m_link);
    PlaceInList(m_link, m_listPosition);
    return true;
}

}  // namespace actions
