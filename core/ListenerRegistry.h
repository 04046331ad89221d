#pragma once
// The rules of the engine's registries: they never own what they hold; an add searches first and
// keeps one entry; a removal takes the first equal entry out and keeps the order of the rest.
#include <algorithm>

template <typename Container, typename Pointer>
void AddOnce(Container& registry, Pointer entry) {
    if (std::find(registry.begin(), registry.end(), entry) == registry.end()) registry.push_back(entry);
}

template <typename Container, typename Pointer>
void RemoveFirst(Container& registry, Pointer entry) {
    if (auto it = std::find(registry.begin(), registry.end(), entry); it != registry.end()) registry.erase(it);
}
