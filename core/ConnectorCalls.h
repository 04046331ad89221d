#pragma once
// How a connector hands a call to its owner or to each of its links: the owner receives the
// connector's index where the component operation takes it last, and a connector without owner
// answers 0, null, empty or false.
#include <cstddef>
#include <utility>
#include <vector>

#include "core/CInst.h"
#include "core/CLink.h"

template <typename R, typename... Params, typename... Args>
R CallOwner(CInst* owner, WORD index, R (CInst::*operation)(Params...), Args&&... args) {
    if (!owner) return R();
    return (owner->*operation)(std::forward<Args>(args)..., index);
}

// By position, so that a link list changed by a call in progress is never read past its end.
template <typename... Params, typename... Args>
void CallEachLink(const std::vector<CLink*>& links, void (CLink::*operation)(Params...), Args&... args) {
    for (std::size_t i = 0; i < links.size(); ++i) (links[i]->*operation)(args...);
}
