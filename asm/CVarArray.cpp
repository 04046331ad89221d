/*
 * Fills, saves, loads and describes arrays whose elements are four interleaved lanes. The
 * inherited WriteData calls WriteLane once per lane; the mode then selects zeros, fixed lane
 * values, random draws or a copy of the connected input converted to the element type. Save and
 * Load share one field order, in which the mode decides what follows it. A subclass's Clone builds
 * the new object and FinishClone copies the remaining state into it.
 */
#include "asm/CVarArray.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "asm/CodeInputPulls.h"
#include "asm/AssemblerPreferences.h"
#include "platform/CRandom.h"
#include "asm/MemData.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr int kMemType = 35;
constexpr int kFloatArrayType = 23;
constexpr int kIntArrayType = 24;
constexpr UINT kLargeArrayMessage = 19229;

template <typename T>
T ConvertElement(float value) {
    if constexpr (std::is_integral_v<T>) {
        // Truncation toward zero; values an int32 cannot hold saturate, NaN gives 0.
        if (std::isnan(value)) return 0;
        // The bound is 2^31 because a float cannot hold 2147483647 exactly. Casting a value
        // outside int32 would be undefined behaviour, so both ends are caught before the cast.
        if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
        if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(value);
    } else {
        return static_cast<T>(value);
    }
}

template <typename T>
T ConvertElement(std::int32_t value) {
    // With T float, integers beyond 2^24 may round: 16777217 becomes 16777216.
    return static_cast<T>(value);
}

// Integer bounds are inclusive: low 2, high 5 and r 10 give range 4, remainder 2 and result 4. The
// unsigned arithmetic avoids signed overflow when the bounds lie far apart. For floating types r
// is scaled, so 0 gives low and kMax gives high, apart from rounding.
template <typename T>
T NextRandom(T low, T high) {
    int r = CRandom::Next();
    if constexpr (std::is_integral_v<T>) {
        // high - low + 1 in 32 bits; 0 means the whole int32 range, where every r is in range.
        auto range = static_cast<std::int32_t>(static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low) + 1u);
        std::int32_t remainder = range == 0 ? r : r % range;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(remainder) + static_cast<std::uint32_t>(low));
    } else {
        return static_cast<T>(r) / static_cast<T>(CRandom::kMax) * (high - low) + low;
    }
}

// The flag lives in the assembler preferences, so arrays of all three element types share it. The
// built-in text steps in when the string resource cannot be loaded.
void ShowLargeArrayMessageOnce() {
    bool& shown = *GetAssemblerPreferences().largeArrayWarningShown;
    if (shown) return;
    CString text;
    if (!text.LoadString(kLargeArrayMessage)) text = "This array is very large and may use a lot of memory.";
    AfxMessageBox(text, MB_OK);
    shown = true;
}

}  // namespace

// The int64 length makes the product 64-bit, so an int32 length that is too large is rejected
// instead of wrapping. The greatest accepted length is 134217727 for 4-byte elements and 67108863
// for doubles.
bool IsAcceptedArrayLength(std::int64_t length, std::int32_t elementSize) {
    return length > 0 && elementSize > 0 &&
           length * elementSize * 4 <= static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max());
}

template <typename T>
CVarArray<T>::CVarArray(CompiledCodeUnit* owner, const CString& name, CVarKind kind, std::int32_t length)
    : CVar(owner, name, kind),
      m_length(IsAcceptedArrayLength(length, sizeof(T)) ? length : 0),
      m_randLow(std::is_integral_v<T> ? std::numeric_limits<std::int32_t>::min() : T(0)),
      m_randHigh(std::is_integral_v<T> ? std::numeric_limits<std::int32_t>::max() : T(1)) {
    // Tests the requested length, not m_length, so a length that was turned into 0 can still bring
    // up the message.
    if (length > kLargeArrayLength) ShowLargeArrayMessageOnce();
}

// Steps over the other three lanes: for double, element 2 of lane 1 starts at byte (8 + 1) x 8 =
// 72. memcpy puts no alignment demand on the data area.
template <typename T>
void CVarArray<T>::FillLane(std::uint8_t* start, int lane, T value) const {
    for (std::int32_t e = 0; e < m_length; ++e) {
        std::memcpy(start + (4 * static_cast<std::size_t>(e) + lane) * sizeof(T), &value, sizeof(T));
    }
}

// Copies as many elements as both sides have; those past the end of a shorter input keep their
// previous bytes. The zero fill at the end is reached only when no usable input could be pulled.
template <typename T>
void CVarArray<T>::CopyConnectorLane(TriggerId id, std::uint8_t* start, int lane) const {
    // Through the installed pulls: a call of the connector itself would tie the assembler to the
    // component layer.
    CConnectorBase* input = GetConnector();
    auto copy = [&](const auto* values, std::int64_t count) {
        for (std::int64_t i = 0; i < count && i < m_length; ++i) {
            T value = ConvertElement<T>(values[i]);
            std::memcpy(start + (4 * static_cast<std::size_t>(i) + lane) * sizeof(T), &value, sizeof(T));
        }
    };
    switch (CodeInputType(input)) {
        case kMemType:
            // Null data passes only with a byte length of 0 or less, where the copy loop runs zero
            // times. The shift drops an incomplete last element: 10 bytes give 2.
            if (MemData* mem = PullCodeInputMem(input, id); mem && (mem->data || mem->byteLength <= 0)) {
                return copy(mem->data, mem->byteLength >> 2);
            }
            break;
        case kFloatArrayType:
            if (std::vector<float>* values = PullCodeInputFloatArray(input, id)) {
                return copy(values->data(), static_cast<std::int64_t>(values->size()));
            }
            break;
        case kIntArrayType:
            if (std::vector<std::int32_t>* values = PullCodeInputIntArray(input, id)) {
                return copy(values->data(), static_cast<std::int64_t>(values->size()));
            }
            break;
        default:
            break;
    }
    FillLane(start, lane, T(0));
}

template <typename T>
void CVarArray<T>::WriteLane(TriggerId id, std::uint8_t* const& dataArea, int lane) {
    // A lane outside 0 to 3 would index past m_lanes and write into a neighbouring element.
    if (lane < 0 || lane > 3 || m_length <= 0) return;
    std::uint8_t* start = DataStart(dataArea);
    switch (m_mode) {
        case CVarInitZero:
            FillLane(start, lane, T(0));
            break;
        case CVarInitValues:
            FillLane(start, lane, m_lanes[static_cast<std::size_t>(lane)]);
            break;
        case CVarInitRand:
            for (std::int32_t e = 0; e < m_length; ++e) {
                // Drawn inside the loop, so each element of the lane gets its own value.
                T value = NextRandom<T>(m_randLow, m_randHigh);
                std::memcpy(start + (4 * static_cast<std::size_t>(e) + lane) * sizeof(T), &value, sizeof(T));
            }
            break;
        case CVarInitConnector:
            CopyConnectorLane(id, start, lane);
            break;
        default:
            break;
    }
}

// The kind byte goes first and is not read by Load. All four lane values are written, which is the
// layout Load expects from version 142 on.
template <typename T>
void CVarArray<T>::Save(CArchive& ar) {
    SaveKindAndName(ar);
    ar << static_cast<int>(m_length) << static_cast<int>(GetDataOffset());
    SaveReferences(ar);
    ar << static_cast<BYTE>(m_mode);
    switch (m_mode) {
        case CVarInitValues:
            for (T value : m_lanes) ar << value;
            break;
        case CVarInitRand:
            ar << m_randLow << m_randHigh;
            break;
        case CVarInitConnector:
            ar << static_cast<int>(m_inputIndex);
            break;
        default:
            break;
    }
}

template <typename T>
void CVarArray<T>::Load(CArchive& ar, int version) {
    const bool isFloatArray = GetKind() == CVarKindFloatArray;
    LoadName(ar);
    int length = 0;
    ar >> length;
    // 0 passes because the constructor stores it for a length that cannot be laid out, and Save
    // writes it like any other.
    if (!IsAcceptedArrayLength(length, sizeof(T)) && length != 0) {
        throw CArchiveException(CArchiveException::badSchema);
    }
    m_length = length;
    int offset = 0;
    ar >> offset;
    SetDataOffset(offset);
    LoadReferences(ar, version);
    // Float-array records below version 38 end after the references. Reading a mode here would eat
    // into the data that follows, so m_mode keeps its current value.
    if (isFloatArray && version < 38) return;
    BYTE mode = 0;
    ar >> mode;
    m_mode = mode;
    switch (m_mode) {
        case CVarInitValues:
            ar >> m_lanes[0];
            if (version >= 142) {
                ar >> m_lanes[1] >> m_lanes[2] >> m_lanes[3];
            } else {
                // Records below version 142 carry a single value, which applies to every lane.
                m_lanes[1] = m_lanes[2] = m_lanes[3] = m_lanes[0];
            }
            break;
        case CVarInitRand:
            ar >> m_randLow >> m_randHigh;
            break;
        case CVarInitConnector:
            // Float-array records below version 138 have no index; m_inputIndex then stays as it
            // was, -1 in a new object.
            if (!isFloatArray || version >= 138) {
                int index = -1;
                ar >> index;
                m_inputIndex = index;
            }
            break;
        default:
            break;
    }
}

// A float array a of length 8 with the default random range reads "a[8]=rand(0.000000,1.000000)".
// Connector mode adds nothing after the bracket, not even a line end.
template <typename T>
CString CVarArray<T>::GetText() const {
    CString text;
    text.Format("%s[%d]", GetName().GetString(), m_length);
    constexpr bool isInt = std::is_integral_v<T>;
    switch (m_mode) {
        case CVarInitZero:
            text += "=Zero\r\n";
            break;
        case CVarInitValues:
            if constexpr (isInt) {
                text.AppendFormat("={%d,%d,%d,%d}\r\n", m_lanes[0], m_lanes[1], m_lanes[2], m_lanes[3]);
            } else {
                text.AppendFormat("={%f,%f,%f,%f}\r\n", static_cast<double>(m_lanes[0]), static_cast<double>(m_lanes[1]),
                                  static_cast<double>(m_lanes[2]), static_cast<double>(m_lanes[3]));
            }
            break;
        case CVarInitRand:
            if constexpr (isInt) {
                text.AppendFormat("=rand(%d,%d)\r\n", m_randLow, m_randHigh);
            } else {
                text.AppendFormat("=rand(%f,%f)\r\n", static_cast<double>(m_randLow), static_cast<double>(m_randHigh));
            }
            break;
        default:
            break;
    }
    return text + GetReferencesText();
}

// Owner, name, kind and length were set by the constructor the subclass called. The connector is
// not carried over, so the clone has none until AttachConnector is called, though it keeps the
// input index.
template <typename T>
std::unique_ptr<CVar> CVarArray<T>::FinishClone(std::unique_ptr<CVarArray> clone) const {
    clone->SetDataOffset(GetDataOffset());
    CopyReferencesTo(*clone);
    clone->m_mode = m_mode;
    clone->m_lanes = m_lanes;
    clone->m_randLow = m_randLow;
    clone->m_randHigh = m_randHigh;
    clone->m_inputIndex = m_inputIndex;
    return clone;
}

// The header declares these three extern, so other files link to the code generated here; a
// further element type needs a line in both places.
template class CVarArray<float>;
template class CVarArray<std::int32_t>;
template class CVarArray<double>;
