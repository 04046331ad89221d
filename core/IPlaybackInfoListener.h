#pragma once
// A component that wants to hear when a kind of host playback information changed in a block.
#include "core/CInst.h"

class IPlaybackInfoListener {
public:
    virtual ~IPlaybackInfoListener() = default;
    virtual void OnPlaybackInfoChanged(int kind, TriggerId id) {
        (void)kind;
        (void)id;
    }

    CSynth* m_playbackSynth = nullptr;  // not owned; the engine whose counter gives the trigger id
};
