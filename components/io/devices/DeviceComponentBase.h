#pragma once
// The life cycle every device component base shares, over the base it derives (the sync-event
// base or the polled ticker base): it counts itself on its engine's count of its kind (+1 at
// construction and at each Start, -1 at each Stop, only with an engine; the destructor leaves the
// count alone) and is on its module's start and stop list from construction until it is deleted in
// the editor, and again once the deletion is undone. Stop comes after the links are detached and
// Start after they are re-attached.
#include <cstdint>

#include "core/CInst.h"
#include "core/IComponentEngine.h"

// Count names the engine's count of the kind. A base that already joins its module's list in
// its own constructor (the ticker base) says so with joinsModuleItself, so it joins once.
template <class Base, int& (IComponentEngine::*Count)(), bool joinsModuleItself = false>
class DeviceComponentBase : public Base {
public:
    DeviceComponentBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : Base(typeId, synth, parent, x, y) {
        AddToCount(1);
        if constexpr (!joinsModuleItself) this->RegisterWithModule();
    }
    ~DeviceComponentBase() override { this->UnregisterFromModule(); }

    void DetachLinks() override {
        CInst::DetachLinks();
        this->Stop();
        this->UnregisterFromModule();
    }
    void ReattachLinks() override {
        CInst::ReattachLinks();
        this->Start();
        this->RegisterWithModule();
    }
    // A subclass that shuts its device down calls this first.
    void Stop() override { AddToCount(-1); }
    void Start() override { AddToCount(1); }

private:
    void AddToCount(int delta) {
        if (IComponentEngine* engine = this->GetEngine()) (engine->*Count)() += delta;
    }
};
