#pragma once
// What a poly section hands through R2L_InitSound: who owns it, the pass, and the value outputs
// that feed it (each appends itself once per pass; the section writes their values into every
// new voice's data area).
#include <vector>

#include "core/CInst.h"

class CConnectorOut;
class IPolySectionOwner;

struct PolySectionContext {
    IPolySectionOwner* owner = nullptr;
    TriggerId passId = 0xFFFFFFFF;
    std::vector<CConnectorOut*> valueOutputs;
};
