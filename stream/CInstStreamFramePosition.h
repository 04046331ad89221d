#pragma once
// The base of the frame-position primitives: every sample the text reads the float that the
// component's pointer aims at, the frame-position word of its own engine's main sound process
// (which the runner counts up per sample while the transport plays), or zero when there is none.
// Each instance keeps its own pointer, bound in its own clone, so several engines in one process
// each read their own position.
#include <cstdint>

#include "core/SynthListeners.h"
#include "stream/CInstStreamBase.h"

class CInstStreamFramePosition : public CInstStreamBase, public IMainSoundProcessListener {
public:
    ~CInstStreamFramePosition() override;

    void Start() override;
    void Stop() override;
    void OnMainSoundProcessChanged() override;

    // Where the code reads: the main sound process's frame-position word, or a zero.
    const float* GetAimedAddress() const { return m_framePosition; }

protected:
    CInstStreamFramePosition(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                             const char* key, const char* text);

private:
    void Listen(bool on);
    void Aim();

    // Read by the code through a bound constant: it stays where it is.
    const float* m_framePosition;
    bool m_listening = false;
};
