/*
 * Declares the component that spreads one input array over a growing row of scalar outputs. The
 * list helper works on the base class's outputs, while the element type and the lock apply to the
 * component as a whole. Link changes lead through OnLinksChanged and InferElementType to
 * ApplyElementType; a locked component skips the inference.
 */
#pragma once
// Hands element i of its input array to output i. The output list grows with its links, one
// unlinked output always at the end. The element type follows the links unless the user fixed it.
#include <cstdint>
#include <vector>

#include "components/base/GrowingConnectorList.h"
#include "core/CConnectorOut.h"

class CInstAllArraySplit : public CInst {
public:
    static constexpr std::int16_t kTypeId = 1063;

    CInstAllArraySplit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void OnInputLinksChanged(WORD index) override;
    void OnOutputLinksChanged(WORD index) override;
    void SetInputType(int i, ConnectorTypeId type) override;
    void SetOutputType(int i, ConnectorTypeId type) override;
    CConnectorBase* GetOutputForLink(std::int16_t i) override;
    bool CanSetOutputType(WORD index) override;
    bool CanSetInputType(WORD index) override;
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD index) override;
    std::vector<ConnectorTypeId> GetAllowedOutputTypes(WORD index) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    bool IsLocked() const { return m_locked; }
    ConnectorTypeId GetElementType() const { return m_elementType; }
    const GrowingConnectorList<CConnectorOut>& Outputs() const { return m_list; }

private:
    void OnLinksChanged();
    void InferElementType();
    void ApplyElementType(ConnectorTypeId type);
    // Leaves out the spare output at the end, so five outputs stand for four elements. This count
    // is what gets saved and what a trigger is sent to. The empty test prevents an unsigned wrap.
    std::size_t ElementCount() const { return m_outputs.empty() ? 0 : m_outputs.size() - 1; }

    // Set by choosing a real type on a connector and cleared by choosing template. While it is
    // set, links no longer change the element type.
    bool m_locked = false;
    ConnectorTypeId m_elementType = connector_types::kTemplate;
    // Built on m_outputs, so outputs added or removed through it are the component's own
    // connectors.
    GrowingConnectorList<CConnectorOut> m_list;
    std::int32_t m_lastTriggerId = -1;
};
