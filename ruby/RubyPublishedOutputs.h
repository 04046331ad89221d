#pragma once
// What a Ruby code component's outputs hold, as the interpreter thread last published it: each
// element of @outs converted once into plain C++ values, so that the pulls of the audio, timer and
// GUI threads never reach Ruby and never read an object Ruby may free.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

namespace Gdiplus {
class Bitmap;
class Font;
class Pen;
class StringFormat;
}  // namespace Gdiplus

struct PublishedValue {
    enum class Kind : std::uint8_t { Nil, False, True, Integer, Float, String, Array, Object };

    Kind kind = Kind::Nil;
    std::int32_t low32 = 0;  // an Integer's low 32 bits
    double number = 0.0;     // a Float
    // A String's bytes up to the first NUL; for anything but nil its to_s (empty when that raised).
    CString text;
    CString className;  // an Object's

    // What the area and array pulls hand out, made from an Array's elements by SetArrayItems.
    Gdiplus::RectF area;
    std::vector<float> floats;
    std::vector<std::int32_t> ints;
    std::vector<CString> texts;

    // Copies of what a Color, Pen, Font, StringFormat or Bitmap object held; null for others.
    std::shared_ptr<const Gdiplus::ARGB> colour;
    std::shared_ptr<Gdiplus::Pen> pen;
    std::shared_ptr<Gdiplus::Font> font;
    std::shared_ptr<Gdiplus::StringFormat> format;
    std::shared_ptr<Gdiplus::Bitmap> bitmap;

    // The elements carry kind, number and String bytes; their to_s is not needed.
    void SetArrayItems(const std::vector<PublishedValue>& items, bool exactFloats);
};

// The value pulls, as a Ruby code component answers them from one element of @outs.
bool PublishedBoolean(const PublishedValue& value);
std::int32_t PublishedInt(const PublishedValue& value);
float PublishedFloat(const PublishedValue& value);
CString PublishedString(const PublishedValue& value);

class RubyPublishedOutputs {
public:
    using Value = std::shared_ptr<const PublishedValue>;

    // Interpreter thread: the whole of @outs, or its element at index of an array now length long.
    void Publish(std::vector<Value> values);
    void PublishAt(std::size_t index, Value value, std::size_t length);
    void Clear() { Publish({}); }
    // Interpreter thread: what is published now, for publishing again.
    std::vector<Value> GetAll() const;

    // Any thread: the element at index; null past the end of @outs.
    Value Get(std::size_t index) const;
    // The same, kept alive until the calling thread's next held pull of that output, for pulls
    // that hand out a pointer into the value.
    Value GetHeld(std::size_t index);

private:
    mutable std::mutex m_lock;
    std::vector<Value> m_values;
};
