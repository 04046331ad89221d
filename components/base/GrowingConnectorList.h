#pragma once
// A component's list of like connectors that grows and shrinks with its links: one unlinked
// connector (the spare) follows the last linked one, and connectors taken off the end wait in a
// pool the list owns, links and all. An undone link removal re-attaches a link to the very
// connector object it left, so pooled connectors come back as the same objects at their old
// indices and links stored by index read back where they were. The list works on the component's
// own inputs or outputs; new connectors are placed at (x, 2 * index + 3).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CInst.h"
#include "core/ConnectorTypeIds.h"

template <typename Connector>
class GrowingConnectorList {
public:
    // Every index of the list fits the one byte a link record keeps for it.
    static constexpr std::size_t kMaxConnectors = 256;

    GrowingConnectorList(CInst& owner, ConnectorList<Connector>& connectors, std::int16_t x)
        : m_owner(owner), m_connectors(connectors), m_x(x) {}
    GrowingConnectorList(const GrowingConnectorList&) = delete;
    GrowingConnectorList& operator=(const GrowingConnectorList&) = delete;

    std::size_t Count() const { return m_connectors.size(); }
    std::size_t PoolSize() const { return m_pool.size(); }
    Connector* At(std::size_t i) const { return i < m_connectors.size() ? m_connectors[i].get() : nullptr; }
    bool HasLinks(std::size_t i) const { return i < m_connectors.size() && !m_connectors[i]->GetLinks().empty(); }
    bool IsPooled(const Connector* connector) const {
        for (const auto& pooled : m_pool)
            if (pooled.get() == connector) return true;
        return false;
    }

    // When a pooled connector carries links again, pooled connectors return newest first until the
    // oldest such one is back in the list; each takes its index and the type. True when any did.
    bool RestoreLinked(ConnectorTypeId type) {
        std::size_t oldestLinked = m_pool.size();
        for (std::size_t p = 0; p < m_pool.size(); ++p) {
            if (!m_pool[p]->GetLinks().empty()) {
                oldestLinked = p;
                break;
            }
        }
        if (oldestLinked == m_pool.size()) return false;
        while (m_pool.size() > oldestLinked && Append(type)) {
        }
        return true;
    }

    // One more connector, typed: the newest pooled one, else a new one. False, changing nothing,
    // once the list is full.
    bool Append(ConnectorTypeId type) {
        if (m_connectors.size() >= kMaxConnectors) return false;
        const int index = static_cast<int>(m_connectors.size());
        const auto y = static_cast<std::int16_t>(2 * index + 3);
        std::unique_ptr<Connector> connector;
        if (m_pool.empty()) {
            connector = std::make_unique<Connector>(&m_owner, index, m_x, y);
        } else {
            connector = std::move(m_pool.back());
            m_pool.pop_back();
            connector->SetIndex(index);
            connector->SetOffset(m_x, y);
        }
        connector->SetType(type);
        m_connectors.push_back(std::move(connector));
        return true;
    }

    // Brings back linked pooled connectors, then appends a spare when asked or when the last
    // connector has links.
    void EnsureSpare(bool always, ConnectorTypeId type) {
        RestoreLinked(type);
        if (always || (!m_connectors.empty() && HasLinks(m_connectors.size() - 1))) Append(type);
    }

    // While more than `minimum` connectors are left and neither the last nor the one before it
    // has links, the last goes to the pool.
    void Trim(std::size_t minimum) {
        while (m_connectors.size() > minimum && m_connectors.size() >= 2 && !HasLinks(m_connectors.size() - 1) &&
               !HasLinks(m_connectors.size() - 2)) {
            m_pool.push_back(std::move(m_connectors.back()));
            m_connectors.pop_back();
        }
    }

    // Grows until connector i is not the last, so a link attached to it leaves a spare behind;
    // null for an index the list cannot reach.
    Connector* ForLink(int i, ConnectorTypeId type) {
        if (i < 0) return nullptr;
        while (static_cast<std::size_t>(i) + 1 >= m_connectors.size()) {
            RestoreLinked(type);
            if (!Append(type)) break;
        }
        return static_cast<std::size_t>(i) < m_connectors.size() ? m_connectors[static_cast<std::size_t>(i)].get()
                                                                : nullptr;
    }

    // While more than `keep` connectors are left and the last has no links, it goes to the pool.
    void PoolUnlinkedAbove(std::size_t keep) {
        while (m_connectors.size() > keep && !HasLinks(m_connectors.size() - 1)) {
            m_pool.push_back(std::move(m_connectors.back()));
            m_connectors.pop_back();
        }
    }

    // Pooled connector n, counted from the newest; null past the pool.
    Connector* PooledFromNewest(std::size_t n) const {
        return n < m_pool.size() ? m_pool[m_pool.size() - 1 - n].get() : nullptr;
    }

    // Where connectors made or brought back from now on are placed across.
    void SetX(std::int16_t x) { m_x = x; }

    void SetAllTypes(ConnectorTypeId type) {
        for (const auto& connector : m_connectors) connector->SetType(type);
    }

private:
    CInst& m_owner;
    ConnectorList<Connector>& m_connectors;
    // The newest at the back: it is the next to return, at the index it left.
    std::vector<std::unique_ptr<Connector>> m_pool;
    std::int16_t m_x;
};
