#pragma once
// The rules of the engine's registries: they never own what they hold; an add searches first and
// keeps one entry; a removal takes the first equal entry out and keeps the order of the rest.
#include <algorithm>
#include <cstddef>
#include <vector>

template <typename Container, typename Pointer>
void AddOnce(Container& registry, Pointer entry) {
    if (std::find(registry.begin(), registry.end(), entry) == registry.end()) registry.push_back(entry);
}

template <typename Container, typename Pointer>
void RemoveFirst(Container& registry, Pointer entry) {
    if (auto it = std::find(registry.begin(), registry.end(), entry); it != registry.end()) registry.erase(it);
}

// A registry that its own notifications may change: a listener may unregister itself or another,
// or register one, while the list is walked. Every walk under way keeps its place across a removal,
// so no listener is skipped, none is called twice, and none is called after its removal; one added
// meanwhile is called in that walk too. Linear, and nothing is copied. One thread at a time.
template <typename Listener>
class ListenerList {
public:
    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    void Add(Listener* listener) { AddOnce(m_listeners, listener); }
    void Remove(Listener* listener) {
        const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (it == m_listeners.end()) return;
        const std::size_t at = static_cast<std::size_t>(it - m_listeners.begin());
        m_listeners.erase(it);
        for (Walk* walk = m_walks; walk; walk = walk->outer)
            if (at < walk->next) --walk->next;
    }
    const std::vector<Listener*>& Items() const { return m_listeners; }

    // visit(listener) for each in order.
    template <typename Visit>
    void ForEach(Visit&& visit) {
        AnyOf([&](Listener* listener) {
            visit(listener);
            return false;
        });
    }
    // pred(listener) in order until one answers true.
    template <typename Pred>
    bool AnyOf(Pred&& pred) {
        Walk walk{0, m_walks};
        m_walks = &walk;
        struct Leave {
            ListenerList& list;
            Walk& walk;
            ~Leave() { list.m_walks = walk.outer; }
        } leave{*this, walk};
        while (walk.next < m_listeners.size())
            if (pred(m_listeners[walk.next++])) return true;
        return false;
    }

private:
    struct Walk {
        std::size_t next;
        Walk* outer;
    };
    std::vector<Listener*> m_listeners;
    Walk* m_walks = nullptr;
};
