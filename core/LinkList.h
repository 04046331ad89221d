#pragma once
// The links listed at one connector, in order. Most connectors have none or one, so the list
// keeps one inside itself and allocates only from the second on: a body read from a file then
// allocates nothing for its connectors' lists, and a connector's first link lies beside it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

class CLink;

class LinkList {
public:
    using value_type = CLink*;
    using iterator = CLink**;
    using const_iterator = CLink* const*;
    using size_type = std::size_t;

    LinkList() = default;
    ~LinkList() {
        if (m_data != &m_inline) delete[] m_data;
    }
    // A connector's list stays with the connector; copies are made as vectors.
    LinkList(const LinkList&) = delete;
    LinkList& operator=(const LinkList&) = delete;

    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }
    iterator begin() { return m_data; }
    iterator end() { return m_data + m_size; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    CLink* operator[](std::size_t i) const { return m_data[i]; }
    CLink* at(std::size_t i) const {
        if (i >= m_size) throw std::out_of_range("LinkList::at");
        return m_data[i];
    }
    CLink* front() const { return m_data[0]; }
    CLink* back() const { return m_data[m_size - 1]; }
    std::vector<CLink*> ToVector() const { return std::vector<CLink*>(begin(), end()); }

    void push_back(CLink* link) {
        if (m_size == m_capacity) Grow();
        m_data[m_size++] = link;
    }
    iterator insert(const_iterator at, CLink* link) {
        const std::size_t index = static_cast<std::size_t>(at - m_data);
        push_back(link);
        std::rotate(m_data + index, m_data + m_size - 1, m_data + m_size);
        return m_data + index;
    }
    iterator erase(const_iterator first, const_iterator last) {
        iterator from = m_data + (first - m_data);
        iterator tail = std::move(m_data + (last - m_data), end(), from);
        m_size = static_cast<std::uint32_t>(tail - m_data);
        return from;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    void pop_back() { --m_size; }
    void clear() { m_size = 0; }

    friend bool operator==(const LinkList& list, const std::vector<CLink*>& links) {
        return std::equal(list.begin(), list.end(), links.begin(), links.end());
    }

private:
    void Grow() {
        // Three pointers fill the smallest heap block.
        const std::uint32_t capacity = m_capacity < 3 ? 3 : m_capacity * 2;
        CLink** data = new CLink*[capacity];
        std::copy(begin(), end(), data);
        if (m_data != &m_inline) delete[] m_data;
        m_data = data;
        m_capacity = capacity;
    }

    CLink** m_data = &m_inline;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 1;
    CLink* m_inline = nullptr;
};
