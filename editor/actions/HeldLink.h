#pragma once
// A link out of the schematic belongs to the action that took it out; back in, to its module. The
// link stays known either way, for the follow-up steps that name its ends.
#include <cstddef>

#include "core/CLink.h"

namespace actions {

// Where the link stands in its module's link list (a save writes the links in that order), and
// putting it back there; kNotListed without a module or when the module does not list it.
constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
std::size_t ListPosition(const CLink* link);
void PlaceInList(CLink* link, std::size_t position);

class HeldLink {
public:
    HeldLink() = default;
    ~HeldLink() {
        if (m_out) delete m_link;
    }
    HeldLink(const HeldLink&) = delete;
    HeldLink& operator=(const HeldLink&) = delete;

    // Takes a link of the schematic out (null: nothing), ends notified.
    void TakeOut(CLink* link);
    // Put back where it was, in both connectors' lists and the module's; false without a link out.
    bool PutBack();
    CLink* Get() const { return m_link; }
    bool IsOut() const { return m_out; }

private:
    CLink* m_link = nullptr;
    bool m_out = false;
    std::size_t m_listPosition = kNotListed;
};

}  // namespace actions
