#pragma once
// An output connector: pushes to and serves the links that leave it. Left to right, a push or
// any other operation goes to every link in list order, depth first. Right to left, a pull asks
// the owner for this output's value and converts it to the type the puller asked for, by the
// output's own type: the rules by which a text, a number or an array reads as another type.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/CConnectorBase.h"
#include "core/ComponentProtocol.h"
#include "core/IRemoveListener.h"
#include "core/StreamValueBinding.h"

class CConnectorOut final : public CConnectorBase, public IRemoveListener<CMonoSoundProcess> {
public:
    CConnectorOut(CInst* owner, int index, std::int16_t xOffset, std::int16_t yOffset);
    ~CConnectorOut() override;

    bool IsInput() const override { return false; }
    CString GetName() const override;
    CString GetDescription() const override;
    bool UsesSoundProcess(CMonoSoundProcess* process, bool isDouble) override;

    // --- Link list, ordered by the links' source positions
    int AddLink(CLink* link, bool renumber, bool sort);
    // Every occurrence; the rest are renumbered.
    void RemoveLink(CLink* link) override;
    void InsertLinkAtPosition(CLink* link);
    void DetachLinks();
    void ReattachLinks();
    // After a link was added or removed: tells the owner, then relinks downstream.
    void NotifyLinksChanged();
    // After every change of the link list, and when the sole link's target changes.
    void NoteSoleLink();
    // The only link while there is exactly one, else null.
    CLink* GetSoleLink() const { return m_soleLink; }

    // --- Pushes
    // The trigger: every link in order, each chain to its end before the next link. While two or
    // more links are served the engine's fan-out depth is raised.
    void Send(TriggerId id);
    void T_Event(CTimedEventBase* event);
    // Value outputs keep their value in the compiled stream data; nothing while no stream pass
    // has bound the output. Writes the mono slot and, while the poly owner is registered with the
    // engine, the slot of every voice.
    void WriteValueToStreamData(TriggerId id);
    // The bound value into the poly or mono slot of that data area; nothing without a binding.
    void WriteValueToData(std::uint8_t* dataArea, bool poly);

    // --- Stream compiler passes. A value output (String, Float, Int, Boolean, Value) reserves a
    // 16-byte slot holding its float value in four lanes; every other output asks its owner.
    // Each pass visits the output once.
    void R2L_AllocateOffsets(TriggerId passId, int* offset);
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition);
    int R2L_GetOffset(TriggerId passId) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process);
    void R2L_InitSound(TriggerId passId, PolySectionContext* context);
    void R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset);
    void R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code, int* writePosition);
    int R2L_BusGetOffset(const CString& member, TriggerId passId);
    void R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process);
    void R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context);
    // The process goes away: the binding forgets it, so the next R2L_InitData binds afresh.
    void OnRemove(CMonoSoundProcess* process) override;
    const StreamValueBinding* GetStreamBinding() const { return m_streamBinding.get(); }

    // --- Pushes that gather answers or pick their links
    // The first answer that is neither 0 nor Template; 0 when none.
    ConnectorTypeId L2R_GetInputType(TriggerId id);
    ConnectorTypeId L2R_BusGetInputType(const CString& member, TriggerId id);
    // Last link first, so the item painted on top answers first; the first non-null answer.
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point);
    // Last link first; a message whose stop flag is set is offered to no further link.
    void L2R_MouseEvent(TriggerId id, MouseMessage* message);
    // The first link only.
    StoredRule* L2R_GetRule(TriggerId id);
    // True as soon as one link answers true.
    bool L2R_StreamIsActive(TriggerId passId);
    // Stream outputs only.
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints);
    // Bus outputs only.
    void L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                       std::set<IPolyStreamEndPoint*>& endPoints);

    // --- Pulls with conversion to the asked type; 0, 0.0, false or empty without owner
    std::int32_t R2L_GetInt(TriggerId id) override;
    float R2L_GetFloat(TriggerId id) override;
    bool R2L_GetBoolean(TriggerId id) override;
    CString R2L_GetString(TriggerId id) override;

    // --- Pulls and requests the owner answers unchanged, with the output's index; null without
    // owner
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id) override;
    // Only while the output has at least one link.
    void R2L_SetInOutType(TriggerId id, ConnectorTypeId type);
    void R2L_SetMouseCapture(TriggerId id, CLink* link);
    // Stream outputs only: the owner, then on toward the targets.
    void R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints);
    // Bus outputs only.
    void R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                       std::set<IPolyStreamEndPoint*>& endPoints);

    // --- The rest of the protocol, as its table says (core/ComponentOperations.def): pushes to
    // every link, pulls and requests to the owner
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, input, output, ...)                                                                \
    QM_IF_CARRIED_##output(result carrier carrierParams;)
#include "core/ComponentOperations.def"

private:
    int StoredPosition(const CLink& link) const override;
    void StorePosition(CLink& link, int position) const override;

    // A send with work after its pushes: the fan-out depth of two or more links, or the stream
    // value written once they are done.
    void SendAndFinish(TriggerId id);
    StreamValueBinding& StreamBinding();
    // Withdraws from the bound process first; while the engine is being destroyed the process may
    // already be gone and is not touched.
    void DropStreamBinding();
    bool IsPolyPass() const;

    std::unique_ptr<StreamValueBinding> m_streamBinding;
    CLink* m_soleLink = nullptr;
    // Its target's owner, where the push goes next: fetched while the link itself is read.
    CInst* m_soleTargetOwner = nullptr;
    TriggerId m_allocationPass = 0xFFFFFFFF;
    std::array<TriggerId, 4> m_compilePasses{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    TriggerId m_offsetPass = 0xFFFFFFFF;
    int m_offset = 0;
};

// String, Float, Int, Boolean and Value: the output types that keep a slot in stream data.
constexpr bool IsValueOutputType(ConnectorTypeId type) {
    return type >= 0 && type < 64 && ((0x800000000800EULL >> type) & 1) != 0;
}

// The connector as an output, null for an input or null.
inline CConnectorOut* AsOutput(CConnectorBase* connector) {
    return connector && !connector->IsInput() ? static_cast<CConnectorOut*>(connector) : nullptr;
}
