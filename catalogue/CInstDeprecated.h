#pragma once
// Stands in for a component type that no longer exists, so that schematics holding one still load.
// Reading the retired types' own records comes with their replacement modules.
#include "core/CInst.h"

class CInstDeprecated : public CInst {
public:
    using CInst::CInst;
};
