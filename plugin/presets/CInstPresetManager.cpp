/*
 * Steers the presets linked to output 0: it switches, stores, resets and names their programs, and
 * lets the host reach them through numbered parameters and binary chunks. Triggers enter at
 * L2R_TriggerId and host chunks at SetChunk, and both can lead to SelectProgram, which sets
 * m_currentProgram, tells the presets and fires the outputs. Linked components then pull their
 * answers through the R2L methods, so the members must be up to date before an output is sent.
 * Parameter calls reach a preset only after BuildParameterMap has filled the map.
 */
#include "plugin/presets/CInstPresetManager.h"

#include <algorithm>
#include <climits>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/CSynthRuntime.h"
#include "core/IVstPlugin.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "core/SynthHostWrapper.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "plugin/presets/CInstPresetBase.h"
#include "plugin/presets/PresetChunk.h"
#include "plugin/presets/PresetRecords.h"

namespace {

// The engine's immediate flag for the time of a program change: components that defer their work
// do it at once meanwhile.
class ImmediateFlagScope {
public:
    explicit ImmediateFlagScope(IComponentEngine* synth) : m_synth(synth) {
        if (!m_synth) return;
        // The earlier value is kept so that a program change nested in another one does not clear
        // the flag too soon.
        m_saved = m_synth->GetRuntime().m_presetChange;
        m_synth->GetRuntime().m_presetChange = true;
    }
    ~ImmediateFlagScope() {
        if (m_synth) m_synth->GetRuntime().m_presetChange = m_saved;
    }
    // A copy would restore the flag a second time, possibly while the first scope is still open.
    ImmediateFlagScope(const ImmediateFlagScope&) = delete;
    ImmediateFlagScope& operator=(const ImmediateFlagScope&) = delete;

private:
    IComponentEngine* m_synth;
    bool m_saved = false;
};

// The update flags of input 6.
constexpr std::int32_t kKeepAudioRunning = 1;
constexpr std::int32_t kKeepSoundProcess = 2;
constexpr std::int32_t kOnlyRelink = 4;

// The bits switch steps off, so 0 does everything. Flags of 5 (1 + 4) keep the audio running and
// skip the recompile, but still reset the voices.
UpdateBracketOptions ProgramChangeBracket(std::int32_t flags, bool notify, bool redraw) {
    UpdateBracketOptions options;
    options.full = notify;
    options.stopAudio = (flags & kKeepAudioRunning) == 0;
    options.resetVoices = (flags & kKeepSoundProcess) == 0;
    options.redraw = redraw;
    options.recompile = (flags & kOnlyRelink) == 0;
    return options;
}

}  // namespace

CInstPresetManager::CInstPresetManager(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPresetStorage(typeId, synth, parent, x, y), m_programNames{"Program 1"} {
    // A module has one manager slot, and the manager constructed or started last takes it.
    if (IModule* module = GetParentModule()) module->PresetManager() = this;
    if (IComponentEngine* engine = GetEngine()) engine->Listeners().AddPresetManager(this);
    RegisterWithModule();
    AddToAfterLoadList();
}

CInstPresetManager::~CInstPresetManager() {
    // The slot is cleared only if it still points here, so another manager that has taken it over
    // stays registered.
    if (IModule* module = GetParentModule(); module && module->PresetManager() == this) module->PresetManager() = nullptr;
    if (IComponentEngine* synth = GetEngine()) synth->Listeners().RemovePresetManager(this);
    UnregisterFromModule();
}

// --- Host parameters

void CInstPresetManager::BuildParameterMap() {
    // Gives each preset a run of consecutive host parameters. With presets of 1, 3 and 2 elements,
    // the last not automated, the first parameters are 0, 1 and 4, the map has 6 entries and the
    // automated count is 4. ParameterEntry lets only indices below that count through, so the
    // order delivered here has to put automated presets first.
    const std::vector<CInstPresetBase*> presets = GetPresetsByParameterOrder();
    // While the map is being rebuilt, -1 makes ParameterEntry refuse every index and
    // GetParameterCount count the linked presets directly.
    m_parameterCount = -1;
    std::int32_t total = 0;
    std::int32_t automated = 0;
    std::vector<std::int32_t> counts;
    counts.reserve(presets.size());
    for (CInstPresetBase* preset : presets) {
        preset->SetFirstParameter(total);
        const std::int32_t n = std::max(preset->GetNumParameters(), 0);
        // The counts are kept so that the map below is filled with the same numbers that set the
        // first parameters, without asking the presets twice.
        counts.push_back(n);
        total += n;
        if (preset->IsAutomated()) automated += n;
    }
    m_parameterMap.clear();
    m_parameterMap.reserve(static_cast<std::size_t>(total));
    for (std::size_t i = 0; i < presets.size(); ++i) m_parameterMap.insert(m_parameterMap.end(), counts[i], presets[i]);
    m_parameterCount = automated;
}

std::int32_t CInstPresetManager::CountAutomatedParameters() {
    std::int32_t count = 0;
    for (CInstPresetBase* preset : GetLinkedPresets())
        if (preset->IsAutomated()) count += preset->GetNumParameters();
    return count;
}

std::int32_t CInstPresetManager::GetParameterCount() {
    // A negative count means that no map is ready; zero is a valid result and is returned as it
    // is.
    return m_parameterCount >= 0 ? m_parameterCount : CountAutomatedParameters();
}

bool CInstPresetManager::CanBeAutomated(std::int32_t parameter) {
    return parameter >= 0 && parameter < GetParameterCount();
}

CInstPresetBase* CInstPresetManager::ParameterEntry(std::int32_t parameter) {
    // The count can be smaller than the map, which also holds presets that are not automated, and
    // it is -1 during a rebuild. Both bounds are therefore checked before indexing.
    if (parameter < 0 || parameter >= m_parameterCount) return nullptr;
    if (static_cast<std::size_t>(parameter) >= m_parameterMap.size()) return nullptr;
    return m_parameterMap[parameter];
}

float CInstPresetManager::GetParameter(std::int32_t parameter) {
    CInstPresetBase* preset = ParameterEntry(parameter);
    // The preset gets the host's index unreduced and takes its own first parameter into account.
    return preset ? preset->GetParameter(parameter) : 0.0f;
}

void CInstPresetManager::SetParameter(std::int32_t parameter, float value) {
    if (CInstPresetBase* preset = ParameterEntry(parameter)) preset->SetParameter(parameter, value);
}

CString CInstPresetManager::GetParameterName(std::int32_t parameter) {
    CInstPresetBase* preset = ParameterEntry(parameter);
    return preset ? preset->GetParameterName(parameter) : CString();
}

CString CInstPresetManager::GetParameterDisplay(std::int32_t parameter) {
    CInstPresetBase* preset = ParameterEntry(parameter);
    return preset ? preset->GetParameterDisplay(parameter) : CString();
}

CString CInstPresetManager::GetParameterLabel(std::int32_t parameter) {
    CInstPresetBase* preset = ParameterEntry(parameter);
    return preset ? preset->GetParameterLabel(parameter) : CString();
}

// --- Programs

CString CInstPresetManager::GetProgramName(std::int32_t program) {
    if (program >= 0 && static_cast<std::size_t>(program) < m_programNames.size() &&
        !m_programNames[program].IsEmpty()) {
        return m_programNames[program];
    }
    // Missing and empty names get a default counted from 1, so program 0 reads "Program 1".
    return FormatString("Program %d", program + 1);
}

void CInstPresetManager::StoreProgramName(std::int32_t program, const CString& name) {
    if (program < 0) return;
    // The slot is capped at the program count, so a large index cannot blow up the list: with 8
    // programs, index 20 goes to slot 8 and the list grows to 9 entries at most.
    const std::size_t k = static_cast<std::size_t>(std::min(program, std::max(m_programCount, 0)));
    if (m_programNames.size() < k + 1) m_programNames.resize(k + 1);
    m_programNames[k] = name;
}

void CInstPresetManager::SetCurrentProgramName(const CString& name, bool notify) {
    if (m_currentProgram < 0) return;
    StoreProgramName(m_currentProgram, name);
    if (notify) SendNameOutputs();
}

// Makes a program current for the manager and its presets. Without notify only the presets are
// told; with it, output 4 fires before the switch and outputs 1, 2 and 5 after it. Nothing happens
// while there are no programs.
void CInstPresetManager::SelectProgram(std::int32_t program, bool notify, bool redraw) {
    if (m_programCount <= 0) return;
    // An index above the last program selects the last one; a negative one stays as it is.
    const std::int32_t k = std::min(program, m_programCount - 1);
    const std::int32_t flags = PullInt(6);
    CSynth* synth = GetSynth();
    // Declared before the bracket and so destroyed after it: the flag is still set while the
    // bracket closes.
    ImmediateFlagScope immediate(GetEngine());
    UpdateBracketScope bracket(synth, ProgramChangeBracket(flags, notify, redraw));
    // Set before the first output fires, because a component that answers the trigger by pulling
    // the program number reads this member.
    m_currentProgram = k;
    if (notify) SendFresh(4, true);
    if (CConnectorOut* programs = OutputAt(0)) programs->L2R_SetCurrentProg(static_cast<TriggerId>(k), 1);
    if (!notify) return;
    SendFresh(1, true);
    SendFresh(2, true);
    if (synth) {
        // The recompile suspension is lifted and output 5 fires under the audio lock, after the
        // presets have switched.
        CSingleLock audio(&AudioMutex, true);
        GetEngine()->SetRecompileSuspended(false);
        SendFresh(5, true);
    } else {
        SendFresh(5, true);
    }
}

void CInstPresetManager::BroadcastProgramState(bool fromLoad) { SendProgramState(fromLoad, true); }

// An edit gesture on a preset refreshes the managers: a program input that holds no program then
// (a press position before the first press, say) must not make the host read program -1.
void CInstPresetManager::RefreshProgramState() { SendProgramState(true, false); }

// Pulls the count and the current program from inputs 0 and 1 and passes them to the presets. A
// count below 1 becomes 1, and one above kMaxPrograms ends the call with nothing changed. A
// program outside the range never reaches the presets; storeOutOfRange only decides whether the
// manager itself remembers it.
void CInstPresetManager::SendProgramState(bool fromLoad, bool storeOutOfRange) {
    if (!GetSynth()) return;
    const std::int32_t n = std::max(PullInt(0), 1);
    if (n > kMaxPrograms) return;
    m_programCount = n;
    CConnectorOut* programs = OutputAt(0);
    // The count goes out before the program, so the presets know their number of programs when one
    // is selected.
    if (programs) programs->L2R_SetNProgs(static_cast<TriggerId>(n), 0);
    const std::int32_t program = PullInt(1);
    const bool inRange = program >= 0 && program < n;
    if (inRange || storeOutOfRange) m_currentProgram = program;
    if (programs && inRange) programs->L2R_SetCurrentProg(static_cast<TriggerId>(program), fromLoad ? 0 : 1);
}

// --- Host chunk

std::int32_t CInstPresetManager::GetOwnChunkVersion() {
    // Outside plug-in run mode, or without a plug-in wrapper, chunks are marked with version 0.
    if (!IsPluginRunMode()) return 0;
    IComponentEngine* synth = GetEngine();
    IVstPlugin* plugin = synth ? synth->HostWrapper().GetPluginWrapper() : nullptr;
    return plugin ? std::max(plugin->GetVersion(), 0) : 0;
}

// Writes the version marker and the preset records, for the current program or for all of them,
// and returns the size in bytes. The data pointer leads into m_chunkBuffer, so it holds until the
// next call or the end of the manager.
std::int32_t CInstPresetManager::GetChunk(void** data, bool oneProgram) {
    CMemFile file(1024);
    {
        // The archive lives in its own block and is closed there, so its buffered bytes are in the
        // file before they are copied out.
        CArchive ar(&file, CArchive::store, 4096);
        WriteChunkVersionMarker(ar, GetOwnChunkVersion());
        std::vector<CString> names;
        if (oneProgram) {
            names.push_back(GetProgramName(m_currentProgram));
        } else {
            for (std::int32_t i = 0; i < m_programCount; ++i) names.push_back(GetProgramName(i));
        }
        WritePresetRecords(ar, names, oneProgram, true);
        ar.Close();
    }
    const BYTE* bytes = file.GetData();
    m_chunkBuffer.assign(bytes, bytes + file.GetLength());
    if (data) *data = m_chunkBuffer.data();
    return static_cast<std::int32_t>(m_chunkBuffer.size());
}

// Reads a chunk under the audio lock, then selects a program and answers on output 6 or 7. A
// refused chunk still selects the saved program again, so the presets and listeners are brought
// back in step with it.
bool CInstPresetManager::SetChunk(const void* data, std::int32_t size, bool oneProgram) {
    CSynth* synth = GetSynth();
    bool accepted = false;
    {
        UpdateDepthScope updating(synth);
        const std::int32_t saved = m_currentProgram;
        std::int32_t next = saved;
        {
            CSingleLock audio(&AudioMutex, synth != nullptr);
            const std::int32_t lowest = std::max(PullInt(7), 0);
            // An upper limit below the lower one is raised to it, and an unlinked input 8 means no
            // upper limit.
            const std::int32_t highest = IsLinked(8) ? std::max(lowest, PullInt(8)) : INT32_MAX;
            const std::int32_t own = GetOwnChunkVersion();
            // Cleared first, so that after a refused chunk output 8 reports 0 and not the version
            // of an earlier one.
            m_chunkVersion = 0;
            std::int32_t version = 0;
            std::vector<CString> names;
            std::int32_t result = -1;
            if (data && size > 0) {
                const auto* begin = static_cast<const std::uint8_t*>(data);
                // The memory file takes a writable buffer, so it works on a copy and the host's
                // const data stays untouched. The copy must outlive the archive that reads from
                // it.
                std::vector<std::uint8_t> bytes(begin, begin + size);
                CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
                CArchive ar(&file, CArchive::load, 4096);
                try {
                    const bool marked = ReadChunkVersionMarker(ar, version);
                    // A chunk without a marker is accepted, and so is the plug-in's own version
                    // even outside the window. With a window of 3 to 5 and an own version of 7,
                    // version 7 passes and 6 is refused.
                    if (!marked || version == own || (version >= lowest && version <= highest)) {
                        result = ReadPresetRecords(ar, names, oneProgram, true);
                    }
                } catch (...) {
                    // A marker cut short refuses the chunk like any other read failure.
                    result = -1;
                }
            }
            accepted = result != -1;
            if (accepted) {
                if (oneProgram) {
                    if (!names.empty()) StoreProgramName(m_currentProgram, names[0]);
                } else {
                    for (std::size_t i = 0; i < names.size(); ++i) StoreProgramName(static_cast<std::int32_t>(i), names[i]);
                }
                // A single program goes into the current slot and leaves the selection alone; a
                // bank brings the number of the program to select.
                next = oneProgram ? saved : result;
                m_chunkVersion = version;
            }
        }
        if (synth) {
            // The audio lock taken for reading has been released here, and SelectProgram takes it
            // again for its last step.
            SelectProgram(next, true, true);
            SendFresh(3);
            const TriggerId id = NextTriggerId();
            // Output 8 fires before output 6 with the same id, and only for an accepted chunk.
            if (CConnectorOut* loaded = OutputAt(8); loaded && accepted) loaded->Send(id);
            if (CConnectorOut* answer = OutputAt(accepted ? 6 : 7)) answer->Send(id);
        }
    }
    if (synth) GetEngine()->Window().InvalidateComponent(nullptr, false, nullptr, false, false);
    return accepted;
}

// --- The component

bool CInstPresetManager::IsLinked(int input) {
    const CConnectorIn* in = InputAt(input);
    return in && !in->GetLinks().empty();
}

std::int32_t CInstPresetManager::PullInt(int input) {
    CConnectorIn* in = InputAt(input);
    return in ? in->R2L_GetInt(NextTriggerId()) : 0;
}

CString CInstPresetManager::PullString(int input) {
    CConnectorIn* in = InputAt(input);
    return in ? in->R2L_GetString(NextTriggerId()) : CString();
}

void CInstPresetManager::SendFresh(int output, bool programChange) {
    const TriggerId id = NextTriggerId();
    // Stored before sending, because L2R_TriggerId checks incoming ids against this member and the
    // signal may come back to an input while Send is still running.
    if (programChange) m_lastTrigger = static_cast<std::int32_t>(id);
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

// Output 2 stands for the current name and output 3 for the list of all names, so a changed name
// concerns both.
void CInstPresetManager::SendNameOutputs() {
    SendFresh(2);
    SendFresh(3);
}

// Takes a new program count from input 0 and keeps the current program inside it. Going from 8
// programs to 4 with program 6 current gives min(3, 6) = 3, which is then selected; a current
// program of -1 becomes 0.
void CInstPresetManager::TakeProgramCount() {
    if (!IsLinked(0)) return;
    const std::int32_t n = PullInt(0);
    // A count outside the range is refused, not stored, so nothing ever loops over it.
    if (n < 1 || n > kMaxPrograms || n == m_programCount) return;
    // Must be set before SelectProgram, which limits its index by this count.
    m_programCount = n;
    const std::int32_t previous = m_currentProgram;
    m_currentProgram = std::min(n - 1, std::max(m_currentProgram, 0));
    if (CConnectorOut* programs = OutputAt(0)) programs->L2R_SetNProgs(static_cast<TriggerId>(n), 0);
    if (m_currentProgram != previous) SelectProgram(m_currentProgram, true, true);
    SendFresh(1);
    SendNameOutputs();
}

// Resets the current program in the linked presets within the same kind of bracket as a program
// change. The program number stays the same, and output 4 fires before the reset and output 5
// after it.
void CInstPresetManager::ResetCurrentProgram() {
    const std::int32_t flags = PullInt(6);
    CSynth* synth = GetSynth();
    UpdateBracketScope bracket(synth, ProgramChangeBracket(flags, true, true));
    SendFresh(4);
    try {
        if (CConnectorOut* programs = OutputAt(0)) programs->L2R_ClearCurrentProg(1);
    } catch (int error) {
        // A preset whose current program lies outside its list refuses the reset; the others
        // before it are reset and the bracket still closes.
        if (error != kPresetReadError) throw;
    }
    if (synth) {
        CSingleLock audio(&AudioMutex, true);
        GetEngine()->SetRecompileSuspended(false);
        SendFresh(5);
    } else {
        SendFresh(5);
    }
    // Input 6 is pulled once more, so the bracket closes with the recompile flag as it stands
    // after the outputs have fired.
    bracket.SetRecompile((PullInt(6) & kOnlyRelink) == 0);
}

void CInstPresetManager::L2R_TriggerId(TriggerId id, WORD index) {
    // Input 4 has its own last id, so a trigger that has already reached another input can still
    // store the program.
    std::int32_t& last = index == 4 ? m_lastStoreTrigger : m_lastTrigger;
    if (!UpdateIfChanged(static_cast<std::int32_t>(id), last)) return;
    CConnectorIn* lockInput = InputAt(3);
    const bool lock = lockInput && lockInput->R2L_GetBoolean(NextTriggerId());
    CConnectorOut* programs = OutputAt(0);
    switch (index) {
    case 0:
        TakeProgramCount();
        return;
    case 1: {
        if (!IsLinked(1)) return;
        const std::int32_t program = PullInt(1);
        // Numbers out of range are ignored here, not clamped as in SelectProgram: with 8 programs,
        // 9 changes nothing. Choosing the current program again does nothing either.
        if (program >= 0 && program < m_programCount && program != m_currentProgram) SelectProgram(program, true, true);
        return;
    }
    case 2: {
        if (!IsLinked(2) || m_currentProgram == -1) return;
        const CString name = PullString(2).Left(kProgramNameLength);
        // Compared before storing, since afterwards the two names would be equal and the outputs
        // would never fire.
        const bool changed = name.Compare(GetCurrentProgramName()) != 0;
        if (m_currentProgram >= 0) StoreProgramName(m_currentProgram, name);
        if (changed) SendNameOutputs();
        return;
    }
    case 3:
        // Only the step from locked to unlocked stores the presets and the name, and it does so
        // before the presets hear of the new lock state. That is why m_lock is updated last.
        if (!lock && m_lock) {
            if (programs) programs->L2R_SaveCurrentProg();
            if (IsLinked(2) && m_currentProgram >= 0) {
                StoreProgramName(m_currentProgram, PullString(2));
                SendNameOutputs();
            }
        }
        if (programs) programs->L2R_SetLock(lock ? 1 : 0);
        m_lock = lock ? 1 : 0;
        return;
    case 4:
        if (programs) programs->L2R_SaveCurrentProg();
        if (IsLinked(2)) {
            const CString name = PullString(2);
            if (name.Compare(GetCurrentProgramName()) != 0 && m_currentProgram >= 0) {
                StoreProgramName(m_currentProgram, name);
                SendNameOutputs();
            }
        }
        return;
    case 5:
        if (!IsLinked(5)) return;
        // The whole list is replaced; programs left without a name fall back to the default from
        // GetProgramName.
        m_programNames.clear();
        SplitString(PullString(5), m_programNames, ",", true, true);
        SendNameOutputs();
        return;
    case 9:
        ResetCurrentProgram();
        return;
    case 10:
        // The second argument is 1 only here; the other calls pass 0. The current program is then
        // selected again, so the presets and outputs follow the new lists.
        if (programs) programs->L2R_SetNProgs(static_cast<TriggerId>(m_programCount), 1);
        SelectProgram(m_currentProgram, true, true);
        return;
    default:
        return;
    }
}

// Reads the fields in the order SaveData writes them: name count, names, lock byte, program count.
// Older versions lack the last two, which then keep their present values. Everything is read into
// locals first, so an exception from the archive leaves the members as they were.
void CInstPresetManager::LoadData(CArchive& ar, std::int16_t version) {
    const std::int32_t count = ReadStoredCount(ar, 1);
    std::vector<CString> names;
    names.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        CString name;
        ar >> name;
        names.push_back(name);
    }
    BYTE lock = m_lock;
    if (version >= 24) ar >> lock;
    std::int32_t programCount = m_programCount;
    if (version >= 64) ar >> programCount;
    m_programNames = std::move(names);
    m_lock = lock ? 1 : 0;
    // A stored count outside the range is not taken, so nothing ever loops over it.
    if (programCount >= 1 && programCount <= kMaxPrograms) m_programCount = programCount;
}

void CInstPresetManager::SaveData(CArchive& ar) {
    // Names beyond the program count are not saved, and a shorter list is saved as it is, because
    // GetProgramName supplies the rest.
    const std::int32_t count =
        std::min(static_cast<std::int32_t>(m_programNames.size()), std::max(m_programCount, 0));
    ar << count;
    for (std::int32_t i = 0; i < count; ++i) ar << m_programNames[i];
    ar << static_cast<BYTE>(m_lock ? 1 : 0) << m_programCount;
}

void CInstPresetManager::Stop() {
    CInstPresetStorage::Stop();
    if (IModule* module = GetParentModule(); module && module->PresetManager() == this) module->PresetManager() = nullptr;
    if (IComponentEngine* synth = GetEngine()) synth->Listeners().RemovePresetManager(this);
}

void CInstPresetManager::Start() {
    if (IModule* module = GetParentModule()) module->PresetManager() = this;
    if (IComponentEngine* synth = GetEngine()) synth->Listeners().AddPresetManager(this);
}

void CInstPresetManager::DetachLinks() {
    CInstPresetStorage::DetachLinks();
    // Leaves the module slot and the listener registry, so a detached manager is no longer found
    // there; ReattachLinks enters it again.
    Stop();
    UnregisterFromModule();
}

void CInstPresetManager::ReattachLinks() {
    CInstPresetStorage::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstPresetManager::OnLoaded() {
    CInstPresetStorage::OnLoaded();
    // Passing true sends the program with 0 as second argument, and even a program out of range is
    // remembered.
    BroadcastProgramState(true);
}

void CInstPresetManager::OnOutputLinksChanged(WORD index) {
    CInstPresetStorage::OnOutputLinksChanged(index);
    CConnectorOut* programs = OutputAt(0);
    if (!programs || programs->GetLinks().empty()) return;
    // Newly linked presets need the count and the lock state, which they have not been sent yet.
    // The current program is not selected here.
    programs->L2R_SetNProgs(static_cast<TriggerId>(m_programCount), 0);
    programs->L2R_SetLock(m_lock);
}

bool CInstPresetManager::TriggersOnLinkChange(WORD index) {
    // These inputs reset the current program and set up the programs afresh, so merely drawing a
    // link must not trigger them.
    if (index == 9 || index == 10) return false;
    return CInstPresetStorage::TriggersOnLinkChange(index);
}

std::int32_t CInstPresetManager::R2L_GetInt(TriggerId, WORD index) {
    if (index == 0 || index == 1) return m_currentProgram;
    if (index == 8) return m_chunkVersion;
    return 0;
}

CString CInstPresetManager::R2L_GetString(TriggerId, WORD index) {
    switch (index) {
    case 0:
        if (m_programCount < 1) return "PRESET no programs";
        // The second number is the highest index: program 2 of 8 reads "PRESET prog=2/7 total=8".
        return FormatString("PRESET prog=%d/%d total=%d", m_currentProgram, m_programCount - 1, m_programCount);
    case 2:
        return GetCurrentProgramName();
    case 3: {
        CString text;
        // Runs over the program count, not the name list, so each program gets a line even if it
        // has no stored name.
        for (std::int32_t i = 0; i < m_programCount; ++i) {
            if (i > 0) text += "\r\n";
            text += GetProgramName(i);
        }
        return text;
    }
    default:
        return CString();
    }
}

// The trigger id carries the host parameter index here. Only automated parameters are passed on,
// and none while the map is being rebuilt and the count is -1.
void CInstPresetManager::R2L_PresetFloatAutomation(TriggerId parameter, float value, WORD) {
    const std::int32_t index = static_cast<std::int32_t>(parameter);
    IComponentEngine* synth = GetEngine();
    if (synth && index >= 0 && index < m_parameterCount) synth->HostWrapper().AutomateHostParameter(index, value);
}

void CInstPresetManager::R2L_PresetFloatAutomationRecording(TriggerId parameter, bool on, WORD) {
    const std::int32_t index = static_cast<std::int32_t>(parameter);
    IComponentEngine* synth = GetEngine();
    if (synth && index >= 0 && index < m_parameterCount) synth->HostWrapper().HostParameterEdit(index, on);
}
