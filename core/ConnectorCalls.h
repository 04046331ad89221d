#pragma once
// How a connector, a link or a module border hands a call on: to an end that may be missing, or
// to each link of a list. A missing end gives the operation's neutral result: 0, 0.0, false,
// null, an empty string or nothing.
#include <cstddef>
#include <utility>
#include <vector>

#include "core/CLink.h"
#include "core/LinkList.h"

template <typename End, typename R, typename... Params, typename... Args>
R CallIfPresent(End* end, R (End::*operation)(Params...), Args&&... args) {
    if (!end) return R();
    return (end->*operation)(std::forward<Args>(args)...);
}

// By position, so that a link list changed by a call in progress is never read past its end.
template <typename... Params, typename... Args>
void CallEachLink(const LinkList& links, void (CLink::*operation)(Params...), Args&... args) {
    for (std::size_t i = 0; i < links.size(); ++i) (links[i]->*operation)(args...);
}
