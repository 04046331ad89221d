/*
 * Holds CString elements in a std::vector and sends every index through one range check before the
 * vector is touched. Because an element is a counted reference to its characters, adding or
 * assigning one normally shares the block instead of copying the text. Indexes are signed, so a
 * negative one is caught before it is cast to the vector's unsigned type.
 */
#pragma once
// The window library's array of strings. Indexes outside the array raise std::out_of_range.
#include <stdexcept>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CStringArray {
public:
    INT_PTR GetSize() const noexcept { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const noexcept { return GetSize(); }
    bool IsEmpty() const noexcept { return m_items.empty(); }

    const CString& GetAt(INT_PTR index) const { return m_items[CheckedIndex(index, GetSize() - 1)]; }
    void SetAt(INT_PTR index, const CString& item) { m_items[CheckedIndex(index, GetSize() - 1)] = item; }
    const CString& operator[](INT_PTR index) const { return GetAt(index); }
    CString& operator[](INT_PTR index) { return m_items[CheckedIndex(index, GetSize() - 1)]; }

    // Returns the index of the new element.
    INT_PTR Add(const CString& item) {
        m_items.push_back(item);
        return GetSize() - 1;
    }

    void RemoveAll() noexcept { m_items.clear(); }

    void RemoveAt(INT_PTR index, INT_PTR count = 1) {
        CheckedIndex(index, GetSize() - 1);
        // Compared with what is left after index: with 5 elements and index 3, counts 0 to 2 pass
        // and 3 throws.
        if (count < 0 || count > GetSize() - index) throw std::out_of_range("CStringArray::RemoveAt: bad count");
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }

    // An index equal to the size appends.
    void InsertAt(INT_PTR index, const CString& item, INT_PTR count = 1) {
        CheckedIndex(index, GetSize());
        // Must come before the cast below, which would turn -1 into a huge count. Zero inserts
        // nothing.
        if (count < 0) throw std::out_of_range("CStringArray::InsertAt: bad count");
        m_items.insert(m_items.begin() + index, static_cast<std::size_t>(count), item);
    }

private:
    static std::size_t CheckedIndex(INT_PTR index, INT_PTR last) {
        if (index < 0 || index > last) throw std::out_of_range("CStringArray: index out of range");
        return static_cast<std::size_t>(index);
    }

    std::vector<CString> m_items;
};
