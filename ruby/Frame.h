#pragma once
// The record behind a Ruby Frame: a count and its single-precision samples, which the record owns
// or which an external library's Value pin lends it (the pin and the library then share them).
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "ruby/RubyValue.h"

struct Frame {
    // Owned samples, none for a count below 1.
    void Assign(std::unique_ptr<float[]> owned, std::int32_t count);
    // The lender's samples; they stay the lender's, who lends null and 0 before freeing them.
    void Lend(float* lent, std::int32_t count);
    std::vector<float> Copy() const;
    // Owned samples equal to these; the storage is reallocated only when the count changes or was
    // lent. False, with nothing changed, when no storage can be had.
    bool Refill(const float* source, std::int32_t newCount);

    std::int32_t count = 0;
    float* samples = nullptr;
    std::unique_ptr<float[]> owned;
    // The lender changes the samples pointer on its own thread; the interpreter thread holds this
    // while it reads or writes samples that may be lent.
    mutable std::mutex lock;
};

// Interpreter thread. The class Frame and its methods; its objects wrap a record they own and free.
RubyValue DefineFrameClass();
// A new Frame of the class with an empty record (count 0, no samples).
RubyValue NewEmptyFrame(RubyValue frameClass);
// The record of a Frame object; null for any other value.
Frame* FrameOf(RubyValue value);
