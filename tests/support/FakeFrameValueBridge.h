#pragma once
// Stands in for the Ruby bridge's Frame support: holders are plain records of the samples they
// were pointed at, incoming frames are FrameValueEvents, and outgoing ones are recorded events.
// Installs itself for its lifetime.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CTimedEventBase.h"
#include "core/FrameValueBridge.h"

class FakeFrameHolder : public IFrameHolder {
public:
    explicit FakeFrameHolder(int& live) : m_live(live) { ++m_live; }
    ~FakeFrameHolder() override { --m_live; }
    float* samples = nullptr;
    std::int32_t count = 0;
    bool released = false;

private:
    int& m_live;
};

// A value event whose Ruby value is a Frame over these samples.
class FrameValueEvent : public CTimedEventBase {
public:
    std::int32_t GetKind() override { return 21; }
    std::vector<float> samples;
};

// The event the component posts to send its Frame out.
class PostedFrameEvent : public CTimedEventBase {
public:
    std::int32_t GetKind() override { return 21; }
    IFrameHolder* holder = nullptr;
};

class FakeFrameValueBridge : public IFrameValueBridge {
public:
    FakeFrameValueBridge() { SetFrameValueBridge(this); }
    ~FakeFrameValueBridge() override { SetFrameValueBridge(nullptr); }
    FakeFrameValueBridge(const FakeFrameValueBridge&) = delete;
    FakeFrameValueBridge& operator=(const FakeFrameValueBridge&) = delete;

    std::unique_ptr<IFrameHolder> CreateFrameHolder() override {
        ++created;
        return rubyRunning ? std::make_unique<FakeFrameHolder>(liveHolders) : nullptr;
    }
    void AttachFrame(IFrameHolder& holder, float* samples, std::int32_t count) override {
        auto& fake = static_cast<FakeFrameHolder&>(holder);
        fake.samples = samples;
        fake.count = count;
    }
    void ReleaseFrameHolder(IFrameHolder& holder) override {
        static_cast<FakeFrameHolder&>(holder).released = true;
        ++released;
    }
    bool ReadFrame(CTimedEventBase& event, const float*& samples, std::int32_t& count) override {
        auto* frame = dynamic_cast<FrameValueEvent*>(&event);
        if (!frame) return false;
        samples = frame->samples.data();
        count = static_cast<std::int32_t>(frame->samples.size());
        return true;
    }
    std::unique_ptr<CTimedEventBase> MakeFrameEvent(CInst& component, IFrameHolder& holder, CConnectorOut& output,
                                                    double time) override {
        auto event = std::make_unique<PostedFrameEvent>();
        event->target = &component;
        event->output = &output;
        event->time = time;
        event->holder = &holder;
        return event;
    }

    bool rubyRunning = true;
    int created = 0;
    int released = 0;
    int liveHolders = 0;
};
