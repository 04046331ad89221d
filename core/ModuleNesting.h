#pragma once
// How deep modules may nest. Reading refuses contents nested deeper (the outermost contents read
// being the first level), saving refuses them, and every other walk down the module tree stops
// there, so that no walk's recursion can outgrow a small thread stack: hosts load plug-ins on
// threads with far less than 8 MB.
#include "core/ScopeGuards.h"

constexpr int kMaxModuleNesting = 1000;

// One level of a walk down the module tree on the walk's own per-thread counter; lowered on every
// way out, exceptions included.
class ModuleNestingScope {
public:
    explicit ModuleNestingScope(int& depth) : m_depth(depth), m_level(&depth) {}

    // The walk is now more levels deep than the bound allows.
    bool TooDeep() const noexcept { return m_depth > kMaxModuleNesting; }

private:
    const int& m_depth;
    DepthScope<int> m_level;
};
