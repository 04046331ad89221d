#pragma once
// The plug-in's programs and host parameters: the host's program, parameter and chunk operations
// arrive here (through the plug-in object) and go to the preset components linked to output 0;
// edits inside the schematic come back as host automation.
#include <cstdint>
#include <vector>

#include "core/SynthListeners.h"
#include "plugin/presets/CInstPresetStorage.h"

class CInstPresetManager : public CInstPresetStorage, public IPresetProgramBroadcaster {
public:
    static constexpr std::int16_t kTypeId = 190;
    // Program counts outside 1 to this are refused.
    static constexpr std::int32_t kMaxPrograms = 9999;
    // A name on input 2 keeps this many characters.
    static constexpr int kProgramNameLength = 24;

    CInstPresetManager(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPresetManager() override;

    // --- Host parameters
    void BuildParameterMap();
    std::int32_t GetParameterCount();
    bool CanBeAutomated(std::int32_t parameter);
    float GetParameter(std::int32_t parameter);
    void SetParameter(std::int32_t parameter, float value);
    CString GetParameterName(std::int32_t parameter);
    CString GetParameterDisplay(std::int32_t parameter);
    CString GetParameterLabel(std::int32_t parameter);

    // --- Programs
    std::int32_t GetCurrentProgram() const { return m_currentProgram; }
    std::int32_t GetProgramCount() const { return m_programCount; }
    void SelectProgram(std::int32_t program, bool notify, bool redraw);
    CString GetProgramName(std::int32_t program);
    CString GetCurrentProgramName() { return GetProgramName(m_currentProgram); }
    void StoreProgramName(std::int32_t program, const CString& name);
    void SetCurrentProgramName(const CString& name, bool notify);
    // Sends the program count and current program from inputs 0 and 1 to the presets.
    void BroadcastProgramState(bool fromLoad) override;
    void RefreshProgramState() override;
    const std::vector<CString>& GetProgramNames() const { return m_programNames; }
    bool IsLocked() const { return m_lock != 0; }

    // --- Host chunk: the buffer stays valid until the next GetChunk or the manager's end.
    std::int32_t GetChunk(void** data, bool oneProgram);
    bool SetChunk(const void* data, std::int32_t size, bool oneProgram);
    std::int32_t GetChunkVersion() const { return m_chunkVersion; }
    // The plug-in's version in the plug-in run modes, else 0.
    std::int32_t GetOwnChunkVersion();

    // --- The component
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void Stop() override;
    void Start() override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void OnLoaded() override;
    void OnOutputLinksChanged(WORD index) override;
    // Linking a wire to a reset input does not fire it.
    bool TriggersOnLinkChange(WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void R2L_PresetFloatAutomation(TriggerId parameter, float value, WORD index) override;
    void R2L_PresetFloatAutomationRecording(TriggerId parameter, bool on, WORD index) override;

private:
    void SendProgramState(bool fromLoad, bool storeOutOfRange);
    CInstPresetBase* ParameterEntry(std::int32_t parameter);
    std::int32_t CountAutomatedParameters();
    bool IsLinked(int input);
    std::int32_t PullInt(int input);
    CString PullString(int input);
    // A fresh id; during a program change it is also the last id taken.
    void SendFresh(int output, bool programChange = false);
    void SendNameOutputs();
    void TakeProgramCount();
    void ResetCurrentProgram();

    std::vector<CString> m_programNames;
    std::vector<CInstPresetBase*> m_parameterMap;  // not owned
    std::int32_t m_parameterCount = -1;
    std::int32_t m_lastTrigger = -1;
    std::int32_t m_lastStoreTrigger = -1;
    std::int32_t m_programCount = 1;
    std::int32_t m_currentProgram = 0;
    BYTE m_lock = 0;
    std::vector<std::uint8_t> m_chunkBuffer;
    std::int32_t m_chunkVersion = 0;
};
