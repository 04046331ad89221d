#pragma once
// What the timed-event queue needs of the engine that owns it. The queue calls GetAudioMutex on its
// timer thread from its construction on; everything else only while it dispatches or releases.
#include <cstdint>
#include <memory>

class CInst;
class CMutex;
class CSyncObject;
class CTimedEventBase;

class ITimedEventQueueHost {
public:
    virtual float GetSampleRate() = 0;
    // Frames are rendered only while the count is 0; read before every rendering call.
    virtual std::int32_t GetAudioStopCount() = 0;
    // Renders frames start .. start + frames - 1 into the host's buffers.
    virtual void RenderHostOutput(float** outputs, std::int32_t start, std::int32_t frames, bool replace) = 0;
    // The end-of-block step of the stream sections, after the clock moved to the block's end.
    virtual void RetireFinishedVoices() = 0;
    // Held by the timer thread while it dispatches, so it never runs events beside an audio block.
    virtual CMutex& GetAudioMutex() = 0;
    // Taken, in this order, before the audio mutex by a GUI event's push, as by a host's entry; none
    // by default.
    virtual CSyncObject* GetPaintingLock() { return nullptr; }
    virtual CMutex* GetStateMutex() { return nullptr; }
    // A Ruby code component whose events flooded one dispatch: its interpreter goes off, with its
    // error shown.
    virtual void SwitchOffRubyComponent(CInst& component) = 0;
    // Deletes the event, unless it may only be deleted on the Ruby thread and force is false:
    // then it is handed there.
    virtual void ReleaseTimedEvent(std::unique_ptr<CTimedEventBase> event, bool force) = 0;
    // Runs after every GUI dispatch, on the GUI thread.
    virtual void FlushRedrawQueue() = 0;

protected:
    ~ITimedEventQueueHost() = default;
};
