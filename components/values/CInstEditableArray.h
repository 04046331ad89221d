#pragma once
// An array edited element by element: set, insert and remove at an index, clear, or take a copy of
// another array. Outputs the array, a trigger on every change of an element and the size.
#include "components/values/CInstArrayOf.h"

// Where the editable arrays of the element types differ.
template <typename Element>
struct EditableArrayRules {
    // Records of older versions hold no array.
    static constexpr std::int16_t kStoredFrom = 0;
    // A link change on the contents input alone reloads; no other input triggers on one.
    static constexpr bool kLinkChangeOnContentsOnly = false;
    // The id sent is refreshed after the change (after the pulls) rather than before.
    static constexpr bool kRefreshAfterChange = false;
};

template <>
struct EditableArrayRules<std::int32_t> {
    static constexpr std::int16_t kStoredFrom = 89;
    static constexpr bool kLinkChangeOnContentsOnly = true;
    static constexpr bool kRefreshAfterChange = true;
};

template <>
struct EditableArrayRules<CString> {
    static constexpr std::int16_t kStoredFrom = 70;
    static constexpr bool kLinkChangeOnContentsOnly = true;
    static constexpr bool kRefreshAfterChange = false;
};

template <typename Element>
class CInstEditableArray : public CInstArrayOf<Element> {
public:
    enum Input { kValue, kIndex, kSet, kClear, kContents, kInsert, kRemove };
    enum Output { kArray, kChanged, kSize };

    using CInstArrayOf<Element>::CInstArrayOf;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    // Every element as one line of text, in index order.
    CString R2L_GetString(TriggerId id, WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

private:
    using Base = CInstArrayOf<Element>;
    using Rules = EditableArrayRules<Element>;
    void SendChange(TriggerId id, bool element, bool size);
};

using CInstFloatArray = CInstEditableArray<float>;
using CInstIntArray = CInstEditableArray<std::int32_t>;
using CInstStringArray = CInstEditableArray<CString>;
