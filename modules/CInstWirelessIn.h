#pragma once
// A wireless input: its output stands in the schematic like any output, and pulls that reach it
// are answered by pulling through the wireless connector of each source output and combining the
// answers as an input with several links does. Pushes do not pass through it: the sources send
// them straight through its output. Types 402, and the older 188 and 203 fixed to View and Preset.
//
// The source list changes on the editing thread under the audio mutex; the array pulls that
// rebuild the combined arrays hold it too, so a running schematic can be edited and pulled from
// two threads.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/CInst.h"
#include "core/ComponentProtocol.h"

struct CBusMemberCache;
class CInstWirelessOut;

// What an input with several sources keeps between calls.
struct WirelessMixCache {
    std::int32_t allocationPass = -1;
    std::int32_t busAllocationPass = -1;
    std::int32_t initPass = -1;
    std::int32_t mixOffset = 0;
    std::array<std::int32_t, 4> compilePasses{-1, -1, -1, -1};
    std::vector<float> floatArray;
    std::vector<std::int32_t> intArray;
    std::vector<CString> stringArray;
};

class CInstWirelessIn : public CInst {
public:
    static constexpr std::int16_t kTypeId = 402;
    static constexpr std::int16_t kInitialOrder = 20000;

    CInstWirelessIn(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstWirelessIn() override;

    // --- Record: type, flags, order
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

    // --- Running and typing
    void RefreshConnectors() override;
    void Stop() override;
    void Start() override;
    void OnOutputLinksChanged(WORD index) override;
    void SetOutputType(int i, ConnectorTypeId type) override;
    bool IsOutputTemplate(WORD index) override;
    bool IsOutputStream(WORD index) override;
    bool IsOutputStreamBoolean(WORD index) override;
    bool IsOutputStreamDouble(WORD index) override;
    bool CanSetOutputType(WORD index) override;
    std::vector<ConnectorTypeId> GetAllowedOutputTypes(WORD index) override;
    bool IsWirelessIn() override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    // A downstream component asks for a stream type: mapped to the input's family, passed to
    // every source.
    void R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) override;

    // --- Pulls that an input connector answers from one link or passes to every link: the first
    // source answers, or every source is asked (from the protocol table)
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, input, ...)                                                                        \
    QM_IF_PULL_##direction(QM_IF_CROSSES_##border(QM_IF_CARRIED_##input(result name params override;)))
#include "core/ComponentOperations.def"
    // --- Pulls that combine the sources as an input combines its links
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    std::int32_t R2L_BusGetInt(const CString& member, TriggerId id, WORD index) override;
    float R2L_BusGetFloat(const CString& member, TriggerId id, WORD index) override;
    CString R2L_BusGetString(const CString& member, TriggerId id, WORD index) override;
    // One source: its own array; several: combined element by element into the input's cache,
    // valid until the next array pull of that kind.
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_BusGetIntArray(const CString& member, TriggerId id, WORD index) override;
    std::vector<float>* R2L_BusGetFloatArray(const CString& member, TriggerId id, WORD index) override;
    std::vector<CString>* R2L_BusGetStringArray(const CString& member, TriggerId id, WORD index) override;
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    // --- Stream passes: one source passes straight through; several mix into a slot of the input
    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    int R2L_GetOffset(TriggerId passId, WORD index) override;
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    void R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index) override;
    void R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset, WORD index) override;
    int R2L_BusGetOffset(const CString& member, TriggerId passId, WORD index) override;
    void R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code, int* writePosition,
                        WORD index) override;
    void R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    void R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context, WORD index) override;

    // --- Sources
    // Outside a load, only an output that serves this input is taken.
    bool AddSource(CInstWirelessOut* output);
    void RemoveSource(CInstWirelessOut* output);
    void AppendSources(std::vector<CInstWirelessOut*>& list) const;
    const std::vector<CInstWirelessOut*>& GetSources() const { return m_sources; }
    bool MatchesKey(ConnectorTypeId type, const CString& label) const;
    bool IsServedBy(const CInstWirelessOut& output) const;
    ConnectorTypeId WirelessType() const;
    // Output 0, through which the sources send their pushes.
    CConnectorOut* GetWirelessConnector() const { return OutputAt(0); }

    // --- Questions of the front-panel editing about the module GUIs that the output's links reach
    // (a nested panel counts as one, nothing behind it is asked)
    // Appends their view rectangles, in grid units of the enclosing view.
    void GetGuiViewRects(std::vector<Gdiplus::RectF>& rects);
    // The smallest rectangle holding all of them; zeros without any.
    Gdiplus::RectF GetGuiViewUnion();
    bool ReachesModuleGui(const CInstModuleGui* gui);

    // The order among the inputs of a View output (signed 16-bit, wrapping).
    std::int16_t GetOrder() const { return m_order; }
    void SetOrder(std::int16_t order) { m_order = order; }
    BYTE GetTypeFlags() const { return m_typeFlags; }
    bool IsInBuiltPanel() const { return m_panelBuilt != 0; }

private:
    bool IsFloatStream() const;
    bool IsBooleanStream() const;
    bool IsDoubleStream() const;
    bool TakesPartInStreamPasses() const;
    WirelessMixCache& MixCache();
    CBusMemberCache& BusCache();
    // The wireless connector of every source, by position.
    template <typename Visit>
    void EachSource(Visit visit);
    template <typename R, typename... Params, typename... Args>
    R ForwardPull(R (CConnectorIn::*carrier)(Params...), Args&&... args);
    // Three requests of the table that the input does not pass to every source: bus names and
    // bus end points come from the first source only, and poly end points are not carried.
    void ForwardPull(void (CConnectorIn::*)(TriggerId, std::set<CString>&), TriggerId id, std::set<CString>& names);
    void ForwardPull(void (CConnectorIn::*)(TriggerId, std::set<IPolyStreamEndPoint*>&), TriggerId,
                     std::set<IPolyStreamEndPoint*>&);
    void ForwardPull(void (CConnectorIn::*)(const CString&, TriggerId, std::set<IPolyStreamEndPoint*>&),
                     const CString& member, TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints);
    // Passes the relink and the plain stream type back to the first source, as a retyped input does.
    void RelinkAsStream();
    std::vector<GuiViewTransformChain> CollectGuiItems();

    std::int16_t m_createdTypeId;
    std::unique_ptr<CBusMemberCache> m_busCache;
    std::unique_ptr<WirelessMixCache> m_mixCache;
    std::vector<CInstWirelessOut*> m_sources;
    BYTE m_typeFlags = 0;
    BYTE m_panelBuilt = 0;
    std::int16_t m_order = kInitialOrder;
};
