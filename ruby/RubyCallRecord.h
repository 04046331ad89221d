#pragma once
// One Ruby method call as the engine describes it, and its runners. The guarded runner hands Ruby
// code a handle into a table of the records being called, never the record's address: the call
// a handle names is looked up, and an unknown one calls nothing.
#include <array>
#include <cstdint>

#include "ruby/RubyValue.h"

struct RubyCallRecord {
    static constexpr std::int32_t kMaxArguments = 8;

    RubyValue receiver = kRubyNil;
    std::uintptr_t method = 0;  // the interned name (an ID)
    std::int32_t count = 0;
    std::array<RubyValue, kMaxArguments> arguments{};
};

// Interpreter thread, under protection: the call, ignoring visibility.
RubyValue RunCallRecord(const RubyCallRecord& record);

// The record, live under a handle while the object exists.
class RubyCallHandle {
public:
    explicit RubyCallHandle(const RubyCallRecord& record);
    ~RubyCallHandle();
    RubyCallHandle(const RubyCallHandle&) = delete;
    RubyCallHandle& operator=(const RubyCallHandle&) = delete;
    std::int64_t Get() const { return m_handle; }

private:
    std::int64_t m_handle;
};

// The call of the record a handle names; nil for a handle that names none.
RubyValue RunCallRecordByHandle(std::int64_t handle);
