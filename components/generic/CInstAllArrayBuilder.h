/*
 * Declares a component that gathers a growing row of scalar inputs into one array, which
 * neighbours read through the int, float or string array getter. The lock flag and the element
 * type are held once for the whole component, not per connector. A new object starts unlocked,
 * with the template type.
 */
#pragma once
// Collects the values of a list of scalar inputs into an array: element i comes from input i. The
// list grows with its links, one unlinked input always at the end. The element type follows the
// links unless the user fixed it.
#include <cstdint>
#include <vector>

#include "components/base/GrowingConnectorList.h"
#include "core/CConnectorIn.h"

class CInstAllArrayBuilder : public CInst {
public:
    static constexpr std::int16_t kTypeId = 1059;

    CInstAllArrayBuilder(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void OnInputLinksChanged(WORD index) override;
    void OnOutputLinksChanged(WORD index) override;
    void SetInputType(int i, ConnectorTypeId type) override;
    void SetOutputType(int i, ConnectorTypeId type) override;
    CConnectorBase* GetInputForLink(std::int16_t i) override;
    bool CanSetOutputType(WORD index) override;
    bool CanSetInputType(WORD index) override;
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD index) override;
    std::vector<ConnectorTypeId> GetAllowedOutputTypes(WORD index) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    bool IsLocked() const { return m_locked; }
    ConnectorTypeId GetElementType() const { return m_elementType; }
    const GrowingConnectorList<CConnectorIn>& Inputs() const { return m_list; }

private:
    void OnLinksChanged();
    void InferElementType();
    void ApplyElementType(ConnectorTypeId type);
    // The last input is the unlinked spare and is not counted: four inputs give three elements.
    // The empty test comes first because the subtraction is unsigned and would wrap to a huge
    // count with no inputs.
    std::size_t ElementCount() const { return m_inputs.empty() ? 0 : m_inputs.size() - 1; }

    bool m_locked = false;
    ConnectorTypeId m_elementType = connector_types::kTemplate;
    // The array getters answer with pointers, so the vector behind each pointer has to outlive the
    // call, which a local in the getter could not do.
    std::vector<CString> m_stringCache;
    std::vector<float> m_floatCache;
    std::vector<std::int32_t> m_intCache;
    GrowingConnectorList<CConnectorIn> m_list;
    std::int32_t m_lastTriggerId = -1;
};
