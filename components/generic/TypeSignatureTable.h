#pragma once
// The signature table of a type-adaptive component: rows of connector types, one entry per
// connector (inputs in order, then outputs), tried in table order. Tables are constexpr data; a
// table that reuses another's rows picks them by number instead of copying them.
#include <cstddef>
#include <span>

#include "core/ConnectorTypeIds.h"

template <std::size_t Rows, std::size_t Width>
struct SignatureRows {
    ConnectorTypeId row[Rows][Width];
};

// The rows of `from` with the given 1-based numbers, in the order given.
template <std::size_t Rows, std::size_t Width, std::size_t Picked>
constexpr SignatureRows<Picked, Width> PickRows(const SignatureRows<Rows, Width>& from, const int (&numbers)[Picked]) {
    SignatureRows<Picked, Width> picked{};
    for (std::size_t r = 0; r < Picked; ++r)
        for (std::size_t c = 0; c < Width; ++c) picked.row[r][c] = from.row[numbers[r] - 1][c];
    return picked;
}

// One row per type, in the order given: each column holds the row's type, except where `columns`
// names a type of its own (0 stands for the row's type).
template <std::size_t Rows, std::size_t Width>
constexpr SignatureRows<Rows, Width> RowPerType(const ConnectorTypeId (&types)[Rows],
                                                const ConnectorTypeId (&columns)[Width]) {
    SignatureRows<Rows, Width> rows{};
    for (std::size_t r = 0; r < Rows; ++r)
        for (std::size_t c = 0; c < Width; ++c) rows.row[r][c] = columns[c] != 0 ? columns[c] : types[r];
    return rows;
}

// A view of one class's rows; the rows live in static storage for the life of the process.
class TypeSignatureTable {
public:
    constexpr TypeSignatureTable() = default;
    template <std::size_t Rows, std::size_t Width>
    constexpr TypeSignatureTable(const SignatureRows<Rows, Width>& rows)
        : m_cells(&rows.row[0][0]), m_rowCount(Rows), m_width(Width) {}

    std::size_t RowCount() const { return m_rowCount; }
    std::size_t Width() const { return m_width; }
    std::span<const ConnectorTypeId> Row(std::size_t r) const { return {m_cells + r * m_width, m_width}; }
    // Whether any row holds the type at that position.
    bool ColumnHolds(std::size_t column, ConnectorTypeId type) const {
        if (column >= m_width) return false;
        for (std::size_t r = 0; r < m_rowCount; ++r)
            if (m_cells[r * m_width + column] == type) return true;
        return false;
    }

private:
    const ConnectorTypeId* m_cells = nullptr;
    std::size_t m_rowCount = 0;
    std::size_t m_width = 0;
};
