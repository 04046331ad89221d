#include "ruby/RubyFrameValueBridge.h"

#include <vector>

#include "core/CConnectorOut.h"
#include "ruby/CTimedEventCreateGlobalValue.h"
#include "ruby/CTimedEventFreeGlobalValue.h"
#include "ruby/CTimedEventValue.h"
#include "ruby/Frame.h"
#include "ruby/RubyInterpreterHost.h"

namespace {

// The root the collector scans and the record behind it. A root the interpreter thread may still
// register or scan (a post that was given up or refused) is never freed.
struct FrameRoot {
    RubyValue value = kRubyNil;
    Frame* record = nullptr;
};

class RubyFrameHolder : public IFrameHolder {
public:
    explicit RubyFrameHolder(FrameRoot* root) : m_root(root) {}
    ~RubyFrameHolder() override {
        if (m_rootDropped) delete m_root;
    }
    RubyFrameHolder(const RubyFrameHolder&) = delete;
    RubyFrameHolder& operator=(const RubyFrameHolder&) = delete;

    FrameRoot& Root() { return *m_root; }
    void RootDropped() { m_rootDropped = true; }

    // What the pin lent, for the events that carry the Frame out.
    float* samples = nullptr;
    std::int32_t count = 0;

private:
    FrameRoot* m_root;
    bool m_rootDropped = false;
};

// A new empty Frame in the root, and its record.
class CreateFrameRoot : public CTimedEventCreateGlobalValue {
public:
    explicit CreateFrameRoot(FrameRoot& root) : m_root(root) {
        kind = 2;
        holder = &root.value;
    }
    void ExecuteOnRubyThread() override {
        CTimedEventCreateGlobalValue::ExecuteOnRubyThread();
        m_root.record = FrameOf(m_root.value);
    }

private:
    FrameRoot& m_root;
};

class Bridge : public IFrameValueBridge {
public:
    std::unique_ptr<IFrameHolder> CreateFrameHolder() override {
        RubyInterpreterHost& host = GetRubyInterpreterHost();
        if (!host.IsRunning()) return nullptr;
        auto* root = new FrameRoot();
        if (!host.PostEvent(std::make_unique<CreateFrameRoot>(*root)) || !root->record) {
            // Left to the interpreter thread, which may still register it: kept for good.
            return nullptr;
        }
        return std::make_unique<RubyFrameHolder>(root);
    }

    void AttachFrame(IFrameHolder& holder, float* samples, std::int32_t count) override {
        auto& frame = static_cast<RubyFrameHolder&>(holder);
        frame.samples = samples;
        frame.count = samples ? count : 0;
        frame.Root().record->Lend(samples, count);
    }

    void ReleaseFrameHolder(IFrameHolder& holder) override {
        auto& frame = static_cast<RubyFrameHolder&>(holder);
        auto release = std::make_unique<CTimedEventFreeGlobalValue>();
        release->holder = &frame.Root().value;
        if (GetRubyInterpreterHost().PostEvent(std::move(release))) frame.RootDropped();
    }

    bool ReadFrame(CTimedEventBase& event, const float*& samples, std::int32_t& count) override {
        if (event.GetKind() != CTimedEventValue::kKind) return false;
        auto* value = dynamic_cast<CTimedEventValue*>(&event);
        return value && value->ReadFrameSamples(samples, count);
    }

    std::unique_ptr<CTimedEventBase> MakeFrameEvent(CInst& component, IFrameHolder& holder, CConnectorOut& output,
                                                    double time) override {
        auto& frame = static_cast<RubyFrameHolder&>(holder);
        auto event = std::make_unique<CTimedEventValue>(&component);
        event->time = time;
        event->output = &output;
        event->outputIndex = output.GetIndex();
        event->value = frame.Root().value;
        event->rubyFrame = std::vector<float>(frame.samples, frame.samples + frame.count);
        return event;
    }
};

}  // namespace

IFrameValueBridge& RubyFrameValueBridge() {
    static Bridge bridge;
    return bridge;
}
