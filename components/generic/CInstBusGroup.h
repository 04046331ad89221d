#pragma once
// Packs named members into one Bus output: input 0 names them, one input per name takes the
// member. Requests that cross a bus name their member first; the group answers each from the
// member input of that name, and pushes at a member input leave as the bus form with its name.
#include <cstdint>
#include <set>
#include <vector>

#include "components/base/BusComponent.h"

class CInstBusGroup : public BusComponent<CConnectorIn> {
public:
    CInstBusGroup(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnInputLinksChanged(WORD index) override;
    void OnOutputLinksChanged(WORD index) override;
    CConnectorBase* GetInputConnector(int i) override;

    void R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset, WORD index) override;
    void R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code, int* writePosition,
                        WORD index) override;
    void R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    void R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context, WORD index) override;
    int R2L_BusGetOffset(const CString& member, TriggerId passId, WORD index) override;

    float R2L_BusGetFloat(const CString& member, TriggerId id, WORD index) override;
    std::int32_t R2L_BusGetInt(const CString& member, TriggerId id, WORD index) override;
    CString R2L_BusGetString(const CString& member, TriggerId id, WORD index) override;
    const Gdiplus::RectF* R2L_BusGetArea(const CString& member, TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_BusGetColor(const CString& member, TriggerId id, WORD index) override;
    Gdiplus::Pen* R2L_BusGetPen(const CString& member, TriggerId id, float zoom, WORD index) override;
    std::vector<std::int32_t>* R2L_BusGetIntArray(const CString& member, TriggerId id, WORD index) override;
    std::vector<float>* R2L_BusGetFloatArray(const CString& member, TriggerId id, WORD index) override;
    std::vector<CString>* R2L_BusGetStringArray(const CString& member, TriggerId id, WORD index) override;
    float* R2L_BusGetColorMatrix(const CString& member, TriggerId id, WORD index) override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_StreamReLink(TriggerId passId, WORD index) override;
    void L2R_OffsetChange(TriggerId passId, CInst* source, WORD index) override;
    void R2L_BusSetInOutType(const CString& member, TriggerId id, ConnectorTypeId type, WORD index) override;
    void R2L_BusGetNames(TriggerId id, std::set<CString>& names, WORD index) override;
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                       std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;

private:
    ConnectorTypeId LinkedType(CConnectorIn& member) override { return member.GetSourceType(); }
    void ApplyMemberNames() override;
    CConnectorOut* BusOutput() const { return OutputAt(0); }
    // The member input of the first member of that name; null when none.
    CConnectorIn* FirstMember(const CString& name);
    // The pull of the first member of that name, with a fresh id; neutral when there is none.
    template <typename R, typename... Params, typename... Args>
    R FromMember(const CString& name, R (CConnectorIn::*pull)(TriggerId, Params...), Args&&... args);
    // Every member of that name, or every member for an empty name when allForEmpty is set.
    template <typename Visit>
    void EachMember(const CString& name, bool allForEmpty, Visit visit);

    std::vector<bool> m_initVisited;
    TriggerId m_initPass = 0xFFFFFFFF;
    TriggerId m_relinkPass = 0xFFFFFFFF;
};
