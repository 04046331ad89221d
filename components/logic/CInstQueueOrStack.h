#pragma once
// A queue (first in, first out) or stack (last in, first out) of floats, integers or strings:
// push the value input, pop, clear, or replace the contents from an array. Outputs: the head (front
// of a queue, top of a stack), the count, and the contents as an array head first. Stored with the
// schematic from bottom to top, so reading pushes them back in order.
#include <cstdint>
#include <deque>
#include <vector>

#include "core/CInst.h"

template <typename Element, bool IsStack>
class CInstQueueOrStack final : public CInst {
public:
    using CInst::CInst;

    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Only linking an array source acts: it replaces the contents at once.
    bool TriggersOnLinkChange(WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

private:
    Element Head() const;
    // Null unless the element type is the array's.
    template <typename Wanted>
    std::vector<Wanted>* ArrayAs(WORD index);

    // Back is the newest element; for a stack the top.
    std::deque<Element> m_collection;
    // What output 2 hands out, head first. Rebuilt when pulled after a change, so that pushes and
    // pops cost the same at any size and a handed-out array stays valid until the next change.
    std::vector<Element> m_array;
    bool m_arrayStale = false;
};

using CInstFloatQueue = CInstQueueOrStack<float, false>;
using CInstFloatStack = CInstQueueOrStack<float, true>;
using CInstIntQueue = CInstQueueOrStack<std::int32_t, false>;
using CInstIntStack = CInstQueueOrStack<std::int32_t, true>;
using CInstStringQueue = CInstQueueOrStack<CString, false>;
using CInstStringStack = CInstQueueOrStack<CString, true>;

extern template class CInstQueueOrStack<float, false>;
extern template class CInstQueueOrStack<float, true>;
extern template class CInstQueueOrStack<std::int32_t, false>;
extern template class CInstQueueOrStack<std::int32_t, true>;
extern template class CInstQueueOrStack<CString, false>;
extern template class CInstQueueOrStack<CString, true>;
