#pragma once
// What the external-DLL component asks of the Ruby bridge for its Value pins: Frames (Ruby data
// objects over float samples) kept alive as garbage-collection roots, whose samples the component
// points at memory it shares with the called library, and the value events that carry them. The
// Ruby interpreter host installs its bridge once libruby is up (ruby/RubyFrameValueBridge.h);
// until one is installed no Frame arrives and none is made, so Value pins stay empty.
#include <cstdint>
#include <memory>

class CConnectorOut;
class CInst;
class CTimedEventBase;

// A Ruby Frame registered as a garbage-collection root.
class IFrameHolder {
public:
    virtual ~IFrameHolder() = default;
};

class IFrameValueBridge {
public:
    virtual ~IFrameValueBridge() = default;
    // Made on the interpreter thread, which the call waits for; null when Ruby does not run.
    virtual std::unique_ptr<IFrameHolder> CreateFrameHolder() = 0;
    // Any thread. The Frame's samples become these (null and 0 detach it, before the caller frees
    // them); the memory stays the caller's.
    virtual void AttachFrame(IFrameHolder& holder, float* samples, std::int32_t count) = 0;
    // Drops the root on the interpreter thread; the caller deletes the holder afterwards.
    virtual void ReleaseFrameHolder(IFrameHolder& holder) = 0;
    // The samples of a value event whose Ruby value is a Frame; false for every other event.
    virtual bool ReadFrame(CTimedEventBase& event, const float*& samples, std::int32_t& count) = 0;
    // A value event that carries the holder's Frame out of the output at the event time.
    virtual std::unique_ptr<CTimedEventBase> MakeFrameEvent(CInst& component, IFrameHolder& holder,
                                                            CConnectorOut& output, double time) = 0;
};

// Not owned; null removes the bridge.
void SetFrameValueBridge(IFrameValueBridge* bridge);
IFrameValueBridge* GetFrameValueBridge();
