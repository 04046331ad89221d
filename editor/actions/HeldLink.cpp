#include "editor/actions/HeldLink.h"

#include "editor/InstHandle.h"

namespace actions {

bool HeldLink::PutBack() {
    if (!m_out) return false;
    m_out = false;
    return ReattachLink(m_link);
}

}  // namespace actions
