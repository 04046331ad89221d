#pragma once
// The one value a component keeps of whatever type its input carries: what a change detector
// last passed, what a select answered last, what a switch holds. Its kind follows the connector
// type of the input it is taken from; storage of another kind is freed before fresh storage of the
// new kind is made. Pens and fonts are kept as their descriptions, not as drawing objects.
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "core/GraphicsValueDescs.h"
#include "core/CInst.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class CArchive;
class CConnectorIn;

// 0 to 9 are what a change detector and a select keep; the switches add pens, fonts and string
// formats.
enum class StoredValueKind : int {
    None = 0,
    Float = 1,
    Int = 2,
    String = 3,
    Boolean = 4,
    Colour = 5,
    Area = 6,
    FloatArray = 7,
    IntArray = 8,
    StringArray = 9,
    Pen = 10,
    Font = 11,
    StringFormat = 12,
};

// None for a type without a kind (Template, Trigger, Bitmap, streams and the rest).
StoredValueKind StoredValueKindOf(ConnectorTypeId type);

// How a string format is taken from an input: the latch clones the pulled object, sample and hold
// copies its flags and alignments into the one it holds.
enum class StringFormatTaking { Clone, CopySettings };

class StoredValue {
public:
    StoredValue();
    ~StoredValue();
    StoredValue(StoredValue&&) noexcept;
    StoredValue& operator=(StoredValue&&) noexcept;

    StoredValueKind GetKind() const { return static_cast<StoredValueKind>(m_value.index()); }
    // Keeps the value when it is of that kind already; otherwise frees it and makes fresh storage
    // (empty texts and arrays, zero area, opaque black, the default pen, font and format). Answers
    // whether the kind changed.
    bool MakeKind(StoredValueKind kind);
    void Free() { MakeKind(StoredValueKind::None); }

    // Pulls the input's value of the held kind with the id: numbers and texts merged over its
    // links, arrays as the input merges them, the others from the first link, and the fresh value
    // where the input gives none. Answers whether it differs from the value held before (floats
    // exactly, so a NaN always differs); the value is then held. Kind None takes nothing and
    // answers false. A null input gives the empty values.
    bool TakeFrom(CConnectorIn* input, TriggerId id, StringFormatTaking formats = StringFormatTaking::Clone);

    // The held value; the empty answer (0, false, "", null) when another kind is held.
    float GetFloat() const;
    std::int32_t GetInt() const;
    bool GetBoolean() const;
    CString GetString() const;
    const Gdiplus::ARGB* GetColour() const;
    const Gdiplus::RectF* GetArea() const;
    std::vector<float>* GetFloatArray();
    std::vector<std::int32_t>* GetIntArray();
    std::vector<CString>* GetStringArray();
    const PenDesc* GetPen() const;
    const FontDesc* GetFont() const;
    Gdiplus::StringFormat* GetStringFormat() const;

    // The record of a value of that kind: the held value when it is of that kind, else the fresh
    // value of the kind. None writes nothing.
    void Save(CArchive& ar, StoredValueKind kind) const;
    // Makes the kind (keeping nothing of another), then reads the record into it. Counts beyond what
    // the archive has left raise the archive error before anything is allocated.
    void Load(CArchive& ar, StoredValueKind kind);

private:
    // Index = kind. The format is owned; null when a pulled one could not be cloned.
    using Value = std::variant<std::monostate, float, std::int32_t, CString, bool, Gdiplus::ARGB, Gdiplus::RectF,
                               std::vector<float>, std::vector<std::int32_t>, std::vector<CString>, PenDesc,
                               FontDesc, std::unique_ptr<Gdiplus::StringFormat>>;
    Value m_value;
};
