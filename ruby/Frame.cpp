#include "ruby/Frame.h"

#include <ruby.h>

#include "ruby/RubyInterpreterHost.h"

namespace {

void FreeFrame(void* record) { delete static_cast<Frame*>(record); }

std::size_t FrameSize(const void* record) {
    const auto* frame = static_cast<const Frame*>(record);
    return sizeof(Frame) + static_cast<std::size_t>(frame->count) * sizeof(float);
}

const rb_data_type_t FrameType = {
    "Frame",
    {nullptr, FreeFrame, FrameSize, nullptr, {nullptr}},
    nullptr,
    nullptr,
    RUBY_TYPED_FREE_IMMEDIATELY,
};

VALUE AllocateFrame(VALUE klass) { return TypedData_Wrap_Struct(klass, &FrameType, new Frame()); }

}  // namespace

RubyValue DefineFrameClass() {
    AssertOnRubyThread();
    const VALUE frameClass = rb_define_class("Frame", rb_cObject);
    rb_define_alloc_func(frameClass, AllocateFrame);
    return frameClass;
}

RubyValue NewEmptyFrame(RubyValue frameClass) {
    AssertOnRubyThread();
    return AllocateFrame(static_cast<VALUE>(frameClass));
}

Frame* FrameOf(RubyValue value) {
    AssertOnRubyThread();
    const VALUE object = static_cast<VALUE>(value);
    if (!rb_typeddata_is_kind_of(object, &FrameType)) return nullptr;
    return static_cast<Frame*>(RTYPEDDATA_DATA(object));
}
