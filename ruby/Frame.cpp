/*
 * Keeps a block of float samples that scripts read and write while another thread may swap the
 * block. Assign, Lend and Refill set the pointer, count and ownership together under the record's
 * lock. The Ruby methods convert arguments and allocate first, then hold the lock just for the
 * access. That order matters: a Ruby exception may jump past the lock guard and leave the mutex
 * held, and the mutex is not recursive.
 */
#include "ruby/Frame.h"

#include <ruby.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "platform/StringUtils.h"
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValueConversion.h"

void Frame::Assign(std::unique_ptr<float[]> samplesOwned, std::int32_t newCount) {
    std::lock_guard guard(lock);
    // Frees the storage the record owned before; a lent block is just let go, not freed.
    owned = std::move(samplesOwned);
    samples = owned.get();
    count = samples ? newCount : 0;
}

void Frame::Lend(float* lent, std::int32_t newCount) {
    std::lock_guard guard(lock);
    owned.reset();
    samples = lent;
    // For a count below 1 the pointer is kept but the count is 0, so the range checks turn every
    // index away.
    count = lent && newCount > 0 ? newCount : 0;
}

bool Frame::Refill(const float* source, std::int32_t newCount) {
    newCount = std::max<std::int32_t>(newCount, 0);
    std::lock_guard guard(lock);
    // A lent frame owns nothing, so it always enters here and gets storage of its own; the
    // lender's samples are not written.
    if (!owned || count != newCount) {
        std::unique_ptr<float[]> storage;
        if (newCount > 0) {
            storage.reset(new (std::nothrow) float[static_cast<std::size_t>(newCount)]);
            if (!storage) return false;
        }
        // The old storage is freed here, before the copy below, so source must not point into it.
        owned = std::move(storage);
        samples = owned.get();
        count = newCount;
    }
    if (newCount > 0) std::copy(source, source + newCount, samples);
    return true;
}

std::vector<float> Frame::Copy() const {
    std::lock_guard guard(lock);
    // For an empty frame this is null + 0, a valid empty range.
    return std::vector<float>(samples, samples + count);
}

namespace {

void FreeFrame(void* record) { delete static_cast<Frame*>(record); }

std::size_t FrameSize(const void* record) {
    const auto* frame = static_cast<const Frame*>(record);
    // Lent samples are left out of the size, as they belong to the lender.
    return sizeof(Frame) + (frame->owned ? static_cast<std::size_t>(frame->count) * sizeof(float) : 0);
}

const rb_data_type_t FrameType = {
    "Frame",
    {nullptr, FreeFrame, FrameSize, nullptr, {nullptr}},
    nullptr,
    nullptr,
    RUBY_TYPED_FREE_IMMEDIATELY,
};

VALUE AllocateFrame(VALUE klass) { return TypedData_Wrap_Struct(klass, &FrameType, new Frame()); }

Frame& Record(VALUE self) { return *static_cast<Frame*>(rb_check_typeddata(self, &FrameType)); }

// Zeroed samples; none for a count below 1. Raises the interpreter's NoMemoryError, so call it
// before anything is changed or locked.
std::unique_ptr<float[]> ZeroedSamples(std::int32_t count) {
    if (count < 1) return nullptr;
    std::unique_ptr<float[]> samples(new (std::nothrow) float[static_cast<std::size_t>(count)]());
    if (!samples) rb_memerror();
    return samples;
}

void AssignValues(Frame& frame, const std::vector<float>& values) {
    std::unique_ptr<float[]> samples = ZeroedSamples(static_cast<std::int32_t>(values.size()));
    std::copy(values.begin(), values.end(), samples.get());
    frame.Assign(std::move(samples), static_cast<std::int32_t>(values.size()));
}

VALUE Initialize(VALUE self, VALUE source) {
    Frame& frame = Record(self);
    if (RB_FIXNUM_P(source)) {
        const long count = FIX2LONG(source);
        // Leaves the record as it is: a new frame stays empty, and one initialized again keeps its
        // samples.
        if (count < 0) return self;
        // Beyond a count the record can hold it is like any other argument: an empty frame.
        const auto n = count > INT32_MAX ? 0 : static_cast<std::int32_t>(count);
        frame.Assign(ZeroedSamples(n), n);
        return self;
    }
    if (RB_TYPE_P(source, T_ARRAY)) {
        std::vector<float> values(static_cast<std::size_t>(RARRAY_LEN(source)));
        // rb_ary_entry checks bounds itself, so if a conversion should shorten the array, the
        // missing entries read as nil.
        for (std::size_t k = 0; k < values.size(); ++k) values[k] = RubyArgToFloat(rb_ary_entry(source, long(k)));
        AssignValues(frame, values);
        return self;
    }
    frame.Assign(nullptr, 0);
    return self;
}

VALUE InitializeCopy(VALUE self, VALUE other) {
    if (self == other) return self;
    // Copy has released the source's lock before Assign takes the target's, so the two are never
    // held together. A copy of a lent frame owns its samples.
    AssignValues(Record(self), Record(other).Copy());
    return self;
}

// A negative count empties the frame, so count and samples always agree.
VALUE Resize(VALUE self, VALUE newCount) {
    Frame& frame = Record(self);
    const std::int32_t n = std::max(NUM2INT(newCount), 0);
    std::unique_ptr<float[]> samples = ZeroedSamples(n);
    {
        std::lock_guard guard(frame.lock);
        // An unchanged count keeps the present block, so a lent frame stays lent; the unused new
        // samples are freed on return.
        if (n == frame.count) return self;
        // Going from 4 to 6 copies four samples and leaves two zeros; going from 4 to 2 keeps the
        // first two.
        std::copy(frame.samples, frame.samples + std::min(frame.count, n), samples.get());
    }
    // The lock was released above because Assign takes it again itself.
    frame.Assign(std::move(samples), n);
    return self;
}

VALUE At(VALUE self, VALUE index) {
    Frame& frame = Record(self);
    const int i = NUM2INT(index);
    float sample = 0.0f;
    {
        std::lock_guard guard(frame.lock);
        // Unlike a Ruby Array, a negative index does not count from the end but gives nil.
        if (i < 0 || i >= frame.count) return Qnil;
        sample = frame.samples[i];
    }
    // Made after the lock is released, since creating a Ruby object can start the collector or
    // raise.
    return rb_float_new(sample);
}

VALUE SetAt(VALUE self, VALUE index, VALUE value) {
    Frame& frame = Record(self);
    const int i = NUM2INT(index);
    const float sample = RubyArgToFloat(value);
    std::lock_guard guard(frame.lock);
    // An index out of range is ignored; the frame does not grow.
    if (i >= 0 && i < frame.count) frame.samples[i] = sample;
    return Qnil;
}

VALUE ToArray(VALUE self) {
    const std::vector<float> samples = Record(self).Copy();
    const VALUE array = rb_ary_new_capa(static_cast<long>(samples.size()));
    for (float sample : samples) rb_ary_push(array, rb_float_new(sample));
    return array;
}

VALUE Size(VALUE self) {
    Frame& frame = Record(self);
    std::lock_guard guard(frame.lock);
    return INT2NUM(frame.count);
}

VALUE Data(VALUE self) {
    Frame& frame = Record(self);
    std::lock_guard guard(frame.lock);
    // The low 32 bits of the address as a signed number, so 0x80000000 and above appear negative.
    // The address holds until the samples are next replaced.
    return INT2NUM(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(frame.samples)));
}

// One period, the phase summed in single precision.
VALUE FillSine(VALUE self) {
    Frame& frame = Record(self);
    std::lock_guard guard(frame.lock);
    if (frame.count <= 0) return self;
    // Four samples get the phases 0, a quarter, a half and three quarters of a turn, so about 0,
    // 1, 0, -1. The end of the period is not stored, as it equals the first sample of the next.
    const float step = 6.2831855f / static_cast<float>(frame.count);
    float phase = 0.0f;
    for (std::int32_t k = 0; k < frame.count; ++k) {
        frame.samples[k] = std::sin(phase);
        phase += step;
    }
    return self;
}

VALUE Dump(VALUE self, VALUE) {
    const std::vector<float> samples = Record(self).Copy();
    CString text = FormatString("%d", static_cast<int>(samples.size()));
    // Samples 0.5 and 1 give "2:0.500000:1.000000"; anything finer than six decimals is rounded.
    for (float sample : samples) text += FormatString(":%f", static_cast<double>(sample));
    return RubyStringFromText(text);
}

// "count:sample:sample...". The samples present make the frame, whatever the count says, so a
// damaged count never asks for more than the text holds; a negative count gives an empty frame.
VALUE Load(VALUE klass, VALUE source) {
    Check_Type(source, T_STRING);
    const CString text = RubyStringBytes(source);
    const VALUE object = rb_obj_alloc(klass);
    std::vector<float> values;
    const int colon = text.Find(':');
    if (LeadingDecimalInteger(text.GetString()) >= 0 && colon >= 0) {
        // Each pass starts on a colon and stops on the next one or at the end. "5:0.5:1" gives two
        // samples, and a field with nothing in it still counts as one.
        const char* part = text.GetString() + colon;
        while (*part == ':') {
            ++part;
            values.push_back(LeadingDecimalFloat(part));
            while (*part && *part != ':') ++part;
        }
    }
    AssignValues(Record(object), values);
    return object;
}

}  // namespace

RubyValue DefineFrameClass() {
    AssertOnRubyThread();
    const VALUE frameClass = rb_define_class("Frame", rb_cObject);
    rb_define_alloc_func(frameClass, AllocateFrame);
    rb_define_method(frameClass, "initialize", RUBY_METHOD_FUNC(Initialize), 1);
    rb_define_method(frameClass, "initialize_copy", RUBY_METHOD_FUNC(InitializeCopy), 1);
    rb_define_method(frameClass, "resize", RUBY_METHOD_FUNC(Resize), 1);
    rb_define_method(frameClass, "[]", RUBY_METHOD_FUNC(At), 1);
    rb_define_method(frameClass, "[]=", RUBY_METHOD_FUNC(SetAt), 2);
    rb_define_method(frameClass, "to_array", RUBY_METHOD_FUNC(ToArray), 0);
    rb_define_method(frameClass, "size", RUBY_METHOD_FUNC(Size), 0);
    rb_define_method(frameClass, "data", RUBY_METHOD_FUNC(Data), 0);
    rb_define_method(frameClass, "fill_sine", RUBY_METHOD_FUNC(FillSine), 0);
    rb_define_method(frameClass, "_dump", RUBY_METHOD_FUNC(Dump), 1);
    rb_define_singleton_method(frameClass, "_load", RUBY_METHOD_FUNC(Load), 1);
    return frameClass;
}

RubyValue NewEmptyFrame(RubyValue frameClass) {
    AssertOnRubyThread();
    // Calls the allocator directly, so initialize does not run.
    return AllocateFrame(static_cast<VALUE>(frameClass));
}

Frame* FrameOf(RubyValue value) {
    AssertOnRubyThread();
    const VALUE object = static_cast<VALUE>(value);
    // Answers false for a foreign object, where the check in Record raises TypeError.
    if (!rb_typeddata_is_kind_of(object, &FrameType)) return nullptr;
    return static_cast<Frame*>(RTYPEDDATA_DATA(object));
}
