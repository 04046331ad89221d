#pragma once
// The voice processes of one poly section: the active ones in play order (their data areas also
// in the voice table that generated code walks every sample), up to 16 spares kept for reuse, the
// template every new voice area starts from, the section's envelope records and the code units
// whose variables live in the voice areas. The audio thread walks and changes the lists every
// block: every walk and change holds the audio mutex (AssertHeld).
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <set>
#include <vector>

#include "asm/CodeUnitUsers.h"
#include "streamcode/CPolySoundProcess.h"
#include "streamcode/CProcessDataArea.h"
#include "streamcode/VoiceLaneIndex.h"

class CSynth;
class IVoices;
struct EnvelopeVoiceRecord;
struct PolySectionContext;

// Read by generated code: 1024 area addresses, the count 8192 bytes after the first.
struct VoiceDataTable {
    static constexpr int kCapacity = 1024;
    std::uint8_t* areas[kCapacity] = {};
    std::int32_t count = 0;
};

class CPolySoundProcessList : public CodeUnitVoiceList {
public:
    static constexpr std::size_t kMaxSpares = 16;
    // Data areas of processes dropped past the spares are kept, up to this many bytes, so a
    // section that opens and ends many processes per block does not take the memory from the
    // system again every block.
    static constexpr std::size_t kMaxFreedAreaBytes = std::size_t{8} << 20;

    explicit CPolySoundProcessList(CSynth* synth);
    // Cleared and unregistered from every unit, under the audio mutex, which it takes.
    ~CPolySoundProcessList() override;
    CPolySoundProcessList(const CPolySoundProcessList&) = delete;
    CPolySoundProcessList& operator=(const CPolySoundProcessList&) = delete;

    // Units and envelope records from the context; with a size, a new template (value outputs
    // written into it) and n spare processes made from it.
    void Setup(int spares, PolySectionContext& context, std::int32_t size);
    // A process for a voice that finds no free lane; null without a template.
    CPolySoundProcess* AcquireVoiceProcess(IVoices* listener);
    // The first active process with a free lane and that lane; null when none.
    CPolySoundProcess* FindFreeLane(int& lane);
    CPolySoundProcess* FindVoice(int id, int& lane) const;
    void RetireFinishedVoices();
    // Every process whose voices end at the listener loses them at once, untold.
    void DropVoicesOf(IVoices* listener);
    void RaiseReleasedStages();
    void SetValueInVoices(std::int32_t offset, float value);
    void Clear();
    // Takes the audio mutex itself.
    CString GetStatusText() const;

    void RemoveCodeUnit(CompiledCodeUnit* unit) override;
    void RefreshVariable(TriggerId id, CVar* variable) override;

    CSynth* GetSynth() const { return m_synth; }
    const CProcessDataArea& GetTemplate() const { return m_template; }
    const std::vector<EnvelopeVoiceRecord*>& GetEnvelopes() const { return m_envelopes; }
    const std::vector<std::unique_ptr<CPolySoundProcess>>& GetActive() const { return m_active; }
    std::size_t GetSpareCount() const { return m_spares.size(); }
    std::size_t GetFreedAreaCount() const { return m_freedAreas.size(); }
    VoiceDataTable& GetTable() { return m_table; }
    VoiceLaneIndex& GetVoiceIndex() { return m_voiceIndex; }

private:
    void RefreshDataTable();
    // A process made from the template, in a freed area when one is kept.
    std::unique_ptr<CPolySoundProcess> MakeProcess();
    void KeepFreedArea(CProcessDataArea& area);
    void ReleaseFreedAreas();
    // Processes with every lane free leave the active list, for the spares while there is room.
    void RemoveFreeProcesses();
    void UnregisterUnits();

    // Processes before this position in the active list have no free lane: starts search from it
    // and move it on, retirement (which frees lanes) puts it back to the start.
    std::size_t m_firstWithFreeLane = 0;
    // The indices of processes that left, smallest first, and the next index never used.
    using FreeIndices = std::priority_queue<std::int32_t, std::vector<std::int32_t>, std::greater<>>;
    FreeIndices m_freeIndices;
    std::int32_t m_nextIndex = 0;
    std::uint64_t m_nextSequence = 0;
    VoiceLaneIndex m_voiceIndex;
    std::vector<std::unique_ptr<CPolySoundProcess>> m_spares;
    std::vector<std::unique_ptr<CPolySoundProcess>> m_active;
    std::vector<CProcessDataArea> m_freedAreas;
    std::size_t m_freedAreaBytes = 0;
    CProcessDataArea m_template{true};
    std::vector<EnvelopeVoiceRecord*> m_envelopes;
    CSynth* m_synth;
    VoiceDataTable m_table;
    std::set<CompiledCodeUnit*> m_units;
};
