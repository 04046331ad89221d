#pragma once
// Routes streams: each output is the lane-wise sum of the data inputs that the text at input 0
// routes to it, as comma-separated pairs "input,output". The sums exist only in the compiled stream
// code, which the matrix writes as raw SSE instructions (no assembler pass); a text change relinks
// the targets instead of recompiling the schematic. Outside streams it passes nothing. One unlinked
// data input and one unlinked output always follow the last linked ones.
//
// Record: int32 type, int32 inputs - 2, int32 outputs - 1, the text.
#include <cstdint>
#include <set>
#include <vector>

#include "components/base/GrowingConnectorList.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

class CompiledCodeUnit;

class CInstModMatrix : public CInst {
public:
    // Every summing instruction is one of these three, each 7 bytes with its 32-bit displacement.
    static constexpr int kInstructionBytes = 7;
    // 16 zero bytes of the process data area: what an unrouted output is given.
    static constexpr std::int32_t kZeroLanesOffset = 0x1000;

    CInstModMatrix(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void OnInputLinksChanged(WORD index) override;
    void OnOutputLinksChanged(WORD index) override;
    CConnectorBase* GetInputForLink(std::int16_t i) override;
    CConnectorBase* GetOutputForLink(std::int16_t i) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;

    // --- Stream passes
    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index) override;
    void R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    int R2L_GetOffset(TriggerId passId, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_StreamReLink(TriggerId passId, WORD index) override;
    void R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) override;
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;

    ConnectorTypeId GetInputType() const { return m_inputType; }
    ConnectorTypeId GetOutputType() const { return m_outputType; }
    const CString& GetMatrixText() const { return m_matrixText; }
    // Per usable output: the data inputs summed into it, in text order.
    const std::vector<std::vector<int>>& GetRoutesByOutput() const { return m_routesByOutput; }
    const std::vector<std::vector<int>>& GetRoutesByInput() const { return m_routesByInput; }

private:
    // Pulls the text with the id and parses it.
    void ReadMatrixText(TriggerId id);
    void ParseRoutes(const CString& text);
    void ClearRoutes();
    // The summing code of one stage; only stage 1 zeroes the unrouted outputs.
    void WriteSums(CompiledCodeUnit& unit, TriggerId passId, int stage);
    void GrowConnectors(bool forced);
    void TrimConnectors();
    void NormaliseType();
    void SetStreamType(TriggerId id, ConnectorTypeId type);
    void LastConnectorsAreTemplate();
    // Steps shared by both link handlers once the types are settled.
    void SettleAfterLinkChange();
    void RedrawIfShown();
    bool IsStreamTyped() const;
    // Data inputs and outputs without the spare.
    std::size_t UsableInputs() const { return m_inputs.size() < 2 ? 0 : m_inputs.size() - 2; }
    std::size_t UsableOutputs() const { return m_outputs.empty() ? 0 : m_outputs.size() - 1; }

    static constexpr TriggerId kNever = 0xFFFFFFFF;

    TriggerId m_activePass = kNever;
    bool m_activeResult = false;
    bool m_routesDirty = true;
    CString m_matrixText;
    std::vector<std::vector<int>> m_routesByInput;
    std::vector<std::vector<int>> m_routesByOutput;
    std::vector<std::int32_t> m_outputOffsets;
    bool m_offsetsAllocated = false;
    TriggerId m_relinkPass = kNever;
    ConnectorTypeId m_outputType = connector_types::kTemplate;
    ConnectorTypeId m_inputType = connector_types::kTemplate;
    TriggerId m_offsetPass = kNever;
    TriggerId m_initDataPass = kNever;
    TriggerId m_compilePass[4] = {kNever, kNever, kNever, kNever};
    TriggerId m_endPointPass = kNever;
    ConnectorTypeId m_storedType = connector_types::kTemplate;
    // Data inputs start at input 1; the list's pools are the spare connectors.
    GrowingConnectorList<CConnectorIn> m_inputList;
    GrowingConnectorList<CConnectorOut> m_outputList;
};
