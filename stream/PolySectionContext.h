#pragma once
// What a poly section hands through R2L_InitSound: who owns it, the pass, and the value outputs
// that feed it (each appends itself once per pass; the section writes their values into every
// new voice's data area), and the private variables of the section's code units (each listed
// once), which the section initialises per voice.
#include <vector>

#include "core/CInst.h"

class CConnectorOut;
class CVar;
class IPolySectionOwner;

struct PolySectionContext {
    IPolySectionOwner* owner = nullptr;
    TriggerId passId = 0xFFFFFFFF;
    std::vector<CConnectorOut*> valueOutputs;
    std::vector<CVar*> variables;
};
