#pragma once
// How a module and its ports hand an operation on across the module border: to one connector,
// or, when there is none, the operation's neutral result (0, 0.0, false, null, an empty string
// or nothing).
#include <utility>

template <typename Connector, typename R, typename... Params, typename... Args>
R ForwardToConnector(Connector* connector, R (Connector::*operation)(Params...), Args&&... args) {
    if (!connector) return R();
    return (connector->*operation)(std::forward<Args>(args)...);
}
