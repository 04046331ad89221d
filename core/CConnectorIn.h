#pragma once
// An input connector: where the values of the links that end at it meet. A pull asks every link
// in list order and merges by type: numbers add up (integers wrap at 32 bits), booleans OR
// without asking further links once one is true, texts join, number arrays add element by
// element, text arrays join element by element, and every other kind comes from the first link.
// A merged array belongs to the input until its next pull of that kind; with one link the
// source's own array is handed through. Pushes arriving from the links go to the owner with the
// input's index.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/CConnectorBase.h"
#include "core/CBusMemberCache.h"
#include "core/ComponentProtocol.h"
#include "core/InputMergeCache.h"

class CConnectorOut;

class CConnectorIn final : public CConnectorBase {
public:
    CConnectorIn(CInst* owner, int index, std::int16_t xOffset, std::int16_t yOffset);
    ~CConnectorIn() override;

    bool IsInput() const override { return true; }
    CString GetName() const override;
    CString GetDescription() const override;
    bool UsesSoundProcess(CMonoSoundProcess* process, bool isDouble) override;

    // --- Link list, ordered by the links' target positions
    // Appends and returns the new position. renumber: every link takes its index; otherwise sort:
    // the list is ordered by the stored positions (links read from records that carry them).
    int AddLink(CLink* link, bool renumber, bool sort);
    // The first occurrence; the rest are renumbered.
    void RemoveLink(CLink* link) override;
    // Back at the link's stored position (appended beyond the end); a link already listed stays
    // where it is. Renumbers.
    void InsertLinkAtPosition(CLink* link);
    // from -1 is the last link, to -1 the end. False, changing nothing, when a position is out of
    // range.
    bool MoveLink(int from, int to);
    void DetachLinks();
    void ReattachLinks();
    // After a link was added or removed: re-triggers the owner where it wants that, then tells it.
    void NotifyLinksChanged();
    // The first link's source type; 0 without links.
    ConnectorTypeId GetSourceType() const;

    // --- Merged pulls
    std::int32_t R2L_GetInt(TriggerId id) override;
    float R2L_GetFloat(TriggerId id) override;
    bool R2L_GetBoolean(TriggerId id) override;
    CString R2L_GetString(TriggerId id) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id) override;
    // Merging several links holds the engine's array mutex.
    std::vector<float>* R2L_GetFloatArray(TriggerId id) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id) override;
    // Every link is asked; the answer of the engine's mouse target wins, else the first answer.
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom);

    // --- Bus pulls, merged like the plain ones (the float array merge takes no mutex)
    std::int32_t R2L_BusGetInt(const CString& member, TriggerId id);
    float R2L_BusGetFloat(const CString& member, TriggerId id);
    CString R2L_BusGetString(const CString& member, TriggerId id);
    std::vector<std::int32_t>* R2L_BusGetIntArray(const CString& member, TriggerId id);
    std::vector<float>* R2L_BusGetFloatArray(const CString& member, TriggerId id);
    std::vector<CString>* R2L_BusGetStringArray(const CString& member, TriggerId id);

    // --- Stream compiler passes. Only stream inputs (and Template or untyped ones) take part. An
    // input mixes when several links meet or one link's value kind differs: it then keeps a
    // 64-byte area (the result at the mix offset, scratch 32 bytes on) and emits the conversion
    // code after its sources' code. Each pass visits the input once.
    void R2L_AllocateOffsets(TriggerId passId, int* offset);
    // Conversion pairs without a snippet throw std::runtime_error.
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition);
    int R2L_GetOffset(TriggerId passId) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process);
    void R2L_InitSound(TriggerId passId, PolySectionContext* context);
    bool IsMixing() const;
    // Bus inputs where two or more links meet keep a 32-byte slot per member.
    void R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset);
    void R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code, int* writePosition);
    int R2L_BusGetOffset(const CString& member, TriggerId passId);
    void R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process);
    void R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context);

    // --- From the links, to the owner with the input's index
    // Inline, so that a push through a link makes no frame of its own for the input.
    void L2R_TriggerId(TriggerId id) { PushToOwner(m_owner, id); }
    // The same with this input's owner as the link keeps it, which spares a push one read.
    void PushToOwner(CInst* owner, TriggerId id) {
        ++m_activityCount;
        if (owner) owner->L2R_TriggerId(id, OwnerIndexArgument());
    }
    // The input's own type unless it is 0 or Template; then the owner's answer.
    ConnectorTypeId L2R_GetInputType(TriggerId id);
    // Stream inputs only: the owner, then on toward the sources.
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints);
    // To the owner with the input's index.
    void L2R_ReLink(TriggerId id);

    // --- The rest of the protocol, as its table says (core/ComponentOperations.def): other pulls
    // from the first link's source or the first link, requests to every link in list order, and
    // pushes from the links to the owner with the input's index
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, input, ...)                                                                        \
    QM_IF_CARRIED_##input(result carrier carrierParams;)
#include "core/ComponentOperations.def"

private:
    int StoredPosition(const CLink& link) const override;
    void StorePosition(CLink& link, int position) const override;

    CConnectorOut* FirstSource() const;
    CLink* FirstLink() const;
    InputMergeCache& MergeCache();

    bool TakesPartInStreamPasses() const;
    CBusMemberCache& BusMemberCache();

    std::unique_ptr<CBusMemberCache> m_busMemberCache;
    std::unique_ptr<InputMergeCache> m_mergeCache;
    TriggerId m_allocationPass = 0xFFFFFFFF;
    std::array<TriggerId, 4> m_compilePasses{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    TriggerId m_offsetPass = 0xFFFFFFFF;
    int m_offset = 0;
};

// The connector as an input, null for an output or null; the cheap form of a dynamic_cast, since
// the two connector kinds are the only ones.
inline CConnectorIn* AsInput(CConnectorBase* connector) {
    return connector && connector->IsInput() ? static_cast<CConnectorIn*>(connector) : nullptr;
}
