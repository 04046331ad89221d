#pragma once
// A progress counter hung on the engine while a schematic is read or written: every component
// read or written steps it, and a cancelled one makes readers and writers stop.
class ILoadProgress {
public:
    virtual ~ILoadProgress() = default;
    virtual bool IsCancelled() = 0;
    // pumpMessages: let the progress window (and its Cancel button) run meanwhile.
    virtual void Step(bool pumpMessages) = 0;
};
