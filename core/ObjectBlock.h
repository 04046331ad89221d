#pragma once
// Objects made together share one allocation: the components of a body read from a file, their
// connectors and connector lists, its links. Each object is still deleted on its own, through its
// class's operator delete, and the shared allocation goes with the last of its objects, so
// ownership stays with whoever holds each object. A class takes part by declaring QM_BLOCK_ALLOCATED in its body; objects it
// makes alone (plain new) then carry the same small header and free themselves.
#include <atomic>
#include <cstddef>
#include <new>

class ObjectBlock {
public:
    // Room for count objects of at most size bytes each; nothing is allocated for count 0.
    ObjectBlock(std::size_t count, std::size_t size) : ObjectBlock(count * SlotSize(size)) {}
    // Room for slots of that many bytes in all (SlotSize of each object).
    explicit ObjectBlock(std::size_t bytes);
    // The block lets go of its space; what its objects still use stays until they are deleted.
    ~ObjectBlock();
    ObjectBlock(const ObjectBlock&) = delete;
    ObjectBlock& operator=(const ObjectBlock&) = delete;

    // What an object of that size takes of a block's room.
    static std::size_t SlotSize(std::size_t size);
    bool HasRoom(std::size_t bytes) const { return m_shared && m_used + bytes <= m_bytes; }
    // The next free slot; once the block has no room for the object, an allocation of its own.
    void* Take(std::size_t size);

    // The allocation functions of the classes that take part.
    static void* AllocateAlone(std::size_t size);
    static void Release(void* object) noexcept;

private:
    struct Shared {
        std::atomic<std::size_t> users;
    };
    // Before every object: the block it lives in, null when it has an allocation of its own.
    struct alignas(std::max_align_t) Header {
        Shared* shared;
    };
    static void Drop(Shared* shared, std::size_t users) noexcept;

    Shared* m_shared = nullptr;
    std::size_t m_bytes = 0;
    std::size_t m_used = 0;
    // More slots than the room can hold: each counts as a user from the start.
    std::size_t m_slots = 0;
    std::size_t m_taken = 0;

public:
    // The storage of objects destroyed one after the other: those of one block in a row give their
    // shares back in one atomic step, when another block's object comes and at the end. Each
    // object is destroyed already; the storage is that of the most derived object.
    class Releases {
    public:
        Releases() = default;
        ~Releases() { Flush(); }
        Releases(const Releases&) = delete;
        Releases& operator=(const Releases&) = delete;
        void Add(void* object) noexcept;

    private:
        void Flush() noexcept;
        Shared* m_shared = nullptr;
        std::size_t m_count = 0;
    };
};

// Class-specific allocation: plain new allocates alone; new (block) takes a slot of the block.
#define QM_BLOCK_ALLOCATED                                                                            \
    static void* operator new(std::size_t size) { return ObjectBlock::AllocateAlone(size); }         \
    static void* operator new(std::size_t size, ObjectBlock& block) { return block.Take(size); }    \
    static void operator delete(void* object) noexcept { ObjectBlock::Release(object); }            \
    static void operator delete(void* object, ObjectBlock&) noexcept { ObjectBlock::Release(object); }
