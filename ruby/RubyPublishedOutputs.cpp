/*
 * Turns Ruby values already copied into plain C++ into the forms that pulls ask for, and keeps the
 * current set behind one lock. Array elements are converted once, when the value is built, while
 * scalars are converted at each pull. Publishing swaps shared pointers under the lock, so a reader
 * that fetched a value keeps it intact while a newer one takes its place.
 */
#include "ruby/RubyPublishedOutputs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <utility>

#include "platform/StringUtils.h"

using Kind = PublishedValue::Kind;

// Fills three parallel vectors, one entry per element, plus the area from the first four. A String
// or True leaves its area corner at 0, though it still converts in the vectors. exactFloats
// decides the text: 1234567.0 becomes "1234567" with %.8g but "1.23457e+06" with %g.
void PublishedValue::SetArrayItems(const std::vector<PublishedValue>& items, bool exactFloats) {
    kind = Kind::Array;
    area = Gdiplus::RectF();
    float* corners[4] = {&area.X, &area.Y, &area.Width, &area.Height};
    for (std::size_t k = 0; k < items.size() && k < 4; ++k) {
        const PublishedValue& item = items[k];
        if (item.kind == Kind::Float) *corners[k] = static_cast<float>(item.number);
        if (item.kind == Kind::Integer) *corners[k] = static_cast<float>(item.low32);
    }
    floats.clear();
    ints.clear();
    texts.clear();
    floats.reserve(items.size());
    ints.reserve(items.size());
    texts.reserve(items.size());
    for (const PublishedValue& item : items) {
        float f = 0.0f;
        std::int32_t i = 0;
        CString t;
        switch (item.kind) {
        case Kind::Float:
            f = static_cast<float>(item.number);
            // Converting an out-of-range or NaN double to an integer is undefined in C++, so the
            // range is tested first. Exactly -2147483648.0 fails the test too, yet gets the same
            // INT32_MIN.
            i = std::isfinite(item.number) && std::fabs(item.number) < 2147483648.0
                    ? static_cast<std::int32_t>(item.number)
                    : INT32_MIN;  // what the processor's truncation gives
            t = FormatString(exactFloats ? "%.8g" : "%g", static_cast<double>(f));
            break;
        case Kind::Integer:
            f = static_cast<float>(item.low32);
            i = item.low32;
            t = FormatString("%d", item.low32);
            break;
        case Kind::String:
            f = LeadingDecimalFloat(item.text.GetString());
            i = LeadingDecimalInteger(item.text.GetString());
            t = item.text;
            break;
        case Kind::True:
            f = 1.0f;
            i = 1;
            t = CString("True");
            break;
        // Nil, False and nested values still add 0, 0 and an empty text, which keeps the indices
        // aligned.
        default:
            break;
        }
        floats.push_back(f);
        ints.push_back(i);
        texts.push_back(t);
    }
}

bool PublishedBoolean(const PublishedValue& value) {
    switch (value.kind) {
    case Kind::True:
        return true;
    case Kind::Integer:
        return value.low32 != 0;
    case Kind::Float:
        return value.number != 0.0;  // NaN too
    default:
        return false;
    }
}

std::int32_t PublishedInt(const PublishedValue& value) {
    switch (value.kind) {
    case Kind::Nil:
    case Kind::False:
        return 0;
    case Kind::Integer:
        return value.low32;
    case Kind::True:
        return 1;
    default:
        return LeadingDecimalInteger(value.text.GetString());
    }
}

// An Integer is read from its text, not low32, which would be 0 for 4294967296.
float PublishedFloat(const PublishedValue& value) {
    switch (value.kind) {
    case Kind::Nil:
    case Kind::False:
        return 0.0f;
    case Kind::Float:
        return static_cast<float>(value.number);
    case Kind::True:
        return 1.0f;
    default:
        return LeadingDecimalFloat(value.text.GetString());
    }
}

CString PublishedString(const PublishedValue& value) { return value.kind == Kind::Nil ? CString() : value.text; }

void RubyPublishedOutputs::Publish(std::vector<Value> values) {
    std::lock_guard lock(m_lock);
    // The old values go once the lock is left, not under it.
    m_values.swap(values);
}

void RubyPublishedOutputs::PublishAt(std::size_t index, Value value, std::size_t length) {
    // Declared before the lock, so it is destroyed after the unlock and the replaced value is not
    // freed under it.
    Value old;
    std::lock_guard lock(m_lock);
    // Growing leaves null slots, which Get returns as null.
    m_values.resize(length);
    if (index < length) {
        old = std::move(m_values[index]);
        m_values[index] = std::move(value);
    }
}

RubyPublishedOutputs::Value RubyPublishedOutputs::Get(std::size_t index) const {
    std::lock_guard lock(m_lock);
    return index < m_values.size() ? m_values[index] : nullptr;
}

std::vector<RubyPublishedOutputs::Value> RubyPublishedOutputs::GetAll() const {
    std::lock_guard lock(m_lock);
    return m_values;
}

RubyPublishedOutputs::Value RubyPublishedOutputs::GetHeld(std::size_t index) {
    Value value = Get(index);
    if (!value) return nullptr;
    // Per thread: a pull on another thread never frees what this one is reading.
    thread_local std::map<std::pair<const RubyPublishedOutputs*, std::size_t>, Value> held;
    // After the swap, value holds this thread's previous pull, released on return. A null pull
    // returned earlier and leaves the held one in place.
    held[{this, index}].swap(value);
    return held[{this, index}];
}
