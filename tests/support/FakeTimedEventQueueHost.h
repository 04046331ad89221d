#pragma once
// The engine side of the timed-event queue as a record: renders, events, switch-offs, releases and
// redraw flushes land in plain fields, written under the host's own record lock, so a test may read
// them from another thread through the locked helpers.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/CInst.h"
#include "core/CTimedEventBase.h"
#include "core/ITimedEventQueueHost.h"
#include "platform/win32/Sync.h"

class FakeTimedEventQueueHost : public ITimedEventQueueHost {
public:
    struct Release {
        std::int64_t sequence;
        bool force;
    };

    // "R<start>+<frames>", built by appending: "literal" + std::string trips a false -Wrestrict in g++ 12.
    static std::string RenderEntry(std::int32_t start, std::int32_t frames) {
        std::string entry = "R";
        entry += std::to_string(start);
        entry += '+';
        entry += std::to_string(frames);
        return entry;
    }

    float GetSampleRate() override { return sampleRate; }
    std::int32_t GetAudioStopCount() override { return audioStopCount; }
    void RenderHostOutput(float**, std::int32_t start, std::int32_t frames, bool) override {
        std::lock_guard<std::mutex> lock(recordMutex);
        log.push_back(RenderEntry(start, frames));
    }
    void RetireFinishedVoices() override { ++blockEnds; }
    CMutex& GetAudioMutex() override { return audioMutex; }
    void SwitchOffRubyComponent(CInst& component) override {
        std::lock_guard<std::mutex> lock(recordMutex);
        switchedOff.push_back(&component);
    }
    void ReleaseTimedEvent(std::unique_ptr<CTimedEventBase> event, bool force) override {
        std::lock_guard<std::mutex> lock(recordMutex);
        releases.push_back({event->sequence, force});
    }
    void FlushRedrawQueue() override { ++redrawFlushes; }

    // Called by the events as they run.
    void RecordEvent(const std::string& label) {
        std::lock_guard<std::mutex> lock(recordMutex);
        log.push_back("E" + label);
        ranOn.push_back(std::this_thread::get_id());
    }

    // Only the event entries of the log.
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> lock(recordMutex);
        std::vector<std::string> events;
        for (const std::string& entry : log) {
            if (entry[0] == 'E') events.push_back(entry.substr(1));
        }
        return events;
    }
    std::size_t LockedEventCount() {
        std::lock_guard<std::mutex> lock(recordMutex);
        return ranOn.size();
    }
    std::vector<std::thread::id> LockedRanOn() {
        std::lock_guard<std::mutex> lock(recordMutex);
        return ranOn;
    }
    std::size_t LockedReleaseCount() {
        std::lock_guard<std::mutex> lock(recordMutex);
        return releases.size();
    }

    float sampleRate = 44100.0f;
    std::int32_t audioStopCount = 0;
    CMutex audioMutex;
    std::mutex recordMutex;
    std::vector<std::string> log;
    std::vector<std::thread::id> ranOn;
    std::vector<CInst*> switchedOff;
    std::vector<Release> releases;
    int blockEnds = 0;
    int redrawFlushes = 0;
};

// An event that records itself with the host, then delivers as every event does.
class RecordingTimedEvent : public CTimedEventBase {
public:
    RecordingTimedEvent(FakeTimedEventQueueHost& host, std::string label, double time, CInst* target = nullptr)
        : CTimedEventBase(target, time), m_host(host), m_label(std::move(label)) {}

    void Execute() override {
        m_host.RecordEvent(m_label);
        CTimedEventBase::Execute();
    }

protected:
    FakeTimedEventQueueHost& m_host;

private:
    std::string m_label;
};
