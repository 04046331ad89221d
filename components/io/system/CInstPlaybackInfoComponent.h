#pragma once
// The base of the components that follow the host's playback information: listed for their kinds
// while their module runs (construction and Start to destruction and Stop; a delete stops, an undo
// starts). They are told on the host's audio thread and pull the process-wide values, so they
// answer without an engine too.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/CInst.h"
#include "core/IPlaybackInfoListener.h"

class CInstPlaybackInfoComponent : public CInst, public IPlaybackInfoListener {
public:
    CInstPlaybackInfoComponent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                               std::initializer_list<int> kinds);
    ~CInstPlaybackInfoComponent() override;

    void Stop() override;
    void Start() override;
    void DetachLinks() override;
    void ReattachLinks() override;

protected:
    void SendOn(int output, TriggerId id);

private:
    void Listen();
    void StopListening();

    std::vector<int> m_kinds;
};
