#pragma once
// What the array components need to know of their element type: how an input gives one element and
// a whole array, how an element is stored and how it reads as text.
#include <cstdint>
#include <vector>

#include "core/CConnectorIn.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CString.h"

template <typename Element>
struct ArrayElement;

template <>
struct ArrayElement<float> {
    // The least bytes one stored element takes, against which stored counts are checked.
    static constexpr std::size_t kStoredBytes = 4;

    static float Pull(CConnectorIn* input, TriggerId id) { return input ? input->R2L_GetFloat(id) : 0.0f; }
    // Null for an unlinked input.
    static std::vector<float>* PullArray(CConnectorIn* input, TriggerId id) {
        return input ? input->R2L_GetFloatArray(id) : nullptr;
    }
    static void Write(CArchive& ar, float value) { ar << value; }
    static float Read(CArchive& ar) {
        float value = 0;
        ar >> value;
        return value;
    }
    // One line of the array's text.
    static void AppendText(CString& text, float value) { text.AppendFormat("%f\r\n", value); }
};

template <>
struct ArrayElement<std::int32_t> {
    static constexpr std::size_t kStoredBytes = 4;

    static std::int32_t Pull(CConnectorIn* input, TriggerId id) { return input ? input->R2L_GetInt(id) : 0; }
    static std::vector<std::int32_t>* PullArray(CConnectorIn* input, TriggerId id) {
        return input ? input->R2L_GetIntArray(id) : nullptr;
    }
    static void Write(CArchive& ar, std::int32_t value) { ar << value; }
    static std::int32_t Read(CArchive& ar) {
        std::int32_t value = 0;
        ar >> value;
        return value;
    }
    static void AppendText(CString& text, std::int32_t value) { text.AppendFormat("%d\r\n", value); }
};

template <>
struct ArrayElement<CString> {
    // The length byte of an empty string.
    static constexpr std::size_t kStoredBytes = 1;

    static CString Pull(CConnectorIn* input, TriggerId id) { return input ? input->R2L_GetString(id) : CString(); }
    static std::vector<CString>* PullArray(CConnectorIn* input, TriggerId id) {
        return input ? input->R2L_GetStringArray(id) : nullptr;
    }
    static void Write(CArchive& ar, const CString& value) { ar << value; }
    static CString Read(CArchive& ar) {
        CString value;
        ar >> value;
        return value;
    }
    // The array's text is its elements joined without separator.
    static void AppendText(CString& text, const CString& value) { text += value; }
};

// The stored array: an int32 count, then the elements in the container's order. A count beyond
// what the record has left raises the archive error before anything is allocated.
template <typename Container>
void WriteStoredArray(CArchive& ar, const Container& array) {
    ar << static_cast<std::int32_t>(array.size());
    for (const auto& value : array) ArrayElement<typename Container::value_type>::Write(ar, value);
}

template <typename Element>
void ReadStoredArray(CArchive& ar, std::vector<Element>& array) {
    std::int32_t count = 0;
    ar >> count;
    if (count < 0 || static_cast<ULONGLONG>(count) * ArrayElement<Element>::kStoredBytes > ar.GetRemaining())
        throw CArchiveException(CArchiveException::endOfFile);
    std::vector<Element> values;
    values.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) values.push_back(ArrayElement<Element>::Read(ar));
    array = std::move(values);
}
