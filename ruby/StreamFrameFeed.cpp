/*
 * Carries samples from the engine's threads to one Ruby Frame per feed, in reference-counted
 * blocks that are used again. Fill takes a block from the free list or makes one, and the last
 * FrameBlockRef to let go passes it to Return, which recycles it or, once the feed is closed,
 * deletes it. RefillFrame loads a block into the Frame on the interpreter thread. m_lock guards
 * the free list, the in-flight count and both closing flags. The feed deletes itself, in Close or
 * in the Return of the last block.
 */
#include "ruby/StreamFrameFeed.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ruby/CTimedEventFreeGlobalValue.h"
#include "ruby/Frame.h"
#include "ruby/RubyInterpreterHost.h"

namespace {

// Counts the blocks of all feeds together: Fill adds one for each block it makes, and DeleteBlock
// takes one away.
std::atomic<std::int64_t> s_liveBlocks{0};

constexpr std::int16_t kFrameValueKind = 2;

}  // namespace

// --- References

FrameBlockRef::FrameBlockRef(FrameSampleBlock* block) : m_block(block) {
    // Relaxed order is enough, since whoever adds a reference already holds the block through
    // another reference or has just got it in Fill.
    if (m_block) m_block->references.fetch_add(1, std::memory_order_relaxed);
}

FrameBlockRef::FrameBlockRef(const FrameBlockRef& other) : FrameBlockRef(other.m_block) {}

// The count stays as it is: the reference moves over, and the emptied source releases nothing.
FrameBlockRef::FrameBlockRef(FrameBlockRef&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}

FrameBlockRef& FrameBlockRef::operator=(FrameBlockRef other) noexcept {
    // The parameter is already a copy or a moved value. After the swap it holds the old block and
    // releases it when it is destroyed, which also makes self-assignment work.
    std::swap(m_block, other.m_block);
    return *this;
}

FrameBlockRef::~FrameBlockRef() {
    // The last reader's reads happen before the block is filled again.
    if (m_block && m_block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) m_block->feed->Return(m_block);
}

RubyValue FrameBlockRef::RefillFrame() const {
    AssertOnRubyThread();
    if (!m_block) return kRubyNil;
    StreamFrameFeed& feed = *m_block->feed;
    // Closed means the root may already be gone; the free runs on this thread, after this check.
    if (!feed.m_root || feed.IsClosed()) return kRubyNil;
    const RubyValue value = *feed.m_root;
    Frame* frame = FrameOf(value);
    // A root that holds no Frame, or a refill that fails, gives nil, so a script never gets stale
    // samples as new ones.
    if (!frame || !frame->Refill(m_block->samples.get(), m_block->count)) return kRubyNil;
    return value;
}

// --- The feed

StreamFrameFeed::StreamFrameFeed(std::int32_t capacity) : m_capacity(std::max<std::int32_t>(capacity, 1)) {}

StreamFrameFeed::~StreamFrameFeed() {
    if (m_rootFreed) delete m_root;
}

StreamFrameFeed::Handle StreamFrameFeed::OpenWithoutFrame(std::int32_t capacity) {
    return Handle(new StreamFrameFeed(capacity));
}

StreamFrameFeed::Handle StreamFrameFeed::Open(std::int32_t capacity) {
    Handle feed = OpenWithoutFrame(capacity);
    // A feed is made for a Ruby component to read: the interpreter starts with the first one.
    RubyInterpreterHost& host = GetRubyInterpreterHost();
    host.Start();
    if (!host.IsRunning()) return feed;
    auto* root = new RubyValue(kRubyNil);
    // A post that did not run may still run later and register the root: then it is kept.
    if (host.PostCreateGlobalValue(root, kFrameValueKind)) feed->m_root = root;
    return feed;
}

std::int64_t StreamFrameFeed::LiveBlocks() { return s_liveBlocks.load(); }

void StreamFrameFeed::DeleteBlock(FrameSampleBlock* block) {
    delete block;
    s_liveBlocks.fetch_sub(1);
}

FrameBlockRef StreamFrameFeed::Fill(const float* first, std::int32_t n1, const float* second, std::int32_t n2) {
    // The first part has priority and negative counts become 0. With capacity 512, n1 = 400 and n2
    // = 200, the second part is cut to 112.
    n1 = std::clamp<std::int32_t>(first ? n1 : 0, 0, m_capacity);
    n2 = std::clamp<std::int32_t>(second ? n2 : 0, 0, m_capacity - n1);
    FrameSampleBlock* block = nullptr;
    {
        std::lock_guard guard(m_lock);
        if (!m_free.empty()) {
            block = m_free.back();
            m_free.pop_back();
        }
        // Counted under the same lock that took the block, so a Close running meanwhile sees it as
        // in flight and leaves the feed alive.
        ++m_inFlight;
        // Room on the free list for every block there is, so a return never allocates.
        if (!block && m_free.capacity() < static_cast<std::size_t>(m_inFlight))
            m_free.reserve(static_cast<std::size_t>(m_inFlight) * 2);
    }
    if (!block) {
        block = new FrameSampleBlock();
        block->feed = this;
        block->samples = std::make_unique<float[]>(static_cast<std::size_t>(m_capacity));
        s_liveBlocks.fetch_add(1);
    }
    // The copy runs outside the lock, as no other thread can reach the block until the reference
    // is returned.
    if (n1 > 0) std::memcpy(block->samples.get(), first, sizeof(float) * static_cast<std::size_t>(n1));
    if (n2 > 0) std::memcpy(block->samples.get() + n1, second, sizeof(float) * static_cast<std::size_t>(n2));
    block->count = n1 + n2;
    return FrameBlockRef(block);
}

void StreamFrameFeed::Return(FrameSampleBlock* block) {
    bool last = false;
    {
        std::lock_guard guard(m_lock);
        --m_inFlight;
        if (!m_closed) {
            m_free.push_back(block);
            return;
        }
        // Until Close has finished, even the last block must not delete the feed, because Close is
        // still using its members.
        last = m_inFlight == 0 && m_closeFinished;
    }
    DeleteBlock(block);
    // The lock is released by now, which it has to be, since the mutex is a member of the feed.
    if (last) delete this;
}

bool StreamFrameFeed::IsClosed() {
    std::lock_guard guard(m_lock);
    return m_closed;
}

void StreamFrameFeed::Close() {
    std::vector<FrameSampleBlock*> free;
    {
        std::lock_guard guard(m_lock);
        m_closed = true;
        // Taking the list out under the lock lets the blocks be deleted without holding it.
        free.swap(m_free);
    }
    for (FrameSampleBlock* block : free) DeleteBlock(block);
    if (m_root) {
        auto release = std::make_unique<CTimedEventFreeGlobalValue>();
        release->holder = m_root;
        m_rootFreed = GetRubyInterpreterHost().PostEvent(std::move(release));
    }
    bool last = false;
    {
        std::lock_guard guard(m_lock);
        m_closeFinished = true;
        // Decided under the lock together with the flag, so exactly one side deletes the feed:
        // Close when nothing is in flight, otherwise the last Return.
        last = m_inFlight == 0;
    }
    if (last) delete this;
}
