/*
 * Gives Ruby a Registry class whose objects each own one CRegistryKey. A script first picks a root
 * and sub key, through new or setKey, which both end in RegistrySetKey; the read and write methods
 * then work on the key held by the object. Names and values are converted from Ruby first, and an
 * empty value name is refused before the key is touched: writes give false, reads give nil.
 */
#include "ruby/RegistryClass.h"

#include <ruby.h>

#include <array>

#include "core/CRegistryKey.h"
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValueConversion.h"

namespace {

struct RootName {
    const char* name;
    HKEY root;  // null: recognised, but not a root the key accepts
};

// Compared with the upper-cased name.
const std::array<RootName, 5>& RootNames() {
    // The last entry yields null, just as a name that is not listed does, so callers of RootOfName
    // cannot tell the two apart.
    static const std::array<RootName, 5> names = {{{"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                                                   {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                                                   {"HKEY_USERS", HKEY_USERS},
                                                   {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                                                   {"HKEY_CURRENT_CONFIG", nullptr}}};
    return names;
}

HKEY RootOfName(const CString& upperName) {
    for (const RootName& entry : RootNames())
        if (upperName == entry.name) return entry.root;
    return nullptr;
}

// Runs when Ruby collects the object. It calls nothing in Ruby, which RUBY_TYPED_FREE_IMMEDIATELY
// requires.
void FreeKey(void* key) { delete static_cast<CRegistryKey*>(key); }

const rb_data_type_t RegistryType = {
    "Registry",
    {nullptr, FreeKey, nullptr, nullptr, {nullptr}},
    nullptr,
    nullptr,
    RUBY_TYPED_FREE_IMMEDIATELY,
};

VALUE AllocateRegistry(VALUE klass) { return TypedData_Wrap_Struct(klass, &RegistryType, new CRegistryKey()); }

CRegistryKey& Key(VALUE self) { return *static_cast<CRegistryKey*>(rb_check_typeddata(self, &RegistryType)); }

// The optional (path, create) of new and setKey; create only for a second argument true.
CString PathArgument(int argc, const VALUE* argv) { return argc > 0 ? RubyArgToText(argv[0]) : CString(); }
// Only the value true itself counts; 1 or "true" does not create a key.
bool CreateArgument(int argc, const VALUE* argv) { return argc > 1 && argv[1] == Qtrue; }

// Replaces Ruby's new so that it can answer nil: with a path that cannot be set the script gets
// nil, while without a path it gets an object to be aimed later by setKey.
VALUE New(int argc, VALUE* argv, VALUE klass) {
    const CString path = PathArgument(argc, argv);
    const bool create = CreateArgument(argc, argv);
    const VALUE object = AllocateRegistry(klass);
    if (path.IsEmpty()) return object;
    return RegistrySetKey(Key(object), path, create) ? object : Qnil;
}

VALUE SetKey(int argc, VALUE* argv, VALUE self) {
    return RegistrySetKey(Key(self), PathArgument(argc, argv), CreateArgument(argc, argv)) ? Qtrue : Qfalse;
}

VALUE Bool(bool value) { return value ? Qtrue : Qfalse; }

VALUE WriteBool(VALUE self, VALUE name, VALUE value) {
    const CString valueName = RubyArgToText(name);
    // A boolean is stored as the integer 1 or 0, the form ReadBool expects. Anything but true is
    // written as 0.
    return Bool(!valueName.IsEmpty() && Key(self).WriteInt(valueName, value == Qtrue ? 1 : 0));
}

VALUE WriteInt(VALUE self, VALUE name, VALUE value) {
    const CString valueName = RubyArgToText(name);
    return Bool(!valueName.IsEmpty() && Key(self).WriteInt(valueName, RubyArgToInt(value)));
}

VALUE WriteFloat(VALUE self, VALUE name, VALUE value) {
    const CString valueName = RubyArgToText(name);
    // The value passes through single precision, so 0.1 is stored as about 0.1000000015.
    return Bool(!valueName.IsEmpty() && Key(self).WriteDouble(valueName, static_cast<double>(RubyArgToFloat(value))));
}

VALUE WriteString(VALUE self, VALUE name, VALUE value) {
    const CString valueName = RubyArgToText(name);
    return Bool(!valueName.IsEmpty() && Key(self).WriteString(valueName, RubyArgToText(value)));
}

// The value name of a read; empty (the read gives nil) without one.
CString ReadName(int argc, const VALUE* argv) { return argc > 0 ? RubyArgToText(argv[0]) : CString(); }

VALUE ReadBool(int argc, VALUE* argv, VALUE self) {
    const CString name = ReadName(argc, argv);
    if (name.IsEmpty()) return Qnil;
    const bool fallback = argc > 1 && argv[1] == Qtrue;
    // Any stored integer other than 0 reads as true. The default counts as true only when it is
    // the value true.
    return Bool(Key(self).ReadInt(name, fallback ? 1 : 0) != 0);
}

VALUE ReadInt(int argc, VALUE* argv, VALUE self) {
    const CString name = ReadName(argc, argv);
    if (name.IsEmpty()) return Qnil;
    return INT2NUM(Key(self).ReadInt(name, argc > 1 ? RubyArgToInt(argv[1]) : 0));
}

VALUE ReadFloat(int argc, VALUE* argv, VALUE self) {
    const CString name = ReadName(argc, argv);
    if (name.IsEmpty()) return Qnil;
    // The default is rounded to single precision in the same way as a written value.
    const double fallback = argc > 1 ? static_cast<double>(RubyArgToFloat(argv[1])) : 0.0;
    return rb_float_new(Key(self).ReadDouble(name, fallback));
}

VALUE ReadString(int argc, VALUE* argv, VALUE self) {
    const CString name = ReadName(argc, argv);
    if (name.IsEmpty()) return Qnil;
    return RubyStringFromText(Key(self).ReadString(name, argc > 1 ? RubyArgToText(argv[1]) : CString()));
}

}  // namespace

// Splits the path at its first backslash. "hkey_users\A\B" sets the root HKEY_USERS and opens
// "A\B"; "A\B" finds no root called "A" and opens the whole text under the root in force;
// "HKEY_USERS" alone only sets the root.
bool RegistrySetKey(CRegistryKey& key, const CString& path, bool create) {
    if (path.IsEmpty()) return false;
    const int backslash = path.Find('\\');
    CString rootName = backslash >= 0 ? path.Left(backslash) : path;
    CString subKey = backslash >= 0 ? path.Mid(backslash + 1) : CString();
    rootName.MakeUpper();
    const HKEY root = RootOfName(rootName);
    bool rootAccepted = false;
    if (root) {
        rootAccepted = key.SetRoot(root) != 0;
    } else {
        // The first part named no usable root, so it belongs to the sub key and the whole path is
        // used in its original case.
        subKey = path;
    }
    // With a sub key the result is that of Open alone. A root set above stays set even when the
    // open fails.
    if (!subKey.IsEmpty()) return key.Open(subKey, create, false) != 0;
    return rootAccepted;
}

RubyValue DefineRegistryClass() {
    AssertOnRubyThread();
    const VALUE klass = rb_define_class("Registry", rb_cObject);
    rb_define_alloc_func(klass, AllocateRegistry);
    rb_define_singleton_method(klass, "new", RUBY_METHOD_FUNC(New), -1);
    rb_define_method(klass, "setKey", RUBY_METHOD_FUNC(SetKey), -1);
    rb_define_method(klass, "writeBool", RUBY_METHOD_FUNC(WriteBool), 2);
    rb_define_method(klass, "writeInt", RUBY_METHOD_FUNC(WriteInt), 2);
    rb_define_method(klass, "writeFloat", RUBY_METHOD_FUNC(WriteFloat), 2);
    rb_define_method(klass, "writeString", RUBY_METHOD_FUNC(WriteString), 2);
    rb_define_method(klass, "readBool", RUBY_METHOD_FUNC(ReadBool), -1);
    rb_define_method(klass, "readInt", RUBY_METHOD_FUNC(ReadInt), -1);
    rb_define_method(klass, "readFloat", RUBY_METHOD_FUNC(ReadFloat), -1);
    rb_define_method(klass, "readString", RUBY_METHOD_FUNC(ReadString), -1);
    return klass;
}
