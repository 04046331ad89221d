/*
 * Holds one value of a kind chosen at run time, for components whose connector type can vary.
 * MakeKind selects the kind and gives it a default, TakeFrom then pulls a value of that kind from
 * an input and tells whether it changed, and the getters answer from the variant. Save and Load
 * write and read the bare value without its kind, so the caller has to know the kind and pass the
 * same one both ways. Pens and fonts are held as descriptions, a string format as an owned GDI+
 * object.
 */
#include "components/generic/StoredValue.h"

#include "components/values/ArrayElement.h"
#include "core/CConnectorIn.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"

using namespace connector_types;

namespace {

constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;

// The kind's number is used directly as the index of a variant alternative, so StoredValueKind and
// the alternatives of m_value must stay in the same order.
template <StoredValueKind Kind>
constexpr std::size_t Index = static_cast<std::size_t>(Kind);

// The comparison is exact. A NaN coordinate is unequal even to itself, so such an area counts as
// changed on each pull.
bool SameArea(const Gdiplus::RectF& a, const Gdiplus::RectF& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

// Copies the pulled array (a null one as empty) into the held one, reusing its storage.
template <typename T>
bool TakeArray(std::vector<T>& held, const std::vector<T>* pulled) {
    // An absent array counts as a change only if something was held before.
    if (!pulled) {
        if (held.empty()) return false;
        held.clear();
        return true;
    }
    // The input may hand back this very vector. The address test is needed besides the comparison:
    // with a NaN element the vector is unequal to itself, and assign must not be given iterators
    // into its own vector.
    if (pulled == &held || held == *pulled) return false;
    held.assign(pulled->begin(), pulled->end());
    return true;
}

template <typename T>
bool TakeScalar(T& held, const T& pulled) {
    // A float that is NaN is unequal to itself and so is reported as changed each time.
    if (held == pulled) return false;
    held = pulled;
    return true;
}

std::unique_ptr<Gdiplus::StringFormat> DefaultFormat() {
    return std::make_unique<Gdiplus::StringFormat>(0, Gdiplus::LANG_NEUTRAL);
}

// Overwrites the flags and both alignments in place. Whatever else the object carries, such as
// trimming or tab stops, stays as it was, and so does its address.
void ApplySettings(Gdiplus::StringFormat& format, const StringFormatDesc& settings) {
    format.SetFormatFlags(settings.flags);
    format.SetAlignment(static_cast<Gdiplus::StringAlignment>(settings.alignment));
    format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(settings.lineAlignment));
}

}  // namespace

StoredValueKind StoredValueKindOf(ConnectorTypeId type) {
    switch (type) {
        case kFloat: return StoredValueKind::Float;
        case kInt: return StoredValueKind::Int;
        case kString: return StoredValueKind::String;
        case kBoolean: return StoredValueKind::Boolean;
        case kColour: return StoredValueKind::Colour;
        case kArea: return StoredValueKind::Area;
        case kFloatArray: return StoredValueKind::FloatArray;
        case kIntArray: return StoredValueKind::IntArray;
        case kStringArray: return StoredValueKind::StringArray;
        case kPen: return StoredValueKind::Pen;
        case kFont: return StoredValueKind::Font;
        case kStringFormat: return StoredValueKind::StringFormat;
        // Types without storage here, such as triggers, give None, for which TakeFrom reports no
        // change and Save writes nothing.
        default: return StoredValueKind::None;
    }
}

// The special members are defined here, where the GDI+ types are complete, because the owning
// pointer to a string format needs the full type to delete it.
StoredValue::StoredValue() = default;
StoredValue::~StoredValue() = default;
// A moved-from value keeps its kind, but a moved-from string format leaves a null pointer behind.
// That is why the format pointer is tested before use further down.
StoredValue::StoredValue(StoredValue&&) noexcept = default;
StoredValue& StoredValue::operator=(StoredValue&&) noexcept = default;

bool StoredValue::MakeKind(StoredValueKind kind) {
    // Asking for the kind already held keeps the current value; true means that the old value was
    // dropped for a default.
    if (kind == GetKind()) return false;
    // Destroys the old value, so pointers that the getters gave out earlier are dead from here on.
    // For None this is already the final state.
    m_value = std::monostate();
    switch (kind) {
        case StoredValueKind::None: break;
        case StoredValueKind::Float: m_value.emplace<Index<StoredValueKind::Float>>(0.0f); break;
        case StoredValueKind::Int: m_value.emplace<Index<StoredValueKind::Int>>(0); break;
        case StoredValueKind::String: m_value.emplace<Index<StoredValueKind::String>>(); break;
        case StoredValueKind::Boolean: m_value.emplace<Index<StoredValueKind::Boolean>>(false); break;
        // The same default that TakeFrom uses when no colour arrives, so a fresh value and an
        // unlinked input agree.
        case StoredValueKind::Colour: m_value.emplace<Index<StoredValueKind::Colour>>(kOpaqueBlack); break;
        case StoredValueKind::Area: m_value.emplace<Index<StoredValueKind::Area>>(); break;
        case StoredValueKind::FloatArray: m_value.emplace<Index<StoredValueKind::FloatArray>>(); break;
        case StoredValueKind::IntArray: m_value.emplace<Index<StoredValueKind::IntArray>>(); break;
        case StoredValueKind::StringArray: m_value.emplace<Index<StoredValueKind::StringArray>>(); break;
        case StoredValueKind::Pen: m_value.emplace<Index<StoredValueKind::Pen>>(); break;
        case StoredValueKind::Font: m_value.emplace<Index<StoredValueKind::Font>>(); break;
        // The format object is created at once, so GetStringFormat has something to return before
        // anything has been pulled.
        case StoredValueKind::StringFormat: m_value.emplace<Index<StoredValueKind::StringFormat>>(DefaultFormat()); break;
    }
    return true;
}

bool StoredValue::TakeFrom(CConnectorIn* input, TriggerId id, StringFormatTaking formats) {
    // The held kind decides which pull is made; the input's own type is not checked, so MakeKind
    // must have been called to match it. Without an input the scalars, areas and arrays take the
    // same defaults as a fresh value, and that counts as a change if something else was held.
    switch (GetKind()) {
        case StoredValueKind::None: return false;
        case StoredValueKind::Float:
            return TakeScalar(std::get<Index<StoredValueKind::Float>>(m_value), input ? input->R2L_GetFloat(id) : 0.0f);
        case StoredValueKind::Int:
            return TakeScalar(std::get<Index<StoredValueKind::Int>>(m_value), input ? input->R2L_GetInt(id) : 0);
        case StoredValueKind::String:
            return TakeScalar(std::get<Index<StoredValueKind::String>>(m_value),
                              input ? input->R2L_GetString(id) : CString());
        case StoredValueKind::Boolean:
            return TakeScalar(std::get<Index<StoredValueKind::Boolean>>(m_value),
                              input ? input->R2L_GetBoolean(id) : false);
        case StoredValueKind::Colour: {
            // The pull gives a pointer that may be null. The colour is copied out, so nothing
            // depends on that pointer afterwards.
            const Gdiplus::ARGB* pulled = input ? input->R2L_GetColor(id) : nullptr;
            return TakeScalar(std::get<Index<StoredValueKind::Colour>>(m_value), pulled ? *pulled : kOpaqueBlack);
        }
        case StoredValueKind::Area: {
            const Gdiplus::RectF* pulled = input ? input->R2L_GetArea(id) : nullptr;
            const Gdiplus::RectF area = pulled ? *pulled : Gdiplus::RectF();
            Gdiplus::RectF& held = std::get<Index<StoredValueKind::Area>>(m_value);
            if (SameArea(held, area)) return false;
            held = area;
            return true;
        }
        case StoredValueKind::FloatArray:
            return TakeArray(std::get<Index<StoredValueKind::FloatArray>>(m_value),
                             input ? input->R2L_GetFloatArray(id) : nullptr);
        case StoredValueKind::IntArray:
            return TakeArray(std::get<Index<StoredValueKind::IntArray>>(m_value),
                             input ? input->R2L_GetIntArray(id) : nullptr);
        case StoredValueKind::StringArray:
            return TakeArray(std::get<Index<StoredValueKind::StringArray>>(m_value),
                             input ? input->R2L_GetStringArray(id) : nullptr);
        case StoredValueKind::Pen: {
            // Pulled and described at scale 1, so the width is held unscaled and a drawing scale
            // can be applied later. Keeping the description avoids holding a pointer to a pen that
            // belongs to the source.
            const PenDesc pulled = PenDescFromGdipPen(input ? input->R2L_GetPen(id, 1.0f) : nullptr, 1.0f);
            PenDesc& held = std::get<Index<StoredValueKind::Pen>>(m_value);
            // Compared before the assignment, since afterwards the two would always match.
            const bool same =
                held.width == pulled.width && held.colour == pulled.colour && held.dashStyle == pulled.dashStyle;
            held = pulled;
            return !same;
        }
        case StoredValueKind::Font: {
            // As with the pen, scale 1 keeps the size free of any drawing scale.
            const FontDesc pulled = FontDescFromGdipFont(input ? input->R2L_GetFont(id, 1.0f) : nullptr, 1.0f);
            FontDesc& held = std::get<Index<StoredValueKind::Font>>(m_value);
            const bool same = held.family == pulled.family && held.size == pulled.size && held.style == pulled.style;
            held = pulled;
            return !same;
        }
        case StoredValueKind::StringFormat: {
            const Gdiplus::StringFormat* pulled = input ? input->R2L_GetStringFormat(id) : nullptr;
            auto& held = std::get<Index<StoredValueKind::StringFormat>>(m_value);
            // Clone swaps in a new object, which invalidates pointers from GetStringFormat. The
            // copy is made before reset deletes the old object, so this works even if the input
            // hands back the held one. The other way writes the settings into the existing object
            // and keeps its address.
            if (formats == StringFormatTaking::Clone) {
                held.reset(pulled ? pulled->Clone() : DefaultFormat().release());
            } else if (held) {
                ApplySettings(*held, pulled ? StringFormatDescFromGdip(*pulled) : StringFormatDesc());
            }
            // Formats are not compared, so a pull always reports a change, even if the settings
            // are the same.
            return true;
        }
    }
    return false;
}

// --- Answers

float StoredValue::GetFloat() const {
    // Asking for a kind other than the held one is allowed: the getters that return by value
    // answer with zero, false or an empty text, and those that return pointers answer with null.
    const float* held = std::get_if<Index<StoredValueKind::Float>>(&m_value);
    return held ? *held : 0.0f;
}

std::int32_t StoredValue::GetInt() const {
    const std::int32_t* held = std::get_if<Index<StoredValueKind::Int>>(&m_value);
    return held ? *held : 0;
}

bool StoredValue::GetBoolean() const {
    const bool* held = std::get_if<Index<StoredValueKind::Boolean>>(&m_value);
    return held && *held;
}

CString StoredValue::GetString() const {
    const CString* held = std::get_if<Index<StoredValueKind::String>>(&m_value);
    return held ? *held : CString();
}

const Gdiplus::ARGB* StoredValue::GetColour() const { return std::get_if<Index<StoredValueKind::Colour>>(&m_value); }

const Gdiplus::RectF* StoredValue::GetArea() const { return std::get_if<Index<StoredValueKind::Area>>(&m_value); }

// The array getters return the held vector itself, not a copy. Callers can modify it, and the
// pointer lasts only until the kind changes or this object is assigned to or destroyed.
std::vector<float>* StoredValue::GetFloatArray() { return std::get_if<Index<StoredValueKind::FloatArray>>(&m_value); }

std::vector<std::int32_t>* StoredValue::GetIntArray() {
    return std::get_if<Index<StoredValueKind::IntArray>>(&m_value);
}

std::vector<CString>* StoredValue::GetStringArray() {
    return std::get_if<Index<StoredValueKind::StringArray>>(&m_value);
}

const PenDesc* StoredValue::GetPen() const { return std::get_if<Index<StoredValueKind::Pen>>(&m_value); }

const FontDesc* StoredValue::GetFont() const { return std::get_if<Index<StoredValueKind::Font>>(&m_value); }

Gdiplus::StringFormat* StoredValue::GetStringFormat() const {
    const auto* held = std::get_if<Index<StoredValueKind::StringFormat>>(&m_value);
    // Null either for another kind or for a format that has been moved away. The object stays
    // owned by this value.
    return held ? held->get() : nullptr;
}

// --- The record

void StoredValue::Save(CArchive& ar, StoredValueKind kind) const {
    // The layout follows the kind asked for, not the one held, so a reader that expects that kind
    // stays in step. After MakeKind the fresh value has the right kind, so the inner call skips
    // this branch and the recursion ends after one step.
    if (kind != GetKind()) {
        // Written as fresh storage of that kind would be.
        StoredValue fresh;
        fresh.MakeKind(kind);
        fresh.Save(ar, kind);
        return;
    }
    switch (kind) {
        case StoredValueKind::None: break;
        case StoredValueKind::Float: ar << GetFloat(); break;
        case StoredValueKind::Int: ar << GetInt(); break;
        case StoredValueKind::String: ar << GetString(); break;
        case StoredValueKind::Boolean: ar << static_cast<BYTE>(GetBoolean() ? 1 : 0); break;
        // Dereferencing is possible here and for the area, pen and font because the test above has
        // made sure that the held kind is the one being written.
        case StoredValueKind::Colour: ar << *GetColour(); break;
        case StoredValueKind::Area: {
            const Gdiplus::RectF& area = *GetArea();
            // Four floats in this order; Load must read them in the same order.
            ar << area.X << area.Y << area.Width << area.Height;
            break;
        }
        case StoredValueKind::FloatArray: WriteStoredArray(ar, std::get<Index<StoredValueKind::FloatArray>>(m_value)); break;
        case StoredValueKind::IntArray: WriteStoredArray(ar, std::get<Index<StoredValueKind::IntArray>>(m_value)); break;
        case StoredValueKind::StringArray:
            WriteStoredArray(ar, std::get<Index<StoredValueKind::StringArray>>(m_value));
            break;
        case StoredValueKind::Pen: GetPen()->Save(ar); break;
        case StoredValueKind::Font: GetFont()->Save(ar); break;
        case StoredValueKind::StringFormat: {
            // A missing format is written with default settings, so the record has the same fields
            // either way.
            StringFormatDesc settings;
            if (const Gdiplus::StringFormat* format = GetStringFormat()) settings = StringFormatDescFromGdip(*format);
            settings.Save(ar);
            break;
        }
    }
}

void StoredValue::Load(CArchive& ar, StoredValueKind kind) {
    // Must come first: std::get throws if the variant holds another alternative, and the reads
    // below go straight into it.
    MakeKind(kind);
    switch (kind) {
        case StoredValueKind::None: break;
        case StoredValueKind::Float: ar >> std::get<Index<StoredValueKind::Float>>(m_value); break;
        case StoredValueKind::Int: ar >> std::get<Index<StoredValueKind::Int>>(m_value); break;
        case StoredValueKind::String: ar >> std::get<Index<StoredValueKind::String>>(m_value); break;
        case StoredValueKind::Boolean: {
            BYTE stored = 0;
            ar >> stored;
            // Stored as one byte, 0 or 1, but any other non-zero byte, such as 2, also reads as
            // true.
            std::get<Index<StoredValueKind::Boolean>>(m_value) = stored != 0;
            break;
        }
        case StoredValueKind::Colour: ar >> std::get<Index<StoredValueKind::Colour>>(m_value); break;
        case StoredValueKind::Area: {
            // Read into a local because the four fields arrive one by one and the held area is
            // then replaced as a whole.
            Gdiplus::RectF area;
            ar >> area.X >> area.Y >> area.Width >> area.Height;
            std::get<Index<StoredValueKind::Area>>(m_value) = area;
            break;
        }
        case StoredValueKind::FloatArray: ReadStoredArray(ar, std::get<Index<StoredValueKind::FloatArray>>(m_value)); break;
        case StoredValueKind::IntArray: ReadStoredArray(ar, std::get<Index<StoredValueKind::IntArray>>(m_value)); break;
        case StoredValueKind::StringArray:
            ReadStoredArray(ar, std::get<Index<StoredValueKind::StringArray>>(m_value));
            break;
        case StoredValueKind::Pen: std::get<Index<StoredValueKind::Pen>>(m_value).Load(ar); break;
        case StoredValueKind::Font: std::get<Index<StoredValueKind::Font>>(m_value).Load(ar); break;
        case StoredValueKind::StringFormat: {
            StringFormatDesc settings;
            // The settings are read before the pointer is tested, so the archive moves past them
            // even if there is no object to apply them to.
            settings.Load(ar);
            if (Gdiplus::StringFormat* format = GetStringFormat()) ApplySettings(*format, settings);
            break;
        }
    }
}
