#pragma once
// The Frames a stream component sends to Ruby: blocks of samples taken from a free list the feed
// keeps, so that a warm feed allocates nothing per audio block, and the one Frame (a collector
// root) that the interpreter thread refills from a block when the value reaches Ruby. The engine's
// threads only copy samples into blocks and read them; no Ruby object is touched off the
// interpreter thread.
//
// A block goes back to the free list when the last value that carries it lets go, on whatever
// thread that is. Once the component closed its feed, blocks still in flight are freed instead and
// refill nothing; the feed itself goes with the last of them.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "ruby/RubyValue.h"

class StreamFrameFeed;

struct FrameSampleBlock {
    StreamFrameFeed* feed = nullptr;
    std::atomic<std::int32_t> references{0};
    std::int32_t count = 0;
    std::unique_ptr<float[]> samples;
};

// A counted reference to a block; copies share it. Any thread.
class FrameBlockRef {
public:
    FrameBlockRef() = default;
    FrameBlockRef(const FrameBlockRef& other);
    FrameBlockRef(FrameBlockRef&& other) noexcept;
    FrameBlockRef& operator=(FrameBlockRef other) noexcept;
    ~FrameBlockRef();

    explicit operator bool() const { return m_block != nullptr; }
    const float* Samples() const { return m_block ? m_block->samples.get() : nullptr; }
    std::int32_t Count() const { return m_block ? m_block->count : 0; }

    // Interpreter thread: the feed's Frame made to hold the block's samples (its storage
    // reallocated only when the count changes), and that Frame; nil when the feed has no Frame or
    // its component closed it, and then nothing changes.
    RubyValue RefillFrame() const;

private:
    friend class StreamFrameFeed;
    explicit FrameBlockRef(FrameSampleBlock* block);
    FrameSampleBlock* m_block = nullptr;
};

class StreamFrameFeed {
public:
    struct Closer {
        void operator()(StreamFrameFeed* feed) const { feed->Close(); }
    };
    using Handle = std::unique_ptr<StreamFrameFeed, Closer>;

    // Blocks of up to `capacity` samples. The Frame is made on the interpreter thread, which the
    // call waits for; while the interpreter does not run the feed has none, and its blocks travel
    // as sample snapshots only.
    static Handle Open(std::int32_t capacity);
    // A feed without a Frame, for a component made while Ruby is off (and for tests).
    static Handle OpenWithoutFrame(std::int32_t capacity);

    // A block holding first[0 .. n1) and then second[0 .. n2); n1 + n2 is cut to the capacity.
    // A free block when there is one, else a new one. Any thread.
    FrameBlockRef Fill(const float* first, std::int32_t n1, const float* second, std::int32_t n2);
    // The Frame the feed's values carry; nil without one. Any thread may read the reference.
    RubyValue GetFrame() const { return m_root ? *m_root : kRubyNil; }
    std::int32_t GetCapacity() const { return m_capacity; }

    // Blocks alive in the process, free or in flight.
    static std::int64_t LiveBlocks();

private:
    explicit StreamFrameFeed(std::int32_t capacity);
    ~StreamFrameFeed();
    StreamFrameFeed(const StreamFrameFeed&) = delete;
    StreamFrameFeed& operator=(const StreamFrameFeed&) = delete;

    friend class FrameBlockRef;
    // The component's end: the Frame's root is dropped on the interpreter thread.
    void Close();
    void Return(FrameSampleBlock* block);
    bool IsClosed();
    static void DeleteBlock(FrameSampleBlock* block);

    const std::int32_t m_capacity;
    // A root whose creating or freeing post did not run may still be registered or scanned by
    // the interpreter thread: it is kept for good.
    RubyValue* m_root = nullptr;
    bool m_rootFreed = false;

    std::mutex m_lock;  // a leaf
    std::vector<FrameSampleBlock*> m_free;
    std::int32_t m_inFlight = 0;
    bool m_closed = false;
    // The last block to come back after this deletes the feed.
    bool m_closeFinished = false;
};
