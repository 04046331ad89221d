#include "core/ObjectBlock.h"

namespace {

constexpr std::size_t RoundUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

}  // namespace

// The space is laid out as the shared count, then slots of header and object. Every slot the room
// could hold counts as a user from the start and the block itself as one more; the block gives
// back its own share and that of the slots it never handed out when it is destroyed. So objects
// deleted while it still hands out slots never free the space under it, and taking a slot costs
// no atomic step.
ObjectBlock::ObjectBlock(std::size_t bytes) : m_bytes(bytes), m_slots(bytes / sizeof(Header)) {
    if (bytes == 0) return;
    void* space = ::operator new(sizeof(Header) + bytes);
    m_shared = new (space) Shared{{m_slots + 1}};
}

ObjectBlock::~ObjectBlock() {
    if (m_shared) Drop(m_shared, m_slots - m_taken + 1);
}

std::size_t ObjectBlock::SlotSize(std::size_t size) { return sizeof(Header) + RoundUp(size, alignof(std::max_align_t)); }

void* ObjectBlock::Take(std::size_t size) {
    const std::size_t slot = SlotSize(size);
    if (!HasRoom(slot)) return AllocateAlone(size);
    auto* base = reinterpret_cast<unsigned char*>(m_shared) + sizeof(Header);
    auto* header = new (base + m_used) Header{m_shared};
    m_used += slot;
    ++m_taken;
    return header + 1;
}

void* ObjectBlock::AllocateAlone(std::size_t size) {
    auto* header = new (::operator new(sizeof(Header) + size)) Header{nullptr};
    return header + 1;
}

void ObjectBlock::Release(void* object) noexcept {
    if (!object) return;
    Header* header = static_cast<Header*>(object) - 1;
    if (header->shared) {
        Drop(header->shared, 1);
    } else {
        ::operator delete(header);
    }
}

void ObjectBlock::Drop(Shared* shared, std::size_t users) noexcept {
    if (shared->users.fetch_sub(users, std::memory_order_acq_rel) == users) ::operator delete(shared);
}

void ObjectBlock::Releases::Add(void* object) noexcept {
    if (!object) return;
    Header* header = static_cast<Header*>(object) - 1;
    if (!header->shared) {
        ::operator delete(header);
        return;
    }
    if (header->shared != m_shared) {
        Flush();
        m_shared = header->shared;
    }
    ++m_count;
}

void ObjectBlock::Releases::Flush() noexcept {
    if (m_shared) Drop(m_shared, m_count);
    m_shared = nullptr;
    m_count = 0;
}
