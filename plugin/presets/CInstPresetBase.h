#pragma once
// The base of the preset components: each keeps one value per program and a current value, and
// pushes the current value into the schematic. A preset storage component (the preset manager,
// the preset file and text components) drives them over its program output, which is linked to
// input 0 of every preset; changes made inside the schematic go back over the same links as host
// automation. The operations after those of CInst are what the manager, the host chunk and the
// preset text table call.
#include <cstdint>

#include "core/CInst.h"

// The code that names a kind before each record of a host chunk.
enum PresetKind : std::int32_t { PresetKindFloat = 0, PresetKindFloatArray = 1, PresetKindString = 2 };

class TextCells;

class CInstPresetBase : public CInst {
public:
    CInstPresetBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    virtual std::int32_t GetPresetKind();
    virtual CString GetKindName();
    virtual std::int32_t GetNumPrograms();
    // How many host parameters the component occupies.
    virtual std::int32_t GetNumParameters();
    virtual CString GetName();
    virtual bool IsIncluded();
    virtual void WriteChunk(CArchive& ar, bool currentOnly, bool withLiveCurrent);
    // The format (1 or 2) is not used by any kind.
    virtual void ReadChunk(CArchive& ar, bool currentOnly, std::int32_t format);
    virtual void WriteText(CString& text, bool currentOnly);
    // Reads from the front of the text and removes what it read; the flag is not used.
    virtual void ReadText(CString& text, bool currentOnly, bool fromTable);
    // The same from the reading position of cells, which it moves on: the table reader walks a
    // whole table this way and removes what it read once. The kinds read their cells here.
    virtual void ReadTextCells(TextCells& cells, bool currentOnly, bool fromTable);
    virtual void ResetToDefault(bool currentOnly);
    virtual bool IsAutomated();
    virtual void SetParameter(std::int32_t parameter, float value);
    virtual float GetParameter(std::int32_t parameter);
    virtual CString GetParameterName(std::int32_t parameter);
    virtual CString GetParameterDisplay(std::int32_t parameter);
    virtual CString GetParameterLabel(std::int32_t parameter);

    // The component protocol: collection and lock.
    void L2R_GetPresetInsts(std::vector<CInst*>& components, WORD index) override;
    void L2R_SetLock(BYTE lock, WORD index) override;

    // Host parameter numbering: -1 while the manager has not assigned a first parameter.
    std::int32_t ParameterIndexOf(std::int32_t element);
    std::int32_t ElementOfParameter(std::int32_t parameter);

    float GetOrder() const { return m_order; }
    std::int32_t GetFirstParameter() const { return m_firstParameter; }
    void SetFirstParameter(std::int32_t parameter) { m_firstParameter = parameter; }
    std::int32_t GetCurrentProgram() const { return m_currentProgram; }
    bool IsLocked() const { return m_lock != 0; }

protected:
    // Pulls with a fresh trigger id.
    float PullFloat(int input);
    std::int32_t PullInt(int input);
    CString PullString(int input);
    // True when the input has no link at all.
    bool PullFlagTrueWhenUnlinked(int input);
    void SendOutput(int output, TriggerId id);
    // Program operations send their outputs only with an engine and outside a quiet update.
    bool MaySend();
    bool IsCurrentProgramValid() { return m_currentProgram >= 0 && m_currentProgram < GetNumPrograms(); }
    // The preset read error when the current program lies outside the program list.
    void CheckCurrentProgram();
    // Back to the manager over input 0.
    void NotifyHost(float value, std::int32_t element);
    void AnnounceEditGesture(bool editing, std::int32_t element);
    void RefreshPresetManagers();

    std::int32_t m_currentProgram = 0;
    // Re-entrance guard for loops through the schematic on one thread, not a lock.
    BYTE m_busy = 0;
    BYTE m_lock = 0;
    float m_order;
    std::int32_t m_firstParameter = -1;
};

// Raises a byte flag for one scope and clears it on every way out.
class PresetFlagScope {
public:
    explicit PresetFlagScope(BYTE& flag) : m_flag(flag) { m_flag = 1; }
    ~PresetFlagScope() { m_flag = 0; }
    PresetFlagScope(const PresetFlagScope&) = delete;
    PresetFlagScope& operator=(const PresetFlagScope&) = delete;

private:
    BYTE& m_flag;
};
