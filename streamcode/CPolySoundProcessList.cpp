/*
 * Hands out voice processes and takes them back, with the voice table following each change of the
 * active list. A new voice first asks FindFreeLane, and only when that fails does
 * AcquireVoiceProcess add a process, from a spare, a kept area or new memory in that order.
 * Retirement runs the other way: lanes are freed, then processes with four free lanes leave for
 * the spares, or leave just their area behind. Setup must have made a template before any process
 * can be acquired.
 */
#include "streamcode/CPolySoundProcessList.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorOut.h"
#include "core/ProcessGlobals.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Sync.h"
#include "streamcode/PolySectionContext.h"

// 1024 addresses of 8 bytes each come to 8192, so this holds only with 64-bit pointers.
static_assert(offsetof(VoiceDataTable, count) == 8192, "generated code reads the count 8192 bytes on");

// The lists have room for the voice table's processes, so a voice that starts or ends on the
// audio thread takes no memory for its bookkeeping.
CPolySoundProcessList::CPolySoundProcessList(CSynth* synth) : m_synth(synth) {
    m_active.reserve(VoiceDataTable::kCapacity);
    m_spares.reserve(kMaxSpares);
    m_freedAreas.reserve(VoiceDataTable::kCapacity);
    std::vector<std::int32_t> room;
    // A priority queue cannot reserve by itself; it is built on a vector that already has the
    // room.
    room.reserve(VoiceDataTable::kCapacity);
    m_freeIndices = FreeIndices(std::greater<>(), std::move(room));
}

CPolySoundProcessList::~CPolySoundProcessList() {
    // Members are destroyed after this body, when the lock is gone, so the processes are cleared
    // here while it is held.
    CSingleLock audio(&AudioMutex, true);
    Clear();
    UnregisterUnits();
}

void CPolySoundProcessList::UnregisterUnits() {
    std::set<CompiledCodeUnit*> units;
    // Swapped out first, so a unit calling RemoveCodeUnit in return does not disturb this walk.
    units.swap(m_units);
    for (CompiledCodeUnit* unit : units) unit->RemoveVoiceList(this);
}

void CPolySoundProcessList::Setup(int spares, PolySectionContext& context, std::int32_t size) {
    AssertHeld(AudioMutex);
    UnregisterUnits();
    // Several variables can share one owner; the insert result makes sure each unit is told once.
    for (CVar* variable : context.variables)
        if (CompiledCodeUnit* unit = variable->GetOwner(); unit && m_units.insert(unit).second) unit->AddVoiceList(this);
    m_envelopes = context.envelopes;
    // With size 0 only units and envelopes change, and the template stays.
    if (size == 0) return;
    // Kept areas have the old template's size. Old spares are not sorted out here:
    // AcquireVoiceProcess drops those that no longer fit.
    ReleaseFreedAreas();
    if (!m_template.Allocate(size)) return;
    // Values go in before the spares are made, since each spare copies the template.
    for (CConnectorOut* output : context.valueOutputs) output->WriteValueToData(m_template.GetBlock(), true);
    for (int i = 0; i < spares; ++i) m_spares.push_back(std::make_unique<CPolySoundProcess>(this, m_template));
}

CPolySoundProcess* CPolySoundProcessList::AcquireVoiceProcess(IVoices* listener) {
    AssertHeld(AudioMutex);
    if (!m_template.GetBlock()) return nullptr;
    std::unique_ptr<CPolySoundProcess> process;
    while (!m_spares.empty() && !process) {
        std::unique_ptr<CPolySoundProcess> spare = std::move(m_spares.back());
        m_spares.pop_back();
        // A spare of another size is destroyed here and the next one is tried.
        if (spare->ResetFrom(m_template)) process = std::move(spare);
    }
    if (!process) process = MakeProcess();
    // The smallest index no active process uses keeps the voice numbers dense.
    std::int32_t index = m_nextIndex;
    // With 0, 1 and 2 in use and 1 leaving, the next process gets 1, not 3.
    if (!m_freeIndices.empty()) {
        index = m_freeIndices.top();
        m_freeIndices.pop();
    } else {
        ++m_nextIndex;
    }
    process->SetIndex(index);
    process->SetSequence(m_nextSequence++);
    process->SetListener(listener);
    m_active.push_back(std::move(process));
    RefreshDataTable();
    return m_active.back().get();
}

std::unique_ptr<CPolySoundProcess> CPolySoundProcessList::MakeProcess() {
    if (m_freedAreas.empty()) return std::make_unique<CPolySoundProcess>(this, m_template);
    // Subtracted before the area is handed over, because the constructor's swap leaves it empty.
    m_freedAreaBytes -= static_cast<std::size_t>(m_freedAreas.back().GetSize());
    auto process = std::make_unique<CPolySoundProcess>(this, m_template, &m_freedAreas.back());
    m_freedAreas.pop_back();
    return process;
}

void CPolySoundProcessList::KeepFreedArea(CProcessDataArea& area) {
    const auto size = static_cast<std::size_t>(area.GetSize());
    // An area that is not kept is released with its process. With areas of 64 KiB, 128 of them
    // fill the 8 MiB exactly.
    if (!area.GetBlock() || area.GetSize() != m_template.GetSize() || m_freedAreaBytes + size > kMaxFreedAreaBytes) return;
    m_freedAreas.emplace_back(true).SwapBlock(area);
    m_freedAreaBytes += size;
}

void CPolySoundProcessList::ReleaseFreedAreas() {
    m_freedAreas.clear();
    m_freedAreaBytes = 0;
}

void CPolySoundProcessList::RefreshDataTable() {
    // Capped so that neither the loop nor the stored count runs past the array.
    const std::size_t count = std::min<std::size_t>(m_active.size(), VoiceDataTable::kCapacity);
    for (std::size_t i = 0; i < count; ++i) m_table.areas[i] = m_active[i]->GetData();
    m_table.count = static_cast<std::int32_t>(count);
}

CPolySoundProcess* CPolySoundProcessList::FindFreeLane(int& lane) {
    AssertHeld(AudioMutex);
    // Stops on the process it finds without stepping past it, as more lanes may be free there. New
    // processes join at the end, so they are still ahead of this position.
    for (; m_firstWithFreeLane < m_active.size(); ++m_firstWithFreeLane) {
        CPolySoundProcess* process = m_active[m_firstWithFreeLane].get();
        if ((lane = process->FindFreeLane()) >= 0) return process;
    }
    lane = -1;
    return nullptr;
}

CPolySoundProcess* CPolySoundProcessList::FindVoice(int id, int& lane) const {
    AssertHeld(AudioMutex);
    return m_voiceIndex.Find(id, lane);
}

void CPolySoundProcessList::RetireFinishedVoices() {
    AssertHeld(AudioMutex);
    for (const auto& process : m_active) process->RetireFinishedLanes();
    RemoveFreeProcesses();
}

void CPolySoundProcessList::DropVoicesOf(IVoices* listener) {
    AssertHeld(AudioMutex);
    if (!listener) return;
    for (const auto& process : m_active) {
        if (process->GetListener() != listener) continue;
        process->SetListener(nullptr);
        process->FreeAllLanes();
    }
    RemoveFreeProcesses();
}

void CPolySoundProcessList::RemoveFreeProcesses() {
    bool changed = false;
    // Lanes may have been freed anywhere in the list, even when no process leaves.
    m_firstWithFreeLane = 0;
    for (std::size_t i = 0; i < m_active.size();) {
        if (!m_active[i]->AllLanesFree()) {
            ++i;
            continue;
        }
        std::unique_ptr<CPolySoundProcess> done = std::move(m_active[i]);
        // Erasing keeps the play order. The next process slides into position i, so i does not
        // advance.
        m_active.erase(m_active.begin() + static_cast<std::ptrdiff_t>(i));
        done->SetListener(nullptr);
        m_freeIndices.push(done->GetIndex());
        if (m_spares.size() < kMaxSpares)
            m_spares.push_back(std::move(done));
        else
            KeepFreedArea(done->GetArea());
        changed = true;
    }
    if (changed) RefreshDataTable();
}

void CPolySoundProcessList::RaiseReleasedStages() {
    AssertHeld(AudioMutex);
    for (const auto& process : m_active) process->RaiseReleasedStages();
}

void CPolySoundProcessList::SetValueInVoices(std::int32_t offset, float value) {
    AssertHeld(AudioMutex);
    for (const auto& process : m_active) process->GetArea().WriteFourLanes(offset, value);
    // The template takes the value too, so voices started later have it; spares get it when they
    // are reset.
    m_template.WriteFourLanes(offset, value);
}

void CPolySoundProcessList::Clear() {
    AssertHeld(AudioMutex);
    m_voiceIndex.Clear();
    m_spares.clear();
    // Processes that still hold voices tell their listeners as they are destroyed. The template
    // stays, so voices can be acquired again afterwards.
    m_active.clear();
    ReleaseFreedAreas();
    m_table.count = 0;
    m_firstWithFreeLane = 0;
    // Popped, not replaced: the queue keeps its room.
    while (!m_freeIndices.empty()) m_freeIndices.pop();
    m_nextIndex = 0;
}

void CPolySoundProcessList::RemoveCodeUnit(CompiledCodeUnit* unit) { m_units.erase(unit); }

void CPolySoundProcessList::RefreshVariable(TriggerId id, CVar* variable) {
    AssertHeld(AudioMutex);
    if (!variable) return;
    for (const auto& process : m_active) {
        std::uint8_t* data = process->GetData();
        // Variables that do not fit in the area are skipped.
        if (data && process->GetArea().Holds(variable->GetDataOffset(), variable->GetByteSize()))
            variable->WriteData(id, data);
    }
}

CString CPolySoundProcessList::GetStatusText() const {
    // Read on the GUI thread while the audio thread changes the list.
    CSingleLock audio(&AudioMutex, true);
    if (m_active.empty()) return "No Sound Processes";
    CString text;
    text.Format("Sound Processes = %u\r\n", static_cast<unsigned>(m_active.size()));
    int number = 1;
    for (const auto& process : m_active) {
        int notes = 0;
        for (int lane = 0; lane < 4; ++lane) notes += process->GetLane(lane).free ? 0 : 1;
        CString line;
        line.Format("\r\n***** Process %d : Notes = %d ****\r\n\r\n", number++, notes);
        text += line;
        for (int lane = 0; lane < 4; ++lane) {
            const VoiceLaneRecord& record = process->GetLane(lane);
            // Channel counts from 1 within the process, while chanId equals the voice number
            // written to the area: lane 2 of process index 3 shows as channel 3, chanId 14.
            line.Format("Channel %d pitch=%d velocity=%d note=%s tag=%d chanId=%d channel=%s ", lane + 1, record.note,
                        record.velocity, record.on ? "On" : "Off", record.tag, lane + 4 * process->GetIndex(),
                        record.free ? "Free" : "Used");
            text += line;
        }
    }
    return text;
}
