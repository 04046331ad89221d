#pragma once
// The two spans for which a component is registered as an engine-wide listener (core/SynthListeners.h):
// - lifetime: from construction to destruction, out while deleted in the editor (kept for undo),
//   back when the deletion is undone, so an undone component is told last;
// - running: while its module runs: construction and Start register, destruction and Stop
//   unregister; a delete stops it and an undo starts it again. Start and Stop reach it through its
//   module's start and stop list, which only the editing run mode keeps.
// A base's constructor runs before the component is whole: a running sample-rate component calls
// its own OnSampleRateChanged at the end of its constructor; Start's Register tells it by itself.
#include <cstdint>

#include "core/CInst.h"
#include "core/IComponentEngine.h"

template <typename Listener>
class LifetimeListenerComponent : public CInst, public Listener {
public:
    LifetimeListenerComponent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInst(typeId, synth, parent, x, y), Listener(AsEngine(synth)) {
        Listener::Register();
    }
    ~LifetimeListenerComponent() override { Listener::Unregister(); }

    void DetachLinks() override {
        Listener::Unregister();
        CInst::DetachLinks();
    }
    void ReattachLinks() override {
        CInst::ReattachLinks();
        Listener::Register();
    }
};

template <typename Listener>
class RunningListenerComponent : public CInst, public Listener {
public:
    RunningListenerComponent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInst(typeId, synth, parent, x, y), Listener(AsEngine(synth)) {
        Listener::Register();
        RegisterWithModule();
    }
    ~RunningListenerComponent() override {
        Listener::Unregister();
        UnregisterFromModule();
    }

    void Stop() override {
        Listener::Unregister();
        CInst::Stop();
    }
    void Start() override {
        CInst::Start();
        Listener::Register();
    }
    void DetachLinks() override {
        Stop();
        UnregisterFromModule();
        CInst::DetachLinks();
    }
    void ReattachLinks() override {
        CInst::ReattachLinks();
        Start();
        RegisterWithModule();
    }
};
