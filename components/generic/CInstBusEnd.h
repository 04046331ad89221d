#pragma once
// Unpacks members of a bus by name: input 0 names the members wanted, input 1 is the Bus, and
// output k delivers member k. A plain request on an output becomes the bus form with the output's
// member name; stream members are copied every sample from the group's side into the output's own
// data, and the stream types the outputs' targets need travel back to the group's member inputs.
#include <cstdint>
#include <set>
#include <vector>

#include "components/base/BusComponent.h"

class CInstBusEnd : public BusComponent<CConnectorOut> {
public:
    CInstBusEnd(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnOutputLinksChanged(WORD index) override;

    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index) override;
    void R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    int R2L_GetOffset(TriggerId passId, WORD index) override;

    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;
    Gdiplus::Pen* R2L_GetPen(TriggerId id, float zoom, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    float* R2L_GetColorMatrix(TriggerId id, WORD index) override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_BusTriggerId(const CString& member, TriggerId id, WORD index) override;
    void L2R_BusReLink(const CString& member, TriggerId id, WORD index) override;
    void L2R_BusOffsetChange(TriggerId passId, const CString& member, int offset, WORD index) override;
    void R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) override;
    ConnectorTypeId L2R_BusGetInputType(const CString& member, TriggerId id, WORD index) override;
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    void L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                       std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;

    std::int32_t GetScratchOffset() const { return m_scratchOffset; }

private:
    ConnectorTypeId LinkedType(CConnectorOut& member) override { return member.L2R_GetInputType(NextTriggerId()); }
    void ApplyMemberNames() override;
    void OnNamesParsed() override { m_lastTriggerIds.assign(m_names.size(), 0xFFFFFFFF); }
    CConnectorIn* BusInput() const { return InputAt(1); }
    // The member name of output k when it has one; null beyond the names.
    const CString* NameOf(WORD index);
    void SendToNamedOutputs(TriggerId id);
    // The bus form of a pull with output k's member name through input 1; neutral beyond the
    // names or without a bus.
    template <typename R, typename... Params, typename... Args>
    R ThroughBus(WORD index, R (CConnectorIn::*pull)(const CString&, Params...), Args&&... args);

    TriggerId m_activePass = 0xFFFFFFFF;
    bool m_activeResult = false;
    std::vector<TriggerId> m_lastTriggerIds;
    TriggerId m_offsetPass = 0xFFFFFFFF;
    TriggerId m_typePass = 0xFFFFFFFF;
    std::int32_t m_scratchOffset = 0;
};
