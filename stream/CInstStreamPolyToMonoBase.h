#pragma once
// The base of the components that bring a poly section back into the mono section. Such a
// component is an end point of the poly section (its poly input reaches back into the voices'
// sources) and a primitive of the mono section (its code runs there once per sample): the code
// calls the poly section's code for every voice data area and then collects the poly input of
// every area into the mono output. The names its text uses are bound here: p_dataMems and
// p_nProcesses to the voice table in use, p_codeMem to the address of the poly code pointer,
// "inPoly" to the poly input's offset inside the voice areas and "outMono" to the output.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/CInst.h"
#include "streamcode/CPolySoundProcessList.h"
#include "streamcode/IPolyStreamEndPoint.h"

class CompiledCodeUnit;

class CInstStreamPolyToMonoBase : public CInst, public IPolyStreamEndPoint {
public:
    CInstStreamPolyToMonoBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    // Tells the attached section to forget this end point.
    ~CInstStreamPolyToMonoBase() override;

    void OnLoaded() override;
    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    // The mono output's offset, for any index.
    int R2L_GetOffset(TriggerId passId, WORD index) override;
    // The attached section's code listing.
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_StreamReLink(TriggerId passId, WORD index) override;
    void L2R_OffsetChange(TriggerId passId, CInst* source, WORD index) override;
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;

    void AttachVoices(CInstVoicesToPoly* voices) override;
    void DetachVoices(CInstVoicesToPoly* voices) override;
    bool IsActive() override;
    void AllocateOffsets(TriggerId passId, int* offset) override;
    void InitSound(TriggerId passId, PolySectionContext* context) override;
    void Compile(TriggerId passId, int stage, char* code, int* writePosition) override;
    void Relink(TriggerId passId) override;
    void CodeLinked(TriggerId passId) override;

    CompiledCodeUnit* GetCodeUnit() const { return m_code.get(); }
    CInstVoicesToPoly* GetAttachedVoices() const { return m_attached; }
    const VoiceDataTable* GetVoiceTableInUse() const { return m_table; }
    const BYTE* GetPolyCodePointer() const { return m_polyCode; }
    std::int32_t GetOutputOffset() const { return m_outputOffset; }

protected:
    // The text cached under the key (assembled on first use); the component holds a clone.
    void ObtainUnit(const std::string& key, const std::string& text);
    void BindConstant(const char* name, const void* address);
    void BindVoiceTable();
    // For further names of a subclass; called with the pass of allocation, compile and offset change.
    virtual void BindExtraSymbols(TriggerId passId) { (void)passId; }

private:
    VoiceDataTable m_ownTable;
    VoiceDataTable* m_table = &m_ownTable;
    const BYTE* m_polyCode = nullptr;
    CInstVoicesToPoly* m_attached = nullptr;
    std::unique_ptr<CompiledCodeUnit> m_code;
    std::int32_t m_outputOffset = 0;
    TriggerId m_compilePass = 0xFFFFFFFF;
    TriggerId m_allocationPass = 0xFFFFFFFF;
    TriggerId m_dataPass = 0xFFFFFFFF;
    TriggerId m_offsetChangePass = 0xFFFFFFFF;
};
