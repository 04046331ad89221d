#pragma once
// A value-side producer of sample memory for stream tests: output 0 is a Mem (type 35) or a
// MemArray (type 36). It replaces its value the way the engine's producers do: the new value is
// stored, then sent, and only then is the old memory freed, so consumers that refresh on the
// trigger never run over freed memory. keepOldBuffers keeps replaced buffers alive instead, so a
// test can see whether anything still writes into them.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "asm/MemData.h"
#include "core/CConnectorOut.h"
#include "support/RecordingComponent.h"

namespace qm::test {

class MemProducer : public RecordingComponent {
public:
    // One Mem of an array: its samples (interleaved when stereo) and channel count.
    struct Samples {
        std::vector<float> values;
        std::int32_t channels = 1;
    };

    MemProducer(CSynth* synth, CInstCustom* parent, ConnectorTypeId type = 35) : RecordingComponent(14, synth, parent) {
        AddOutput(type);
    }

    MemData* R2L_GetMem(TriggerId, WORD) override { return m_mem ? m_mem->mem.get() : nullptr; }
    std::vector<MemData*>* R2L_GetMemArray(TriggerId, WORD) override { return m_array ? &m_array->list : nullptr; }

    // A Mem of these samples, or none; sent unless sendOnReplace is clear (then keep the old
    // buffers too, since consumers still use them until Resend).
    void Replace(const std::optional<Samples>& samples) {
        std::unique_ptr<Entry> old = std::move(m_mem);
        if (samples) m_mem = MakeEntry(*samples);
        Publish(old);
    }
    // A MemArray with these Mems (nullopt: a missing Mem at that position).
    void ReplaceArray(const std::vector<std::optional<Samples>>& entries) {
        auto array = std::make_unique<Array>();
        for (const auto& samples : entries) {
            array->entries.push_back(samples ? MakeEntry(*samples) : nullptr);
            array->list.push_back(samples ? array->entries.back()->mem.get() : nullptr);
        }
        std::unique_ptr<Array> old = std::move(m_array);
        m_array = std::move(array);
        if (sendOnReplace) Send();
        if (keepOldBuffers && old) m_keptArrays.push_back(std::move(old));
    }

    void Resend() { Send(); }

    // The samples of the current Mem (null without one).
    float* Data() { return m_mem ? m_mem->buffer.get() : nullptr; }
    // A buffer replaced while keepOldBuffers was set, oldest first.
    float* KeptData(std::size_t i) { return m_kept.at(i)->buffer.get(); }

    bool keepOldBuffers = false;
    bool sendOnReplace = true;

private:
    struct Entry {
        SampleBuffer buffer;
        std::unique_ptr<MemData> mem;
    };
    struct Array {
        std::vector<std::unique_ptr<Entry>> entries;
        MemArray list;
    };

    static std::unique_ptr<Entry> MakeEntry(const Samples& samples) {
        auto entry = std::make_unique<Entry>();
        entry->buffer.reset(AllocateSampleBuffer(samples.values.size()));
        for (std::size_t i = 0; i < samples.values.size(); ++i) entry->buffer[i] = samples.values[i];
        entry->mem = std::make_unique<MemData>(entry->buffer.get(), static_cast<std::int32_t>(samples.values.size() * 4),
                                               samples.channels);
        return entry;
    }
    void Publish(std::unique_ptr<Entry>& old) {
        if (sendOnReplace) Send();
        if (keepOldBuffers && old) m_kept.push_back(std::move(old));
        old.reset();
    }
    void Send() {
        if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
    }

    std::unique_ptr<Entry> m_mem;
    std::unique_ptr<Array> m_array;
    std::vector<std::unique_ptr<Entry>> m_kept;
    std::vector<std::unique_ptr<Array>> m_keptArrays;
};

}  // namespace qm::test
