#pragma once
// The values worker threads and device callbacks hand to their component (CSyncInst): a tag the
// component defines and one value. Each class answers only its own accessor; asking for another
// kind gives null.
#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/mfc/CString.h"

class CSyncInst;

// The reference-counted tie between a component and the events posted for it: 1 for the component
// while it lives, plus 1 for every posted event not yet deleted. The owner is cleared when the
// component goes, so its queued events find no one.
class CSyncInstLink {
public:
    explicit CSyncInstLink(CSyncInst* owner) : m_owner(owner) {}
    CSyncInstLink(const CSyncInstLink&) = delete;
    CSyncInstLink& operator=(const CSyncInstLink&) = delete;

    CSyncInstLink* AddRef();
    // The release that brings the count to 0 frees the link.
    void Release();
    void ClearOwner() { m_owner.store(nullptr, std::memory_order_release); }
    CSyncInst* GetOwner() const { return m_owner.load(std::memory_order_acquire); }
    std::int32_t GetCount() const { return m_count.load(std::memory_order_acquire); }

private:
    ~CSyncInstLink() = default;

    std::atomic<CSyncInst*> m_owner;
    std::atomic<std::int32_t> m_count{1};
};

class SyncEvent {
public:
    explicit SyncEvent(std::int32_t tag) : tag(tag) {}
    // Releases the value, then the link reference.
    virtual ~SyncEvent();
    SyncEvent(const SyncEvent&) = delete;
    SyncEvent& operator=(const SyncEvent&) = delete;

    virtual float* GetFloat() { return nullptr; }
    virtual std::int32_t* GetInt() { return nullptr; }
    virtual bool* GetBool() { return nullptr; }
    virtual CString* GetString() { return nullptr; }
    // The 80-byte sensor block, ten 8-byte fields the posting component lays out.
    virtual std::uint8_t* GetSpatial() { return nullptr; }

    CSyncInstLink* link = nullptr;  // set when posted
    std::int32_t tag;
};

class SyncEventBool : public SyncEvent {
public:
    SyncEventBool(bool value, std::int32_t tag) : SyncEvent(tag), m_value(value) {}
    bool* GetBool() override { return &m_value; }

private:
    bool m_value;
};

class SyncEventFloat : public SyncEvent {
public:
    SyncEventFloat(float value, std::int32_t tag) : SyncEvent(tag), m_value(value) {}
    float* GetFloat() override { return &m_value; }

private:
    float m_value;
};

class SyncEventInt : public SyncEvent {
public:
    SyncEventInt(std::int32_t value, std::int32_t tag) : SyncEvent(tag), m_value(value) {}
    std::int32_t* GetInt() override { return &m_value; }

private:
    std::int32_t m_value;
};

class SyncEventSpatial : public SyncEvent {
public:
    static constexpr std::size_t kBytes = 80;
    // Copies the 80 bytes unchanged.
    SyncEventSpatial(const void* block, std::int32_t tag);
    std::uint8_t* GetSpatial() override { return m_value.data(); }

private:
    std::array<std::uint8_t, kBytes> m_value;
};

class SyncEventString : public SyncEvent {
public:
    // A shared copy: the poster may change or free its own string afterwards.
    SyncEventString(const CString& value, std::int32_t tag) : SyncEvent(tag), m_value(value) {}
    CString* GetString() override { return &m_value; }

private:
    CString m_value;
};

// A record the event owns and frees with itself, for a value wider than the five kinds (a status
// with the object that reported it). It answers none of the five accessors.
template <typename Record>
class SyncEventRecord : public SyncEvent {
public:
    SyncEventRecord(Record record, std::int32_t tag) : SyncEvent(tag), m_record(std::move(record)) {}
    Record* GetRecord() { return &m_record; }

private:
    Record m_record;
};
