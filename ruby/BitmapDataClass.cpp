/*
 * Gives Ruby scripts access to the raw pixels of a locked GDI+ bitmap. LockBitmapData wraps a new
 * lock in a Ruby object, the script reads or writes the bytes through toArray and fromArray, and
 * UnlockBitmapData or the record's destructor ends the lock. The methods work on the LockedBits
 * record inside the object, so after the end of the lock they find zero sizes instead of stale
 * memory.
 */
#include <ruby.h>

#include <cstdint>
#include <algorithm>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "ruby/BitmapClass.h"
#include "ruby/RubyWrappedObject.h"

namespace {

// The lock shares the bitmap, so the lock can be ended whichever of the two objects the
// collector frees first. Everything reads as empty once the lock has ended.
struct LockedBits {
    ~LockedBits() { Unlock(); }
    // UnlockBits has to come before the reset, which may drop the last reference to the bitmap.
    // Clearing data makes width, height and Size read 0 afterwards; a second call finds no bitmap
    // and unlocks nothing.
    void Unlock() {
        if (bitmap) bitmap->UnlockBits(&data);
        bitmap.reset();
        data = Gdiplus::BitmapData{};
    }
    std::size_t Size() const {
        // Counts whole rows with their padding. A zero or negative stride gives 0, so no bytes are
        // read or written then.
        return bitmap && data.Stride > 0 ? std::size_t(data.Stride) * data.Height : 0;
    }

    Gdiplus::BitmapData data{};
    std::shared_ptr<Gdiplus::Bitmap> bitmap;
};

const rb_data_type_t BitmapDataType = WrappedType<LockedBits>("BitmapData");
VALUE bitmapDataClass = Qnil;

VALUE Allocate(VALUE klass) { return WrapRecord(klass, BitmapDataType, new LockedBits()); }

LockedBits& Self(VALUE self) { return *WrappedRecord<LockedBits>(self, BitmapDataType); }

VALUE Width(VALUE self) { return UINT2NUM(Self(self).data.Width); }

VALUE Height(VALUE self) { return UINT2NUM(Self(self).data.Height); }

// Bytes per pixel by integer division, which drops the row padding: 5 pixels of 3 bytes in a 16
// byte row give 16 / 5 = 3. A width of 0 gives 0.
VALUE Bpp(VALUE self) {
    const Gdiplus::BitmapData& data = Self(self).data;
    return UINT2NUM(data.Width ? std::uint32_t(data.Stride) / data.Width : 0);
}

VALUE Pixels(VALUE self) {
    // Only the low 32 bits of the address reach Ruby, as a signed number.
    return INT2NUM(std::int32_t(std::uint32_t(reinterpret_cast<std::uintptr_t>(Self(self).data.Scan0))));
}

VALUE ToArray(VALUE self) {
    const LockedBits& bits = Self(self);
    const std::size_t size = bits.Size();
    const std::vector<BYTE> bytes(static_cast<const BYTE*>(bits.data.Scan0),
                                  static_cast<const BYTE*>(bits.data.Scan0) + size);
    const VALUE array = rb_ary_new_capa(long(size));
    for (BYTE byte : bytes) rb_ary_push(array, INT2FIX(byte));
    return array;
}

// The conversions may run Ruby code (to_int), which may end the lock: every byte is converted
// before anything is written.
VALUE FromArray(VALUE self, VALUE array) {
    if (!RB_TYPE_P(array, T_ARRAY)) return Qnil;
    std::vector<BYTE> bytes;
    // The length and the size are read again on every turn, because a conversion may have
    // shortened the array or ended the lock.
    for (long i = 0; i < RARRAY_LEN(array) && std::size_t(i) < Self(self).Size(); ++i) {
        const VALUE element = rb_ary_entry(array, i);
        bytes.push_back(BYTE(RubyIntegerLow32(RB_INTEGER_TYPE_P(element) ? element : rb_to_int(element))));
    }
    LockedBits& bits = Self(self);
    const std::size_t n = std::min(bytes.size(), bits.Size());
    std::copy_n(bytes.data(), n, static_cast<BYTE*>(bits.data.Scan0));
    return Qnil;
}

}  // namespace

RubyValue LockBitmapData(const std::shared_ptr<Gdiplus::Bitmap>& bitmap) {
    const VALUE object = Allocate(bitmapDataClass);
    LockedBits& bits = Self(object);
    if (!bitmap) return object;
    const Gdiplus::Rect whole(0, 0, Gdiplus::INT(bitmap->GetWidth()), Gdiplus::INT(bitmap->GetHeight()));
    if (bitmap->LockBits(&whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, bitmap->GetPixelFormat(),
                         &bits.data) == Gdiplus::Ok) {
        // The bitmap is stored only after a successful lock, since Unlock takes its presence to
        // mean that there is something to unlock.
        bits.bitmap = bitmap;
    } else {
        bits.data = Gdiplus::BitmapData{};
    }
    return object;
}

void UnlockBitmapData(RubyValue data, const Gdiplus::Bitmap* bitmap) {
    const VALUE object = static_cast<VALUE>(data);
    CheckWrappedObject(object);
    if (!rb_typeddata_is_kind_of(object, &BitmapDataType)) return;
    LockedBits& bits = Self(object);
    // A lock on a different bitmap stays untouched.
    if (bitmap && bits.bitmap.get() == bitmap) bits.Unlock();
}

void DefineBitmapDataClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    bitmapDataClass = rb_define_class("BitmapData", rb_cObject);
    rb_gc_register_address(&bitmapDataClass);
    rb_define_alloc_func(bitmapDataClass, Allocate);
    rb_define_method(bitmapDataClass, "width", RUBY_METHOD_FUNC(Width), 0);
    rb_define_method(bitmapDataClass, "height", RUBY_METHOD_FUNC(Height), 0);
    rb_define_method(bitmapDataClass, "bpp", RUBY_METHOD_FUNC(Bpp), 0);
    rb_define_method(bitmapDataClass, "pixels", RUBY_METHOD_FUNC(Pixels), 0);
    rb_define_method(bitmapDataClass, "toArray", RUBY_METHOD_FUNC(ToArray), 0);
    rb_define_method(bitmapDataClass, "fromArray", RUBY_METHOD_FUNC(FromArray), 1);
}
