#pragma once
// Test stand-in for the window area a view component answers: only the component it belongs to.
#include "core/CInst.h"

class CViewWndArea {
public:
    CInst* component = nullptr;
};
