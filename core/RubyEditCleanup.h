#pragma once
// How a Ruby code component leaves its module: the Ruby bridge takes it and deletes it once the
// interpreter thread has let go of it. The bridge installs itself once per process; until one is
// installed, the component is deleted at once, as nothing else can still hold it.
#include <memory>

class CInst;

class IRubyEditCleanup {
public:
    virtual ~IRubyEditCleanup() = default;
    virtual void TakeForDelete(std::unique_ptr<CInst> component) = 0;
};

// Not owned; null removes the cleanup.
void SetRubyEditCleanup(IRubyEditCleanup* cleanup);
IRubyEditCleanup* GetRubyEditCleanup();

// A Ruby code component leaves through the installed cleanup, which decides when it is deleted.
void RubyEditCleanupForDelete(std::unique_ptr<CInst> component);
