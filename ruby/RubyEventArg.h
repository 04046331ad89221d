#pragma once
// The tagged value that carries an argument or a result between the engine and Ruby: the code is a
// connector type id (0 no value, 1999 a connector reference), the payload eight bytes read as the
// code says, and a text.
//
// A pointer payload (Midi, Area, Colour, Pen, Bitmap, Font, StringFormat and the three arrays)
// points into a copy the value owns, shared by its copies: an event whose poster gave up may run
// after the source's value is gone.
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "ruby/StreamFrameFeed.h"

class MidiMessage;
namespace Gdiplus {
class Bitmap;
class Font;
class Pen;
class StringFormat;
}  // namespace Gdiplus

struct RubyEventArg {
    static constexpr std::int32_t kConnectorReference = 1999;

    std::int32_t code = 0;
    std::uint64_t payload = 0;
    CString text;
    // What a pointer payload points into; null for the other codes.
    std::shared_ptr<const void> owned;
    // A Value from a stream component: the value made a Ruby object is its feed's Frame refilled
    // from the block (nil once the component is gone).
    FrameBlockRef frame;

    std::int32_t PayloadInt() const { return static_cast<std::int32_t>(payload); }
    double PayloadDouble() const { return std::bit_cast<double>(payload); }
    template <typename T>
    const T* PayloadPointer() const {
        return reinterpret_cast<const T*>(static_cast<std::uintptr_t>(payload));
    }

    static RubyEventArg Float(double value);
    static RubyEventArg Int(std::int32_t value);
    static RubyEventArg Boolean(bool value);
    static RubyEventArg String(const CString& text);
    static RubyEventArg ConnectorReference(std::int32_t index, const CString& name);
    // Each copies what it is given; a null source gives the code with a null payload.
    static RubyEventArg Midi(const MidiMessage* message);
    static RubyEventArg Area(const Gdiplus::RectF* area);
    static RubyEventArg Colour(const Gdiplus::ARGB* colour);
    static RubyEventArg Pen(const Gdiplus::Pen* pen);
    static RubyEventArg Bitmap(const Gdiplus::Bitmap* bitmap);
    static RubyEventArg Font(const Gdiplus::Font* font);
    static RubyEventArg StringFormat(const Gdiplus::StringFormat* format);
    static RubyEventArg FloatArray(const std::vector<float>* values);
    static RubyEventArg IntArray(const std::vector<std::int32_t>* values);
    static RubyEventArg StringArray(const std::vector<CString>* texts);
};
