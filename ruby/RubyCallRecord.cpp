#include "ruby/RubyCallRecord.h"

#include <ruby.h>

#include <algorithm>
#include <unordered_map>

#include "ruby/RubyInterpreterHost.h"

namespace {

// Interpreter thread only: the interpreter's lock orders the Ruby threads that read it.
struct LiveRecords {
    std::int64_t next = 1;
    std::unordered_map<std::int64_t, const RubyCallRecord*> records;
};

LiveRecords& Live() {
    static LiveRecords* const live = new LiveRecords();
    return *live;
}

}  // namespace

RubyValue RunCallRecord(const RubyCallRecord& record) {
    AssertOnRubyThread();
    std::array<VALUE, RubyCallRecord::kMaxArguments> arguments{};
    const int count = std::clamp(record.count, 0, RubyCallRecord::kMaxArguments);
    for (int k = 0; k < count; ++k) arguments[static_cast<std::size_t>(k)] = static_cast<VALUE>(record.arguments[static_cast<std::size_t>(k)]);
    return rb_funcallv(static_cast<VALUE>(record.receiver), static_cast<ID>(record.method), count,
                       count > 0 ? arguments.data() : nullptr);
}

RubyCallHandle::RubyCallHandle(const RubyCallRecord& record) : m_handle(Live().next++) {
    Live().records.emplace(m_handle, &record);
}

RubyCallHandle::~RubyCallHandle() { Live().records.erase(m_handle); }

RubyValue RunCallRecordByHandle(std::int64_t handle) {
    const auto found = Live().records.find(handle);
    if (found == Live().records.end()) return kRubyNil;
    // Copied first: once the call runs, the waiting caller may give up and end the record's life.
    const RubyCallRecord record = *found->second;
    return RunCallRecord(record);
}
