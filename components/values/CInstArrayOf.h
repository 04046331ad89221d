#pragma once
// The base of the components that output an array of their own: the array, and the pull of its kind
// for any output index.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "components/values/ArrayElement.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/InputCountLimit.h"

template <typename Element>
class CInstArrayOf : public CInst {
public:
    using CInst::CInst;

    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override {
        if constexpr (std::is_same_v<Element, float>) return OutputArray(id, index);
        return CInst::R2L_GetFloatArray(id, index);
    }
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override {
        if constexpr (std::is_same_v<Element, std::int32_t>) return OutputArray(id, index);
        return CInst::R2L_GetIntArray(id, index);
    }
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override {
        if constexpr (std::is_same_v<Element, CString>) return OutputArray(id, index);
        return CInst::R2L_GetStringArray(id, index);
    }

    const std::vector<Element>& GetArray() const { return m_array; }

protected:
    // What a pull of the array kind on that output answers.
    virtual std::vector<Element>* OutputArray(TriggerId id, WORD index) {
        (void)id, (void)index;
        return &m_array;
    }

    Element PullElement(int input, TriggerId id) { return ArrayElement<Element>::Pull(InputAt(input), id); }
    std::vector<Element>* PullArray(int input, TriggerId id) {
        return ArrayElement<Element>::PullArray(InputAt(input), id);
    }
    std::int32_t PullInt(int input, TriggerId id) {
        CConnectorIn* connector = InputAt(input);
        return connector ? connector->R2L_GetInt(id) : 0;
    }
    bool PullBoolean(int input, TriggerId id) {
        CConnectorIn* connector = InputAt(input);
        return connector && connector->R2L_GetBoolean(id);
    }
    void Send(int output, TriggerId id) {
        if (CConnectorOut* connector = OutputAt(output)) connector->Send(id);
    }

    std::vector<Element> m_array;
    // For the sizes and indexes an input sets.
    InputCountLimit m_countLimit;
};
