#pragma once
// A wireless output: passes every push that reaches its input (the wireless connector) on to the
// wireless inputs with the same key (connector type and label) in the modules below its home
// module, without drawn links. Type 401 serves below its own module; the outward 419 serves as if
// it stood in the enclosing module; the older 187 and 202 are 401 fixed to View and Preset.
//
// The served list changes on the editing thread under the audio mutex, and the pushes that walk
// it run there or under the audio mutex, so a running schematic can be edited.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/CInst.h"
#include "core/ComponentProtocol.h"
#include "core/SynthListeners.h"

class CInstWirelessIn;

class CInstWirelessOut : public CInst, public IWirelessOutput {
public:
    static constexpr std::int16_t kTypeId = 401;
    static constexpr std::int16_t kOutwardTypeId = 419;

    CInstWirelessOut(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstWirelessOut() override;

    // --- Record: type, flags, then the index paths of the served inputs from the home module
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

    // --- Running and typing
    void RefreshConnectors() override;
    void OnLoaded() override;
    void Stop() override;
    void Start() override;
    void OnInputLinksChanged(WORD index) override;
    void SetInputType(int i, ConnectorTypeId type) override;
    bool IsInputTemplate(WORD index) override;
    bool IsInputStream(WORD index) override;
    bool IsInputStreamBoolean(WORD index) override;
    bool IsInputStreamDouble(WORD index) override;
    bool CanSetInputType(WORD index) override;
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD index) override;
    bool IsWirelessOut() override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;

    // --- Pushes: each goes on through output 0 of every served input, in serving order (the
    // pushes an output connector passes to each of its links, from the protocol table)
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, input, output, ...)                                                                \
    QM_IF_PUSH_##direction(QM_IF_CROSSES_##border(QM_IF_CARRIED_##output(result name params override;)))
#include "core/ComponentOperations.def"
    // These pass on as an output connector passes them: the trigger as the served inputs' own,
    // mouse traffic last served input first, a rule from the first only, a stream active when
    // one served input says so.
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void T_Event(CTimedEventBase* event, WORD index) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    StoredRule* L2R_GetRule(TriggerId id, WORD index) override;
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void L2R_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                       std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    // A concrete stream output sends its resolved type back to its sources, once per pass id;
    // any other output passes the relink on.
    void L2R_ReLink(TriggerId id, WORD index) override;
    // Coming back from a served input, already in its stream kind.
    void R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) override;

    // --- Matching
    // The module whose descendants the output serves; null when there is none.
    CInstCustom* HomeModule() const;
    bool IsOutward() const;
    // The key's connector type: that of input 0.
    ConnectorTypeId WirelessType() const;
    void RematchWireless() override;
    void DisconnectAll() override;
    void AppendServedInputs(std::vector<CInstWirelessIn*>& list) const;
    const std::vector<CInstWirelessIn*>& GetServedInputs() const { return m_servedInputs; }
    // Inputs of property panels being built are left out while the engine counts connections.
    int CountServedInputs() const override;
    bool AddServedInputIfMatch(CInstWirelessIn* input);
    // A negative order counts as 0; an order past the end appends.
    bool InsertServedInput(CInstWirelessIn* input, int order);
    void RemoveServedInput(CInstWirelessIn* input);
    // After a plug-in load: connects the stored paths, or matches by key when they fail.
    void ResolveServedPaths() override;

    BYTE GetTypeFlags() const { return m_typeFlags; }
    // Fixed to a poly or mono stream type of a family, not to the family's plain type.
    bool IsConcreteStream() const;

private:
    bool IsFloatStream() const;
    bool IsBooleanStream() const;
    bool IsDoubleStream() const;
    CConnectorIn* Wire() const { return InputAt(0); }
    // Output 0 of every served input, by position so that a list changed meanwhile is not overrun.
    template <typename Call>
    void EachServedOutput(Call call);
    void SendToServed(TriggerId id);
    template <typename... Params, typename... Args>
    void ForwardPush(void (CConnectorOut::*carrier)(Params...), Args&&... args);
    // The one request in the table the output answers itself: it names itself, once per pass id.
    void ForwardPush(void (CConnectorOut::*)(TriggerId, std::vector<CInstWirelessOut*>&), TriggerId id,
                     std::vector<CInstWirelessOut*>& outputs);

    std::int32_t m_createdTypeId;
    std::vector<CInstWirelessIn*> m_servedInputs;
    std::unique_ptr<std::vector<std::vector<std::int32_t>>> m_storedPaths;
    std::int32_t m_passId = -1;
    BYTE m_typeFlags = 0;
};

// The key: the exact connector type of the wireless connector and the label, case-sensitive.
bool MatchWireless(const CInstWirelessOut& output, ConnectorTypeId type, const CString& label);
bool SameWirelessKey(const CInstWirelessOut& output, const CInstWirelessOut* other);
bool ServesWirelessIn(const CInstWirelessOut& output, const CInstWirelessIn& input);
// Serves the matching inputs strictly below the output's home module, starting at module.
void ConnectWirelessOutInModule(CInstCustom& module, CInstWirelessOut& output);
