/*
 * Builds the tagged values that travel between the engine and Ruby methods. Numbers and flags sit
 * directly in the 64-bit payload and text in its own field, while larger objects are duplicated
 * and the payload holds the address of the duplicate. That duplicate is held by a shared pointer
 * in the same value, so the argument does not depend on the lifetime of its source.
 */
#include "ruby/RubyEventArg.h"

#include <bit>

#include "core/ConnectorTypeIds.h"
#include "platform/MidiMessage.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/StringFormat.h"

namespace ct = connector_types;

namespace {

// The payload is a bare address that is valid only as long as owned, here or in a copy of the
// value, keeps the object alive. It has to be read before the move, which empties copy.
template <typename T>
RubyEventArg Owning(std::int32_t code, std::shared_ptr<const T> copy) {
    RubyEventArg value;
    value.code = code;
    value.payload = reinterpret_cast<std::uintptr_t>(copy.get());
    value.owned = std::move(copy);
    return value;
}

// For types whose copy constructor makes a full copy. A null source keeps its type code but has
// payload 0, so readers must test the payload before using it as an address.
template <typename T>
RubyEventArg Copied(std::int32_t code, const T* source) {
    return Owning<T>(code, source ? std::make_shared<const T>(*source) : nullptr);
}

// For the GDI+ objects that are duplicated through Clone, which returns a new object for the
// shared pointer to own. Null is treated as in Copied.
template <typename T>
RubyEventArg Cloned(std::int32_t code, const T* source) {
    return Owning<T>(code, source ? std::shared_ptr<const T>(source->Clone()) : nullptr);
}

}  // namespace

RubyEventArg RubyEventArg::Float(double number) {
    RubyEventArg value;
    value.code = ct::kFloat;
    // Stores the bit pattern of the double, not its integer value, so it must be read back with
    // the same cast.
    value.payload = std::bit_cast<std::uint64_t>(number);
    return value;
}

RubyEventArg RubyEventArg::Int(std::int32_t number) {
    RubyEventArg value;
    value.code = ct::kInt;
    // Going through uint32_t keeps the upper half zero: -1 is stored as 0x00000000FFFFFFFF, and
    // reading the low 32 bits as signed gives -1 again.
    value.payload = static_cast<std::uint32_t>(number);
    return value;
}

RubyEventArg RubyEventArg::Boolean(bool flag) {
    RubyEventArg value;
    value.code = ct::kBoolean;
    value.payload = flag ? 1 : 0;
    return value;
}

RubyEventArg RubyEventArg::String(const CString& text) {
    RubyEventArg value;
    value.code = ct::kString;
    value.text = text;
    return value;
}

RubyEventArg RubyEventArg::ConnectorReference(std::int32_t index, const CString& name) {
    RubyEventArg value;
    value.code = kConnectorReference;
    // Sign-extended, unlike Int: -1 fills all 64 bits, so a negative index is still negative when
    // the whole payload is read as signed.
    value.payload = static_cast<std::uint64_t>(static_cast<std::int64_t>(index));
    value.text = name;
    return value;
}

RubyEventArg RubyEventArg::Midi(const MidiMessage* message) { return Copied(ct::kMidi, message); }
RubyEventArg RubyEventArg::Area(const Gdiplus::RectF* area) { return Copied(ct::kArea, area); }
RubyEventArg RubyEventArg::Colour(const Gdiplus::ARGB* colour) { return Copied(ct::kColour, colour); }
RubyEventArg RubyEventArg::Pen(const Gdiplus::Pen* pen) { return Cloned(ct::kPen, pen); }
RubyEventArg RubyEventArg::Font(const Gdiplus::Font* font) { return Cloned(ct::kFont, font); }
RubyEventArg RubyEventArg::StringFormat(const Gdiplus::StringFormat* format) { return Cloned(ct::kStringFormat, format); }

RubyEventArg RubyEventArg::Bitmap(const Gdiplus::Bitmap* bitmap) {
    // The whole image in its own pixel format.
    std::shared_ptr<const Gdiplus::Bitmap> copy;
    // Clone's result is cast to Bitmap here, which Cloned does not do, so the copy is made by hand
    // and handed to Owning. A null bitmap leaves copy empty and gives payload 0.
    if (bitmap) copy.reset(static_cast<Gdiplus::Bitmap*>(bitmap->Clone()));
    return Owning<Gdiplus::Bitmap>(ct::kBitmap, std::move(copy));
}

RubyEventArg RubyEventArg::FloatArray(const std::vector<float>* values) { return Copied(ct::kFloatArray, values); }
RubyEventArg RubyEventArg::IntArray(const std::vector<std::int32_t>* values) { return Copied(ct::kIntArray, values); }
// The vector is copied with its strings, so later changes to the caller's list, such as a mouse
// message's files, do not reach the argument.
RubyEventArg RubyEventArg::StringArray(const std::vector<CString>* texts) { return Copied(ct::kStringArray, texts); }
