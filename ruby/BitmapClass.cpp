/*
 * Defines the Ruby class Bitmap, whose objects hold a GDI+ bitmap or none. Ruby code can load,
 * copy, measure and lock images, and marshal them through _dump and _load. A dump is either a
 * reference into the engine's bitmap pool or the image as PNG in hex, and _load tells the two
 * apart by odd or even text length. C++ code passes images in and out through RubyBitmapArg and
 * NewRubyBitmap.
 */
#include "ruby/BitmapClass.h"

#include <ruby.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CBitmapPool.h"
#include "core/CInst.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "platform/Codepage.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/MemoryStream.h"
#include "ruby/RubyWrappedObject.h"

namespace {

// One switch for the whole process; while it is false, Dump writes the image itself instead of a
// pool index.
std::atomic<bool> poolReferencesAllowed{true};

// A null image is a normal state: the sizes are then 0 and the dump is an empty string.
struct BitmapHolder {
    std::shared_ptr<Gdiplus::Bitmap> image;
};

const rb_data_type_t BitmapType = WrappedType<BitmapHolder>("Bitmap");

VALUE AllocateEmpty(VALUE klass) { return WrapRecord(klass, BitmapType, new BitmapHolder()); }

// Takes ownership of image, which may be null; callers that do not own theirs must pass a clone.
VALUE Wrap(VALUE klass, Gdiplus::Bitmap* image) { return WrapRecord(klass, BitmapType, new BitmapHolder{std::shared_ptr<Gdiplus::Bitmap>(image)}); }

BitmapHolder& Self(VALUE self) { return *WrappedRecord<BitmapHolder>(self, BitmapType); }

// Any length: the path goes through the path layer as it is.
VALUE New(VALUE klass, VALUE path) {
    // Raises for a non-string before any C++ object exists here, because a Ruby exception jumps
    // out without running destructors.
    Check_Type(path, T_STRING);
    const CString text = RubyStringBytes(path);
    const std::u16string name = qm::Cp1252ToUtf16(std::string_view(text.GetString(), text.GetLength()));
    return Wrap(klass, Gdiplus::Bitmap::FromFile(name.c_str()));
}

// The caller owns the clone; the cast is needed because Clone is declared to return the base image
// type.
Gdiplus::Bitmap* CloneImage(const Gdiplus::Bitmap& image) { return static_cast<Gdiplus::Bitmap*>(image.Clone()); }

VALUE InitializeCopy(VALUE self, VALUE source) {
    BitmapHolder& original = Self(source);
    BitmapHolder& copy = Self(self);
    // The copy gets a clone instead of sharing the pointer, so the two objects have separate
    // images. Copying an object onto itself is left alone, and a source without an image empties
    // the copy.
    if (self != source) copy.image.reset(original.image ? CloneImage(*original.image) : nullptr);
    return self;
}

std::uint32_t PixelWidth(VALUE self) { return Self(self).image ? Self(self).image->GetWidth() : 0; }
std::uint32_t PixelHeight(VALUE self) { return Self(self).image ? Self(self).image->GetHeight() : 0; }

// In grid units: 8 pixels a unit, or the grid step given; a step of 0 or less gives pixels.
VALUE InUnits(int argc, VALUE* argv, std::uint32_t pixels) {
    // An image 100 pixels wide gives 12.5 without an argument, 10 for a step of 10 and 100 for a
    // step of 0.
    if (argc == 0) return rb_float_new(pixels / 8.0);
    const float step = RubyArgToFloat(argv[0]);
    return rb_float_new(step > 0 ? pixels / double(step) : double(pixels));
}

VALUE Width(int argc, VALUE* argv, VALUE self) { return InUnits(argc, argv, PixelWidth(self)); }
VALUE Height(int argc, VALUE* argv, VALUE self) { return InUnits(argc, argv, PixelHeight(self)); }
VALUE WidthPixels(VALUE self) { return UINT2NUM(PixelWidth(self)); }
VALUE HeightPixels(VALUE self) { return UINT2NUM(PixelHeight(self)); }

// The number returned is the handle that unlock expects back as its argument.
VALUE Lock(VALUE self) { return static_cast<VALUE>(LockBitmapData(Self(self).image)); }

VALUE Unlock(VALUE self, VALUE data) {
    UnlockBitmapData(data, Self(self).image.get());
    return Qnil;
}

// "00" and the index, a space after an index of even length: the text's odd length tells it
// from PNG hex.
CString PoolReference(int index) {
    // Index 7 gives "007", three characters; index 12 gives "0012 " with the added space, five
    // characters.
    CString number = FormatString("%d", index);
    if (number.GetLength() % 2 == 0) number += " ";
    return "00" + number;
}

int PoolIndexOf(Gdiplus::Bitmap* image) {
    CInst* component = GetRubyInterpreterHost().GetCurrentComponent();
    IComponentEngine* synth = component ? component->GetEngine() : nullptr;
    // -1 makes Dump fall back to PNG: without a current component or engine, without an image, or
    // while references are switched off. An image outside the pool is looked up below.
    if (!synth || !image || !BitmapPoolReferencesAllowed()) return -1;
    return synth->GetBitmapPool().IndexOfImage(image);
}

CString PngHex(Gdiplus::Bitmap* image) {
    CLSID png;
    MemoryStream stream;
    // No image, no PNG encoder and a failed save all end in the empty string, which Load turns
    // into a bitmap without an image.
    if (!image || GetEncoderClsid(u"image/png", &png) < 0 || image->Save(&stream, &png) != Gdiplus::Ok) return CString();
    static const char digits[] = "0123456789abcdef";
    const std::vector<BYTE>& bytes = stream.Data();
    // Two digits a byte keep the length even, which Load depends on; the byte 0xA7 becomes "a7".
    std::string text(bytes.size() * 2, '0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 0xF];
    }
    return CString(text.data(), int(text.size()));
}

// The unused argument is the depth limit that Marshal passes to _dump.
VALUE Dump(VALUE self, VALUE) {
    Gdiplus::Bitmap* image = Self(self).image.get();
    const int index = PoolIndexOf(image);
    return RubyStringFromText(index >= 0 ? PoolReference(index) : PngHex(image));
}

// Digits of either case; any other character counts as 0.
constexpr std::array<BYTE, 256> HexDigits = [] {
    std::array<BYTE, 256> digits{};
    for (int c = '0'; c <= '9'; ++c) digits[std::size_t(c)] = BYTE(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) digits[std::size_t(c)] = BYTE(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) digits[std::size_t(c)] = BYTE(c - 'A' + 10);
    return digits;
}();

VALUE Load(VALUE klass, VALUE text) {
    Check_Type(text, T_STRING);
    const CString stored = RubyStringBytes(text);
    const int length = stored.GetLength();
    // What a bitmap without an image dumps: it comes back as one, not as nil.
    if (length == 0) return Wrap(klass, nullptr);
    if (length % 2 == 1) {
        // Skips the leading "00", so "0012 " gives 12. The length is tested first because a single
        // character has nothing at offset 2.
        const std::int32_t index = length > 2 ? LeadingDecimalInteger(stored.GetString() + 2) : 0;
        if (length <= 2 || index < 0) return Qnil;
        const Gdiplus::Bitmap* image = GetRubyInterpreterHost().GetCurrentBitmapPool().GetImageAt(index);
        // Cloned because the pool keeps its own image and the Ruby object deletes the one it
        // holds. An index without an image gives nil.
        return image ? Wrap(klass, CloneImage(*image)) : Qnil;
    }
    std::vector<BYTE> bytes(std::size_t(length / 2));
    // Each character is cast to BYTE before the table lookup, since a signed char above 0x7F would
    // give a negative index. "a7" becomes 10 * 16 + 7 = 167.
    const char* digits = stored.GetString();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = BYTE(HexDigits[BYTE(digits[2 * i])] << 4 | HexDigits[BYTE(digits[2 * i + 1])]);
    MemoryStream stream(bytes.data(), bytes.size());
    return Wrap(klass, Gdiplus::Bitmap::FromStream(&stream));
}

}  // namespace

void SetBitmapPoolReferencesAllowed(bool allowed) { poolReferencesAllowed.store(allowed); }

bool BitmapPoolReferencesAllowed() { return poolReferencesAllowed.load(); }

// The pointer is borrowed: the Ruby object still owns the image, so it must stay alive while the
// pointer is in use.
Gdiplus::Bitmap* RubyBitmapArg(RubyValue value) {
    BitmapHolder* holder = WrappedArgument<BitmapHolder>(static_cast<VALUE>(value), BitmapType);
    return holder ? holder->image.get() : nullptr;
}

// Wraps a clone, so the caller keeps its image and later changes to either do not reach the other.
RubyValue NewRubyBitmap(const Gdiplus::Bitmap& image) {
    return Wrap(static_cast<VALUE>(GetRubyInterpreterHost().GetClassObjects().bitmap), CloneImage(image));
}

void DefineBitmapClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE bitmapClass = rb_define_class("Bitmap", rb_cObject);
    // dup and clone allocate an empty holder through this and then call initialize_copy to fill
    // it.
    rb_define_alloc_func(bitmapClass, AllocateEmpty);
    // Replaces the usual new, so neither the allocator nor an initialize method runs for a bitmap
    // loaded from a path.
    rb_define_singleton_method(bitmapClass, "new", RUBY_METHOD_FUNC(New), 1);
    rb_define_method(bitmapClass, "initialize_copy", RUBY_METHOD_FUNC(InitializeCopy), 1);
    // -1 hands over argc and argv, which makes the grid step optional; arguments after the first
    // are ignored.
    rb_define_method(bitmapClass, "width", RUBY_METHOD_FUNC(Width), -1);
    rb_define_method(bitmapClass, "height", RUBY_METHOD_FUNC(Height), -1);
    rb_define_method(bitmapClass, "widthPixels", RUBY_METHOD_FUNC(WidthPixels), 0);
    rb_define_method(bitmapClass, "heightPixels", RUBY_METHOD_FUNC(HeightPixels), 0);
    rb_define_method(bitmapClass, "lock", RUBY_METHOD_FUNC(Lock), 0);
    rb_define_method(bitmapClass, "unlock", RUBY_METHOD_FUNC(Unlock), 1);
    // The names are fixed by Marshal: it calls _dump on the object and _load on the class.
    rb_define_method(bitmapClass, "_dump", RUBY_METHOD_FUNC(Dump), 1);
    rb_define_singleton_method(bitmapClass, "_load", RUBY_METHOD_FUNC(Load), 1);
}
