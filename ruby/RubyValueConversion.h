#pragma once
// Conversions between Ruby values and the engine's, on the interpreter thread: tagged values into
// Ruby objects and method results back, the argument conversions of the Ruby classes' native
// methods, and an element of @outs into what the output pulls read.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"
#include "ruby/RubyEventArg.h"
#include "ruby/RubyPublishedOutputs.h"
#include "ruby/RubyValue.h"

// A String with the text's bytes, tagged "windows-1252".
RubyValue RubyStringFromText(const CString& text);
RubyValue RubyStringFromText(const char* bytes, long length);
// A String's bytes up to the first NUL.
CString RubyStringBytes(RubyValue string);
// The low 32 bits of any Integer, as two's complement; never raises.
std::int32_t RubyIntegerLow32(RubyValue integer);

RubyValue ToRubyValue(const RubyEventArg& value);
// true/false, nil, Float, String and Integer fill the tagged value; other objects leave it.
void ResultToEventArg(RubyEventArg& result, RubyValue value);

float RubyArgToFloat(RubyValue value, float scale = 1.0f);
double RubyArgToDouble(RubyValue value);
std::int32_t RubyArgToInt(RubyValue value);
// to_s of objects is called under protection: an exception gives the empty text.
CString RubyArgToText(RubyValue value);
// An Array of two or more; each coordinate clamped to +-1e8. Fails, leaving x and y, otherwise.
bool RubyArgToPoint(RubyValue value, float scale, float& x, float& y);
// An Array of four or more, not clamped.
bool RubyArgToRect(RubyValue value, float scale, Gdiplus::RectF& rect);
// A non-empty Array whose first element is an Array; elements that are no point are skipped. The
// number of points; 0 counts as failure.
std::size_t RubyArgToPointList(RubyValue value, float scale, std::vector<Gdiplus::PointF>& points);
// An Array's elements as ints (Float truncated, Integer low 32 bits, String's leading number, else
// 0); false for anything else.
bool RubyArgToIntList(RubyValue value, std::vector<std::int32_t>& list);
// An Array's elements as samples: a Float's value, an Integer's low 32 bits, a String's leading
// decimal number, 1.0 for true, 0.0 for anything else; false for anything but an Array.
bool RubyArrayToSamples(RubyValue value, std::vector<float>& samples);
// The class's own name, as the interpreter reports it: a subclass does not match.
bool RubyArgIsClass(RubyValue value, const char* className);

// An element of @outs as the pulls read it: to_s is called (under protection) for everything but
// nil and Strings.
PublishedValue PublishRubyValue(RubyValue value, bool exactFloats);
