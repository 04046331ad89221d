/*
 * Turns engine values into Ruby objects, Ruby results and arguments into engine values, and
 * elements of @outs into snapshots for other threads. ToRubyValue picks the conversion by the
 * value's tag, ResultToEventArg by the Ruby type. The numeric argument functions share one rule: a
 * Float gives its value, an Integer its low 32 bits, and an unsuitable value a default instead of
 * an exception. PublishRubyValue starts from PublishItem and adds text, class name, Array items or
 * native clones by kind. An object's to_s runs under rb_protect, so that a Ruby exception cannot
 * jump across C++ frames.
 */
#include "ruby/RubyValueConversion.h"

#include <ruby.h>
#include <ruby/encoding.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/ConnectorTypeIds.h"
#include "platform/MidiMessage.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/StringFormat.h"
#include "ruby/BitmapClass.h"
#include "ruby/ColorClass.h"
#include "ruby/FontClass.h"
#include "ruby/MidiClass.h"
#include "ruby/PenClass.h"
#include "ruby/RubyInterpreterHost.h"
#include "ruby/StringFormatClass.h"

namespace ct = connector_types;

namespace {

rb_encoding* Windows1252() {
    // Looked up once: every String the engine makes carries it.
    static const int index = rb_enc_find_index("windows-1252");
    return rb_enc_from_index(index);
}

// The cast keeps every bit, because RubyValue.cpp asserts that both types have the same size.
VALUE V(RubyValue value) { return static_cast<VALUE>(value); }

VALUE CallToS(VALUE value) { return rb_funcall(value, rb_intern("to_s"), 0); }

// to_s under protection; the empty text when it raised or gave no String.
CString ProtectedToS(VALUE value) {
    // rb_protect reports an exception through a non-zero state instead of unwinding through this
    // C++ frame.
    int state = 0;
    const VALUE text = rb_protect(CallToS, value, &state);
    if (state != 0) {
        // Clears the pending exception, which would otherwise stay behind in $! after it has been
        // dealt with here.
        rb_set_errinfo(Qnil);
        return CString();
    }
    // A class may define to_s to return something other than a String, so the result's type is
    // checked before its bytes are read.
    return RB_TYPE_P(text, T_STRING) ? RubyStringBytes(text) : CString();
}

float ClampCoordinate(float value) { return std::clamp(value, -1e8f, 1e8f); }

template <typename T, typename Convert>
VALUE ArrayOf(const std::vector<T>* values, Convert convert) {
    // A null vector gives an empty Array, not nil. Each converted element is pushed at once, so
    // the Array keeps it reachable while the next one is allocated.
    const VALUE array = rb_ary_new_capa(values ? static_cast<long>(values->size()) : 0);
    if (values)
        for (const T& value : *values) rb_ary_push(array, convert(value));
    return array;
}

// An element of an Array pull: kind, number and String bytes are all it needs.
PublishedValue PublishItem(VALUE value) {
    PublishedValue item;
    using Kind = PublishedValue::Kind;
    if (NIL_P(value)) {
        item.kind = Kind::Nil;
    } else if (value == Qfalse) {
        item.kind = Kind::False;
    } else if (value == Qtrue) {
        item.kind = Kind::True;
    } else if (RB_INTEGER_TYPE_P(value)) {
        item.kind = Kind::Integer;
        // Only the low 32 bits are published: 4294967297, which is 2^32 + 1, becomes 1.
        item.low32 = RubyIntegerLow32(value);
    } else if (RB_FLOAT_TYPE_P(value)) {
        item.kind = Kind::Float;
        item.number = RFLOAT_VALUE(value);
    } else if (RB_TYPE_P(value, T_STRING)) {
        item.kind = Kind::String;
        item.text = RubyStringBytes(value);
    } else {
        // A nested Array is recorded by its kind alone. Nothing recurses into its elements, so an
        // Array that contains itself cannot loop here.
        item.kind = RB_TYPE_P(value, T_ARRAY) ? Kind::Array : Kind::Object;
    }
    return item;
}

}  // namespace

RubyValue RubyStringFromText(const char* bytes, long length) {
    // A null pointer gives an empty String whatever length was passed.
    return rb_enc_str_new(bytes ? bytes : "", bytes ? length : 0, Windows1252());
}

RubyValue RubyStringFromText(const CString& text) { return RubyStringFromText(text.GetString(), text.GetLength()); }

CString RubyStringBytes(RubyValue string) {
    const VALUE text = V(string);
    // Anything but a String gives the empty text, so RSTRING_PTR is never applied to another type.
    if (!RB_TYPE_P(text, T_STRING)) return CString();
    const char* bytes = RSTRING_PTR(text);
    const long length = RSTRING_LEN(text);
    // A Ruby String may hold NUL bytes, so the search is bounded by its length. For the five bytes
    // a, b, NUL, c, d the NUL is at offset 2 and the text is "ab".
    const void* nul = std::memchr(bytes, 0, static_cast<std::size_t>(length));
    return CString(bytes, static_cast<int>(nul ? static_cast<const char*>(nul) - bytes : length));
}

std::int32_t RubyIntegerLow32(RubyValue integer) {
    // A value that is no Integer gives 0 here, before rb_integer_pack could raise on it.
    if (!RB_INTEGER_TYPE_P(V(integer))) return 0;
    // NUM2INT would raise for numbers outside the int range, while packing into a single word just
    // truncates. 3000000000 comes out as -1294967296, and -1 stays -1.
    std::uint32_t low = 0;
    // Two's complement, least significant word first: overflow only drops the high words.
    rb_integer_pack(V(integer), &low, 1, sizeof low, 0,
                    INTEGER_PACK_2COMP | INTEGER_PACK_LSWORD_FIRST | INTEGER_PACK_NATIVE_BYTE_ORDER);
    return static_cast<std::int32_t>(low);
}

RubyValue ToRubyValue(const RubyEventArg& value) {
    // The tag decides how the payload is read, and an unlisted tag gives nil. Where the payload is
    // a pointer, null gives an empty Array for the area and list tags and nil for the drawing and
    // MIDI tags.
    switch (value.code) {
    case ct::kString:
        return RubyStringFromText(value.text);
    case ct::kFloat:
        return rb_float_new(value.PayloadDouble());
    case ct::kInt:
        return INT2NUM(value.PayloadInt());
    case ct::kBoolean:
        return value.payload != 0 ? Qtrue : Qfalse;
    case ct::kArea: {
        const VALUE area = rb_ary_new();
        // The corners go in as x, y, width, height, the same order in which RubyArgToRect reads an
        // Array.
        if (const auto* rect = value.PayloadPointer<Gdiplus::RectF>()) {
            for (const float corner : {rect->X, rect->Y, rect->Width, rect->Height})
                rb_ary_push(area, rb_float_new(corner));
        }
        return area;
    }
    case ct::kFloatArray:
        return ArrayOf(value.PayloadPointer<std::vector<float>>(), [](float f) { return rb_float_new(f); });
    case ct::kIntArray:
        return ArrayOf(value.PayloadPointer<std::vector<std::int32_t>>(), [](std::int32_t i) { return INT2NUM(i); });
    case ct::kStringArray:
        return ArrayOf(value.PayloadPointer<std::vector<CString>>(),
                       [](const CString& t) { return V(RubyStringFromText(t)); });
    case ct::kValue:
        // A block's Frame once refilled; nil once its component is gone, as its root may be too.
        if (value.frame) return value.frame.RefillFrame();
        // Without a block, the payload is itself the Ruby reference and is passed on unchanged.
        return value.payload;
    case RubyEventArg::kConnectorReference: {
        const VALUE klass = V(GetRubyInterpreterHost().GetClassObjects().rubyEditConnector);
        const VALUE index = INT2NUM(value.PayloadInt());
        // While no connector class is set, the script receives the bare index instead of an object
        // built from index and text.
        if (NIL_P(klass)) return index;
        return rb_funcall(klass, rb_intern("new"), 2, index, V(RubyStringFromText(value.text)));
    }
    case ct::kMidi: {
        const auto* message = value.PayloadPointer<MidiMessage>();
        // The drawing and MIDI cases hand the native object by reference to a function that makes
        // the Ruby object, so the pointer has to be checked before it is dereferenced.
        return message ? NewRubyMidi(*message) : Qnil;
    }
    case ct::kColour: {
        const auto* colour = value.PayloadPointer<Gdiplus::ARGB>();
        return colour ? NewRubyColor(*colour) : Qnil;
    }
    case ct::kPen: {
        const auto* pen = value.PayloadPointer<Gdiplus::Pen>();
        return pen ? NewRubyPen(*pen) : Qnil;
    }
    case ct::kBitmap: {
        const auto* bitmap = value.PayloadPointer<Gdiplus::Bitmap>();
        return bitmap ? NewRubyBitmap(*bitmap) : Qnil;
    }
    case ct::kFont: {
        const auto* font = value.PayloadPointer<Gdiplus::Font>();
        return font ? NewRubyFont(*font) : Qnil;
    }
    case ct::kStringFormat: {
        const auto* format = value.PayloadPointer<Gdiplus::StringFormat>();
        return format ? NewRubyStringFormat(*format) : Qnil;
    }
    default:
        return Qnil;
    }
}

void ResultToEventArg(RubyEventArg& result, RubyValue value) {
    const VALUE v = V(value);
    // The branches test the Ruby type exactly and convert nothing: a Symbol or an Array matches
    // none of them, and result then keeps what the caller had put there.
    if (v == Qtrue || v == Qfalse) {
        result = RubyEventArg::Boolean(v == Qtrue);
    } else if (NIL_P(v) || v == Qundef) {
        // Qundef is an internal marker and no real object, so it is treated like nil and resets
        // the result to a default-constructed value.
        result = RubyEventArg{};
    } else if (RB_FLOAT_TYPE_P(v)) {
        result = RubyEventArg::Float(static_cast<float>(RFLOAT_VALUE(v)));
    } else if (RB_TYPE_P(v, T_STRING)) {
        result = RubyEventArg::String(RubyStringBytes(v));
    } else if (RB_INTEGER_TYPE_P(v)) {
        result = RubyEventArg::Int(RubyIntegerLow32(v));
    }
}

float RubyArgToFloat(RubyValue value, float scale) {
    const VALUE v = V(value);
    if (RB_FLOAT_TYPE_P(v)) return static_cast<float>(RFLOAT_VALUE(v)) * scale;
    // The Integer is cut to 32 bits before scaling, so 4294967298 with scale 0.5 gives 1.0.
    // Strings, nil and booleans fall through to 0.
    if (RB_INTEGER_TYPE_P(v)) return static_cast<float>(RubyIntegerLow32(v)) * scale;
    return 0.0f;
}

double RubyArgToDouble(RubyValue value) {
    const VALUE v = V(value);
    if (RB_FLOAT_TYPE_P(v)) return RFLOAT_VALUE(v);
    if (RB_INTEGER_TYPE_P(v)) return RubyIntegerLow32(v);
    return 0.0;
}

std::int32_t RubyArgToInt(RubyValue value) {
    const VALUE v = V(value);
    if (RB_INTEGER_TYPE_P(v)) return RubyIntegerLow32(v);
    if (RB_FLOAT_TYPE_P(v)) {
        const double number = RFLOAT_VALUE(v);
        // Casting a double outside the int range is undefined in C++, so NaN, infinities and large
        // values are caught first and give INT32_MIN. In range the fraction is dropped: 3.9 gives
        // 3 and -3.9 gives -3.
        return std::isfinite(number) && std::fabs(number) < 2147483648.0 ? static_cast<std::int32_t>(number)
                                                                          : INT32_MIN;
    }
    return 0;
}

CString RubyArgToText(RubyValue value) {
    const VALUE v = V(value);
    // nil and false both mean no text, so false does not become the word "false". true goes on to
    // to_s.
    if (NIL_P(v) || v == Qfalse || v == Qundef) return CString();
    if (RB_TYPE_P(v, T_STRING)) return RubyStringBytes(v);
    // A Symbol gives its name directly, so :center and "center" lead to the same text.
    if (RB_SYMBOL_P(v)) return RubyStringBytes(rb_sym2str(v));
    return ProtectedToS(v);
}

bool RubyArgToPoint(RubyValue value, float scale, float& x, float& y) {
    const VALUE v = V(value);
    // Both checks come before the first write, so x and y are set together or not at all. Elements
    // after the second are ignored.
    if (!RB_TYPE_P(v, T_ARRAY) || RARRAY_LEN(v) < 2) return false;
    // The scale is applied before the clamp: 6e7 with scale 2 would be 1.2e8 and is stored as 1e8.
    x = ClampCoordinate(RubyArgToFloat(rb_ary_entry(v, 0), scale));
    y = ClampCoordinate(RubyArgToFloat(rb_ary_entry(v, 1), scale));
    return true;
}

bool RubyArgToRect(RubyValue value, float scale, Gdiplus::RectF& rect) {
    const VALUE v = V(value);
    if (!RB_TYPE_P(v, T_ARRAY) || RARRAY_LEN(v) < 4) return false;
    // The elements are x, y, width and height, each multiplied by scale: [1, 2, 3, 4] with scale 2
    // gives 2, 4, 6, 8.
    rect = Gdiplus::RectF(RubyArgToFloat(rb_ary_entry(v, 0), scale), RubyArgToFloat(rb_ary_entry(v, 1), scale),
                          RubyArgToFloat(rb_ary_entry(v, 2), scale), RubyArgToFloat(rb_ary_entry(v, 3), scale));
    return true;
}

std::size_t RubyArgToPointList(RubyValue value, float scale, std::vector<Gdiplus::PointF>& points) {
    // Cleared before the type check, so after a failure the caller finds an empty list and not the
    // points of an earlier call.
    points.clear();
    const VALUE v = V(value);
    // Only the first element decides whether this is a list of points: a flat [10, 20] is refused
    // here, although RubyArgToPoint would accept it.
    if (!RB_TYPE_P(v, T_ARRAY) || RARRAY_LEN(v) == 0 || !RB_TYPE_P(rb_ary_entry(v, 0), T_ARRAY)) return 0;
    for (long k = 0; k < RARRAY_LEN(v); ++k) {
        Gdiplus::PointF point;
        // Skipped elements leave no gap: [[1, 2], [3], [5, 6]] gives two points, and the second
        // comes from index 2.
        if (RubyArgToPoint(rb_ary_entry(v, k), scale, point.X, point.Y)) points.push_back(point);
    }
    return points.size();
}

bool RubyArgToIntList(RubyValue value, std::vector<std::int32_t>& list) {
    const VALUE v = V(value);
    if (!RB_TYPE_P(v, T_ARRAY)) return false;
    // Cleared only after the type check, so a refused argument leaves the caller's list as it was.
    list.clear();
    for (long k = 0; k < RARRAY_LEN(v); ++k) {
        const VALUE item = rb_ary_entry(v, k);
        // Strings are parsed here because RubyArgToInt would give 0 for them. Every element adds
        // one entry, so list indexes match the Array's.
        list.push_back(RB_TYPE_P(item, T_STRING) ? LeadingDecimalInteger(RubyStringBytes(item).GetString())
                                                 : RubyArgToInt(item));
    }
    return true;
}

bool RubyArrayToSamples(RubyValue value, std::vector<float>& samples) {
    const VALUE v = V(value);
    if (!RB_TYPE_P(v, T_ARRAY)) return false;
    samples.clear();
    // Room for the whole Array is reserved up front, since each element adds exactly one sample.
    samples.reserve(static_cast<std::size_t>(RARRAY_LEN(v)));
    for (long k = 0; k < RARRAY_LEN(v); ++k) {
        const VALUE item = rb_ary_entry(v, k);
        if (RB_FLOAT_TYPE_P(item)) {
            samples.push_back(static_cast<float>(RFLOAT_VALUE(item)));
        } else if (RB_INTEGER_TYPE_P(item)) {
            samples.push_back(static_cast<float>(RubyIntegerLow32(item)));
        } else if (RB_TYPE_P(item, T_STRING)) {
            samples.push_back(LeadingDecimalFloat(RubyStringBytes(item).GetString()));
        } else {
            // true counts as full level; nil, false and other objects become silence, which keeps
            // later samples at their positions.
            samples.push_back(item == Qtrue ? 1.0f : 0.0f);
        }
    }
    return true;
}

bool RubyArgIsClass(RubyValue value, const char* className) {
    // The null test must come first, because strcmp needs two valid strings.
    return className && std::strcmp(rb_obj_classname(V(value)), className) == 0;
}

namespace {

// Copies of what a Color, Pen, Font, StringFormat or Bitmap object holds, so the pulls of other
// threads never read the Ruby object.
void PublishDrawingValue(VALUE v, PublishedValue& published) {
    // The tests run in turn and the first match wins. An object of none of these classes leaves
    // the native fields unset, and its class name and text are all that is published.
    Gdiplus::ARGB argb = 0;
    if (RubyColorArg(v, argb)) {
        published.colour = std::make_shared<const Gdiplus::ARGB>(argb);
    } else if (const Gdiplus::Pen* pen = RubyPenArg(v)) {
        // The clone belongs to the published value, so it outlives the Ruby object and does not
        // see later changes to it.
        published.pen.reset(pen->Clone());
    } else if (const Gdiplus::Font* font = RubyFontArg(v)) {
        published.font.reset(font->Clone());
    } else if (const Gdiplus::StringFormat* format = RubyStringFormatArg(v)) {
        published.format.reset(format->Clone());
    } else if (const Gdiplus::Bitmap* bitmap = RubyBitmapArg(v)) {
        published.bitmap.reset(static_cast<Gdiplus::Bitmap*>(bitmap->Clone()));
    }
}

}  // namespace

PublishedValue PublishRubyValue(RubyValue value, bool exactFloats) {
    const VALUE v = V(value);
    // Fills in kind, number and String bytes; the switch below adds only what the kind still
    // lacks.
    PublishedValue published = PublishItem(v);
    using Kind = PublishedValue::Kind;
    switch (published.kind) {
    case Kind::Nil:
    case Kind::String:
        break;
    case Kind::Array: {
        std::vector<PublishedValue> items;
        items.reserve(static_cast<std::size_t>(RARRAY_LEN(v)));
        // Items go through PublishItem and not through this function, so they get no to_s text and
        // no drawing clones.
        for (long k = 0; k < RARRAY_LEN(v); ++k) items.push_back(PublishItem(rb_ary_entry(v, k)));
        published.SetArrayItems(items, exactFloats);
        // to_s comes after the items are captured: it may run script code that changes the Array,
        // and an exception in it costs only the text.
        published.text = ProtectedToS(v);
        break;
    }
    case Kind::Object:
        published.className = CString(rb_obj_classname(v));
        published.text = ProtectedToS(v);
        PublishDrawingValue(v, published);
        break;
    default:
        // Booleans, Integers and Floats arrive here and need only their text form.
        published.text = ProtectedToS(v);
        break;
    }
    return published;
}
