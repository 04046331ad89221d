#pragma once
// What the engine asks of the active audio output: its stream code rebuilt. The output owns the
// main sound process and the compiled code of the stream section.
#include "core/CInst.h"

class IAudioOutputProcessing {
public:
    virtual ~IAudioOutputProcessing() = default;
    virtual void Rebuild(TriggerId passId) = 0;
};
