#pragma once
// A link out of the schematic belongs to the action that took it out; back in, to its module. The
// link stays known either way, for the follow-up steps that name its ends.
#include "core/CLink.h"

namespace actions {

class HeldLink {
public:
    HeldLink() = default;
    ~HeldLink() {
        if (m_out) delete m_link;
    }
    HeldLink(const HeldLink&) = delete;
    HeldLink& operator=(const HeldLink&) = delete;

    // A link just taken out (null: nothing was).
    void TakeOut(CLink* link) {
        if (m_out && link != m_link) delete m_link;
        m_link = link;
        m_out = link != nullptr;
    }
    // Put back where it was; false without a link out.
    bool PutBack();
    CLink* Get() const { return m_link; }
    bool IsOut() const { return m_out; }

private:
    CLink* m_link = nullptr;
    bool m_out = false;
};

}  // namespace actions
