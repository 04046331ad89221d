#pragma once
// One wire of a schematic, from an output connector (its source) to an input connector (its
// target) inside one module. Every call between two components crosses a link: pushes and the
// other left-to-right operations toward the target, pulls and requests toward the source. The
// trigger push and the typed value pulls count their nesting so that a feedback loop stops at a
// bounded depth; the link marks itself, and its module, while a loop runs at the limit.
//
// The module contents own the link; both connectors list it. Links have no lock: they run under
// the engine's locking on whichever thread drives the schematic.
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/CInst.h"
#include "core/ComponentProtocol.h"
#include "core/CLinkPoints.h"
#include "core/ObjectBlock.h"

class CArchive;

class CLink {
public:
    // The links of a body read from a file share one allocation.
    QM_BLOCK_ALLOCATED
    enum Flag : std::uint8_t {
        DetachedAtTarget = 0x01,  // out of the target input's list and the module's list
        DetachedAtSource = 0x02,  // out of the source output's list and the module's list
        PushLimitHit = 0x04,
        OnCaptureRoute = 0x08,
        PullLimitHit = 0x10,
        Straight = 0x20,
    };

    // The process-wide depth limit and margin every link reads: mode 1 allows deep chains
    // (limit 1000, margin 10), any other mode shallow ones (20, 1). The engine's run-time object
    // applies its trigger-limit mode here.
    static void ApplyTriggerLimitMode(int mode);
    static int GetDepthLimit() { return s_depthLimit.load(std::memory_order_relaxed); }
    static int GetDepthMargin() { return s_depthMargin.load(std::memory_order_relaxed); }

    // A null parent is reported and the link is built all the same.
    explicit CLink(CInstCustom* parent);
    // Frees the bend points only: for links that were never attached or whose ends are gone.
    ~CLink();
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    // Takes the link off every list it is still on (the detached flags say which) and deletes it.
    void Destroy();

    // --- Ends
    // Moves the link from the old end's list to the new one's end, renumbering that list.
    void SetSource(CConnectorOut* source);
    void SetTarget(CConnectorIn* target);
    CConnectorOut* GetSource() const { return m_source; }
    CConnectorIn* GetTarget() const { return m_target; }
    CInst* GetTargetOwner() const { return m_targetOwner; }
    CInstCustom* GetParent() const { return m_parent; }
    // Positions in the two lists. Exact for any number of links at a connector; the record keeps
    // one byte of each.
    int GetSourcePosition() const { return m_sourcePosition; }
    int GetTargetPosition() const { return m_targetPosition; }
    void SetSourcePosition(int position) { m_sourcePosition = position; }
    void SetTargetPosition(int position) { m_targetPosition = position; }

    // --- State
    std::uint8_t GetFlags() const { return m_flags; }
    bool HasLimitFlag() const { return (m_flags & (PushLimitHit | PullLimitHit)) != 0; }
    std::int16_t GetPushDepth() const { return m_pushDepth; }
    std::int16_t GetPullDepth() const { return m_pullDepth; }
    CLinkPoints* GetPoints() const { return m_points.get(); }
    // The bend-point list, created empty when the link has none.
    CLinkPoints& MakePoints();
    // Afterwards the link has no bend-point list at all.
    void DropPoints() { m_points.reset(); }
    bool IsStraight() const { return (m_flags & Straight) != 0; }
    void SetStraight(bool straight) { m_flags = straight ? (m_flags | Straight) : (m_flags & ~Straight); }
    // The tension of the wire's cardinal curve: 0 when straight, else the "Link Curvature" preference.
    float GetCurveTension() const;
    // Sets (hit) or clears the pull or the push limit flag, as a loop component re-entered by
    // its own output does; the module's error mark follows. Returns hit.
    bool SetLimitFlag(bool hit, bool pull);

    // --- Queries of the schematic window and the editor
    // 0 without the end in question.
    int GetTargetIndex() const;
    // Counted over the source component's connectors, inputs first.
    int GetSourceConnectorNumber() const;
    ConnectorTypeId GetSourceType() const;
    // 0x80000000 without source.
    Gdiplus::ARGB GetColor(float blend) const;
    bool TouchesExcludedModule() const;

    // --- Drawing
    // The wire from the source connector to the target at the zoom (pixels per grid unit). A
    // preview (the link being made or edited) is grey and dashed, and a drag point with both
    // coordinates above 0 stands in for its target; a link at its depth limit is red and dashed.
    void Draw(Gdiplus::Graphics* graphics, float zoom, bool preview, const Gdiplus::PointF* dragPoint,
              float blend) const;

    // --- Taking the link out and putting it back (deleting a component, and undoing that)
    void Disconnect(bool notify);
    void DetachFromTarget();
    void DetachFromSource();
    void Reattach();
    void ReattachTarget();
    void ReattachSource();

    // --- The record inside the module contents
    // Reads the geometry and the two ends, naming the components by their index in the parent's
    // list. Both ends are attached only when both resolve; a connector index out of range leaves
    // that end null (the contents reader drops such a link). A missing parent or component throws
    // a CString.
    void Load(CArchive& ar, std::int16_t version);
    // Writes at most kMaxStoredPoints point entries (the straight marker included): the count is
    // one byte.
    void Save(CArchive& ar);
    static constexpr int kMaxStoredPoints = 254;

    // --- Toward the target
    void L2R_TriggerId(TriggerId id);
    // Captured button-up and move messages follow only the route a capture request took.
    void L2R_MouseEvent(TriggerId id, MouseMessage* message);
    // Crosses the link once per pass id, in either direction.
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints);

    // --- Toward the source
    bool R2L_GetBoolean(TriggerId id);
    std::int32_t R2L_GetInt(TriggerId id);
    float R2L_GetFloat(TriggerId id);
    CString R2L_GetString(TriggerId id);
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id);
    std::vector<float>* R2L_GetFloatArray(TriggerId id);
    std::vector<CString>* R2L_GetStringArray(TriggerId id);
    // Puts the link on, or takes it off, the capture route before passing the request on.
    void R2L_SetMouseCapture(TriggerId id);
    void R2L_ReleaseMouseCapture(TriggerId id);
    void R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints);

    // --- The rest of the protocol, handed to the end its table names (core/ComponentOperations.def)
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, input, output, link)                                                               \
    QM_IF_CARRIED_##link(result carrier carrierParams;)
#include "core/ComponentOperations.def"

private:
    friend class CModuleContents;

    template <typename T, typename Ask>
    T GuardedPull(Ask ask);
    template <typename T, typename Ask>
    T* GuardedArrayPull(Ask ask);
    void UpdateLimitFlag(std::uint8_t flag, bool hit) {
        const std::uint8_t flags = hit ? (m_flags | flag) : (m_flags & ~flag);
        if (flags != m_flags) ChangeLimitFlag(flags, hit);
    }
    void ChangeLimitFlag(std::uint8_t flags, bool set);
    void NotifyEnds();
    // The push at or near the depth limit, or while the push flag is set.
    void PushNearLimit(TriggerId id);
    void AssignTarget(CConnectorIn* target);

    // Set on the GUI thread, read by pushes and pulls on any thread.
    static std::atomic<int> s_depthLimit;
    static std::atomic<int> s_depthMargin;

    std::int16_t m_pullDepth = 0;
    std::uint8_t m_flags = 0;
    std::unique_ptr<CLinkPoints> m_points;
    CInstCustom* m_parent;
    CConnectorOut* m_source = nullptr;
    int m_sourcePosition = 0;
    // Set and read only by the module contents while they delete everything.
    std::uint32_t m_contentsPosition = 0;
    CConnectorIn* m_target = nullptr;
    CInst* m_targetOwner = nullptr;
    int m_targetPosition = 0;
    std::int16_t m_pushDepth = 0;
    TriggerId m_passId = 0xFFFFFFFF;
};
