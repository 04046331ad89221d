#pragma once
// The first variable of each name of a compiled code unit. Open addressing with linear probing in
// one array: a lookup in a unit of many variables touches a slot and the name, not a chain of
// separately allocated nodes, so large units stay as cheap per variable as small ones.
#include <cstddef>
#include <string_view>
#include <vector>

class CVar;

class VariableNameIndex {
public:
    // Null when no variable of the name is indexed.
    CVar* Find(std::string_view name) const;
    // The name must stay valid while it is indexed. A name already indexed keeps its variable.
    void Insert(std::string_view name, CVar* variable);
    void Clear();

private:
    struct Slot {
        std::size_t hash = 0;
        std::string_view name;
        CVar* variable = nullptr;  // null: empty
    };

    // The slot of the name, or the empty slot where it would go.
    std::size_t Probe(std::string_view name, std::size_t hash) const;
    void Grow();

    std::vector<Slot> m_slots;  // a power of two in size, at most half full
    std::size_t m_count = 0;
};
