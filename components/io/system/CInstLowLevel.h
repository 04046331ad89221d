#pragma once
// A component without connectors or behaviour of its own; stored schematics hold it.
#include "core/CInst.h"

class CInstLowLevel final : public CInst {
public:
    using CInst::CInst;
};
