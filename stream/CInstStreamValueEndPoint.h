#pragma once
// The base of the stream primitives that lead a mono stream out to the value side: nothing pulls
// their code into a section, so they register with their engine as stream end points and the
// audio output places, compiles and initialises them after its own inputs. They are sinks: active
// whatever is linked after them.
#include <cstdint>

#include "core/SynthListeners.h"
#include "stream/CInstStreamBase.h"

class CInstStreamValueEndPoint : public CInstStreamBase, public IStreamEndPoint {
public:
    ~CInstStreamValueEndPoint() override;

    void Start() override;
    void Stop() override;
    bool L2R_StreamIsActive(TriggerId passId, WORD index) override;
    // Asks the engine to relink its active audio output.
    void L2R_StreamReLink(TriggerId passId, WORD index) override;

    void Compile(TriggerId passId, int stage, char* code, int* writePosition) override;
    void AllocateOffsets(TriggerId passId, int* offset) override;
    void InitData(TriggerId passId, CMonoSoundProcess* process) override;

protected:
    using CInstStreamBase::CInstStreamBase;

    // The engine takes the audio mutex for the list itself.
    void RegisterEndPoint();
    void UnregisterEndPoint();

private:
    bool m_registered = false;
};
