#pragma once
// The pattern of the Ruby drawing classes: each object wraps one native object that it owns and
// that the free function deletes when the collector frees the object. They hold no Ruby values,
// so there is no mark function. Interpreter thread.
#include <ruby.h>

#include <cstdint>
#include <cstring>

#include "platform/StringUtils.h"
#include "ruby/RubyValueConversion.h"

template <typename T>
void FreeWrapped(void* record) {
    delete static_cast<T*>(record);
}

template <typename T>
constexpr rb_data_type_t WrappedType(const char* className) {
    return {className, {nullptr, &FreeWrapped<T>, nullptr, nullptr, {nullptr}}, nullptr, nullptr,
            RUBY_TYPED_FREE_IMMEDIATELY};
}

// An object of the type holding the record (which may be null).
inline VALUE WrapRecord(VALUE klass, const rb_data_type_t& type, void* record) {
    return TypedData_Wrap_Struct(klass, &type, record);
}

// The record of self; the interpreter's TypeError for an object of another type. Null for an
// object that was allocated but never made (the classes whose objects only their class methods
// make).
template <typename T>
T* WrappedRecord(VALUE self, const rb_data_type_t& type) {
    return static_cast<T*>(rb_check_typeddata(self, &type));
}

// The record of an argument whose own class is the type's class (a subclass does not count);
// null for anything else.
template <typename T>
T* WrappedArgument(VALUE value, const rb_data_type_t& type) {
    if (!RubyArgIsClass(value, type.wrap_struct_name) || !rb_typeddata_is_kind_of(value, &type)) return nullptr;
    return static_cast<T*>(RTYPEDDATA_DATA(value));
}

// Puts a new record in, deleting the one it replaces.
template <typename T>
void ReplaceRecord(VALUE self, T* record) {
    T* old = static_cast<T*>(RTYPEDDATA_DATA(self));
    RTYPEDDATA_DATA(self) = record;
    delete old;
}

// Any wrapped object, typed or not (Check_Type refuses typed ones); else the interpreter's TypeError.
inline void CheckWrappedObject(VALUE value) {
    if (!RB_TYPE_P(value, T_DATA)) rb_raise(rb_eTypeError, "wrong argument type %s (expected Data)", rb_obj_classname(value));
}

// A Float or an Integer as a double; anything else raises the interpreter's TypeError.
inline double StrictFloat(VALUE value) {
    if (!RB_FLOAT_TYPE_P(value) && !RB_INTEGER_TYPE_P(value))
        rb_raise(rb_eTypeError, "no implicit conversion to float from %s", rb_obj_classname(value));
    return NUM2DBL(value);
}

// Splits "f0:f1:...:rest": a field is taken only when a colon follows it, and what is left after
// the last colon taken is the rest (so "255" gives no field and the rest "255").
inline const char* SplitLeadingFields(const char* text, int fieldCount, std::int32_t* fields) {
    for (int i = 0; i < fieldCount; ++i) fields[i] = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const char* colon = std::strchr(text, ':');
        if (!colon) break;
        fields[i] = LeadingDecimalInteger(text);
        text = colon + 1;
    }
    return text;
}
