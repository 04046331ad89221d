/*
 * Wraps a CDropListItems model in a Ruby object, so that scripts can read the options of a drop
 * list. The model is filled from a text by initialize, initialize_copy and _load, and the other
 * methods read the items it made of that text. Hashes and arrays are built anew at each call, so a
 * script that changes one does not change the model.
 */
#include "ruby/DropListItemsClass.h"

#include <ruby.h>

#include <algorithm>

#include "components/frontpanel/CDropListItems.h"
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValueConversion.h"

namespace {

void FreeItems(void* items) { delete static_cast<CDropListItems*>(items); }

// There is no mark function, so the model must not hold Ruby values. The immediate-free flag runs
// FreeItems during the collector's sweep, where the destructor must not call back into Ruby.
const rb_data_type_t DropListItemsType = {
    "DropListItems",
    {nullptr, FreeItems, nullptr, nullptr, {nullptr}},
    nullptr,
    nullptr,
    RUBY_TYPED_FREE_IMMEDIATELY,
};

VALUE AllocateItems(VALUE klass) {
    // The model exists before initialize runs, so Items can dereference it for objects made by dup
    // or _load too.
    return TypedData_Wrap_Struct(klass, &DropListItemsType, new CDropListItems(CString()));
}

CDropListItems& Items(VALUE self) {
    return *static_cast<CDropListItems*>(rb_check_typeddata(self, &DropListItemsType));
}

// Keys in this order: text, index, level, isPopup.
VALUE OptionHash(const DropListItem& item) {
    const VALUE option = rb_hash_new();
    rb_hash_aset(option, ID2SYM(rb_intern("text")), RubyStringFromText(item.text));
    rb_hash_aset(option, ID2SYM(rb_intern("index")), INT2NUM(item.index));
    rb_hash_aset(option, ID2SYM(rb_intern("level")), INT2NUM(item.level));
    rb_hash_aset(option, ID2SYM(rb_intern("isPopup")), item.opensSubmenu ? Qtrue : Qfalse);
    return option;
}

VALUE Initialize(int argc, VALUE* argv, VALUE self) {
    // Without an argument the text is empty; arguments after the first are ignored.
    Items(self).SetText(argc > 0 ? RubyArgToText(argv[0]) : CString());
    return self;
}

VALUE InitializeCopy(VALUE self, VALUE other) {
    // Held in a local first, so SetText does not depend on a string inside the model it is
    // changing when other is self.
    const CString text = Items(other).GetText();
    Items(self).SetText(text);
    return self;
}

VALUE Count(VALUE self) { return LONG2NUM(static_cast<long>(Items(self).GetItems().size())); }

VALUE Text(VALUE self) { return RubyStringFromText(Items(self).GetText()); }

VALUE Options(VALUE self) {
    const CDropListItems& items = Items(self);
    const VALUE options = rb_ary_new_capa(static_cast<long>(items.GetItems().size()));
    for (const DropListItem& item : items.GetItems()) rb_ary_push(options, OptionHash(item));
    return options;
}

VALUE HighestIndex(VALUE self) {
    // Submenu openers are skipped: indexes 3 and 7 beside a submenu with 9 give 7. A list without
    // plain items gives 0.
    std::int32_t highest = 0;
    for (const DropListItem& item : Items(self).GetItems())
        if (!item.opensSubmenu) highest = std::max(highest, item.index);
    return INT2NUM(highest);
}

VALUE OptionByIndex(VALUE self, VALUE index) {
    const DropListItem* item = Items(self).FindItem(RubyArgToInt(index), true);
    return item ? OptionHash(*item) : Qnil;
}

VALUE Dump(VALUE self, VALUE) { return Text(self); }

VALUE Load(VALUE klass, VALUE text) {
    Check_Type(text, T_STRING);
    const VALUE object = rb_obj_alloc(klass);
    Items(object).SetText(RubyStringBytes(text));
    return object;
}

}  // namespace

RubyValue DefineDropListItemsClass() {
    AssertOnRubyThread();
    const VALUE klass = rb_define_class("DropListItems", rb_cObject);
    rb_define_alloc_func(klass, AllocateItems);
    rb_define_method(klass, "initialize", RUBY_METHOD_FUNC(Initialize), -1);
    rb_define_method(klass, "initialize_copy", RUBY_METHOD_FUNC(InitializeCopy), 1);
    rb_define_method(klass, "count", RUBY_METHOD_FUNC(Count), 0);
    rb_define_method(klass, "items", RUBY_METHOD_FUNC(Text), 0);
    rb_define_method(klass, "options", RUBY_METHOD_FUNC(Options), 0);
    rb_define_method(klass, "highestIndex", RUBY_METHOD_FUNC(HighestIndex), 0);
    rb_define_method(klass, "getOptionByIndex", RUBY_METHOD_FUNC(OptionByIndex), 1);
    // Marshal passes _dump a depth limit, ignored here, and calls _load on the class, as no object
    // exists yet.
    rb_define_method(klass, "_dump", RUBY_METHOD_FUNC(Dump), 1);
    rb_define_singleton_method(klass, "_load", RUBY_METHOD_FUNC(Load), 1);
    return klass;
}
