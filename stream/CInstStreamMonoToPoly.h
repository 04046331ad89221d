#pragma once
// A mono stream into a poly section (type 1167): every voice sees lane 0 of the mono input. Two
// small units: the mono side runs in the mono section as a stream end point of the engine and
// stores lane 0 into a buffer of four floats; the poly side, in the poly section, copies the
// buffer to the poly output of every voice. The mono section runs the poly sections before its
// end points, so the voices read the value of the sample before.
#include <array>
#include <cstdint>
#include <memory>
#include <set>

#include "core/CInst.h"
#include "core/SynthListeners.h"

class CompiledCodeUnit;

class CInstStreamMonoToPoly : public CInst, public IStreamEndPoint {
public:
    CInstStreamMonoToPoly(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamMonoToPoly() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    // The poly side, in the poly section's passes.
    void R2L_AllocateOffsets(TriggerId passId, int* offset, WORD index) override;
    void R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD index) override;
    void R2L_InitSound(TriggerId passId, PolySectionContext* context, WORD index) override;
    void R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) override;
    int R2L_GetOffset(TriggerId passId, WORD index) override;
    void L2R_StreamReLink(TriggerId passId, WORD index) override;
    void L2R_OffsetChange(TriggerId passId, CInst* source, WORD index) override;
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    void L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;
    void R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints, WORD index) override;

    // The mono side, as an end point of the mono section.
    void Compile(TriggerId passId, int stage, char* code, int* writePosition) override;
    void AllocateOffsets(TriggerId passId, int* offset) override;
    void InitData(TriggerId passId, CMonoSoundProcess* process) override;

    const float* GetValueBuffer() const { return m_value.data(); }
    CompiledCodeUnit* GetMonoUnit() const { return m_monoUnit.get(); }
    CompiledCodeUnit* GetPolyUnit() const { return m_polyUnit.get(); }

private:
    void RegisterEndPoint();
    void UnregisterEndPoint();

    // Zeros until the mono side has run once, so no voice reads a value that never was.
    alignas(16) std::array<float, 4> m_value{};
    std::unique_ptr<CompiledCodeUnit> m_monoUnit;
    std::unique_ptr<CompiledCodeUnit> m_polyUnit;
    std::int32_t m_outputOffset = -1;
    TriggerId m_allocationPass = 0xFFFFFFFF;
    TriggerId m_soundPass = 0xFFFFFFFF;
    TriggerId m_dataPass = 0xFFFFFFFF;
    TriggerId m_offsetChangePass = 0xFFFFFFFF;
    TriggerId m_endPointPass = 0xFFFFFFFF;
    TriggerId m_compilePasses[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    TriggerId m_monoAllocationPass = 0xFFFFFFFF;
    TriggerId m_monoDataPass = 0xFFFFFFFF;
    TriggerId m_monoCompilePasses[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
};
