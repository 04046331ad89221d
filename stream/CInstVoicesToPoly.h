#pragma once
// The start of a poly section (type 610): voice events arrive on its Voices input and its eight
// Poly outputs offer each voice's note frequency, note, velocity, gate, trigger, tag, voice number
// and global number from fixed offsets of the voice data. The section runs from these outputs to
// its poly end points; it is linked into its own sample and init code over one data area per four
// voices, and the end points call that code for every voice area from inside the mono code.
#include <cstdint>
#include <set>

#include "core/CInst.h"
#include "core/SynthListeners.h"
#include "platform/win32/Types.h"
#include "streamcode/CPolySoundProcessList.h"
#include "streamcode/PolySectionContext.h"

class IPolyStreamEndPoint;

class CInstVoicesToPoly : public CInst, public IPolySectionOwner {
public:
    CInstVoicesToPoly(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstVoicesToPoly() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    // The fixed voice-data offset of the output, whatever the pass.
    int R2L_GetOffset(TriggerId passId, WORD index) override;
    // The voice list's status text.
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int tag, IVoices* listener,
                      WORD index) override;
    void L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int tag, WORD index) override;
    void L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int tag, WORD index) override;
    void L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int tag, WORD index) override;

    // IPolySectionOwner: with audio active, once per pass, under the audio mutex.
    void RebuildPolySection(TriggerId passId) override;
    void RecompilePolySection(TriggerId passId) override;
    void ClearVoices() override;
    void DropVoicesOf(IVoices* starter) override;
    void RetireFinishedVoices() override;
    void WritePolyValue(std::int32_t polyOffset, float value) override;

    // An end point going away leaves the section at once, so no later event or stop reaches it.
    void ForgetEndPoint(IPolyStreamEndPoint* endPoint);
    // The sample code for the first end point that asks in a pass; null for the others.
    const BYTE* TakeSampleCodeForPass(TriggerId passId);
    CString GetCodeListing() const;
    // The init code's results on the one lane; the other lanes keep their state. Lane -1: the
    // whole area.
    void RunInitCodeOnLane(std::uint8_t* area, int lane);

    CPolySoundProcessList& GetVoices() { return m_voices; }
    const std::set<IPolyStreamEndPoint*>& GetEndPoints() const { return m_endPoints; }
    std::int32_t GetPolyDataSize() const { return m_polyDataSize; }
    const BYTE* GetSampleCode() const { return m_sampleCode; }
    std::int32_t GetSampleCodeSize() const { return m_sampleCodeSize; }
    const BYTE* GetInitCode() const { return m_initCode; }
    std::int32_t GetInitCodeSize() const { return m_initCodeSize; }
    bool IsInitCodeEmpty() const { return m_initCodeEmpty; }
    bool IsSampleCodeEmpty() const { return m_sampleCodeEmpty; }

private:
    void CollectEndPoints(TriggerId passId);
    void LinkPolySection(TriggerId passId);
    void InitSoundRounds();
    // False when the code did not fit (then reported with the message).
    bool LinkBuffer(TriggerId passId, bool sample, BYTE*& buffer, std::int32_t& size, bool& empty, UINT overflowMessage);
    void RunPolyInitCode(std::uint8_t* area);

    PolySectionContext m_context;
    std::set<IPolyStreamEndPoint*> m_endPoints;
    CPolySoundProcessList m_voices;
    std::int32_t m_polyDataSize = 0;
    BYTE* m_initCode = nullptr;
    std::int32_t m_initCodeSize = 0;
    bool m_initCodeEmpty = true;
    bool m_initCodeBuilt = false;
    BYTE* m_sampleCode = nullptr;
    std::int32_t m_sampleCodeSize = 0;
    bool m_sampleCodeEmpty = true;
    bool m_sampleCodeBuilt = false;
    TriggerId m_buildPass = 0xFFFFFFFF;
    TriggerId m_sampleCodePass = 0xFFFFFFFF;
};
