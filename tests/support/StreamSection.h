#pragma once
// A stream section to run in tests: an engine, a host output sink that links the mono section
// ending in its channels, and components a test adds and links. Build() rebuilds the stream code
// as the engine does; Run() renders frames through CSynth::RenderBlock and answers the four lanes
// each channel's input held after every sample. Most stream tests are tables run through it.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "modules/CInstCustom.h"
#include "stream/CInstStreamBase.h"
#include "stream/CMonoSoundProcess.h"
#include "stream/HostAudioStreams.h"
#include "stream/IAudioOutputProcessing.h"
#include "support/AddedConnectors.h"

namespace qm::test {

using Lanes = std::array<float, 4>;

// A stream primitive made of any text: its connectors are added by the test (type 14 has no
// symbol) unless a type with a symbol is given.
class TextPrimitive : public AddedConnectors<CInstStreamBase> {
public:
    TextPrimitive(CSynth* synth, CInstCustom* parent, const std::string& key, const std::string& text,
                  std::int16_t typeId = 14)
        : AddedConnectors<CInstStreamBase>(typeId, synth, parent, 0, 0) {
        ObtainCode(key, text);
    }
};

// Host output stand-in on the real linker: each input is a Mono channel; per sample it records
// the four lanes at the channel's offset and writes lane 0 to the host buffer (replacing or
// adding, as the block says). Active for every stream path; a relink relinks its code.
class SectionSink : public AddedConnectors<CInst>, public IHostAudioOutput, public IAudioOutputProcessing {
public:
    SectionSink(CSynth* synth, CInstCustom* parent, int channels)
        : AddedConnectors<CInst>(14, synth, parent, 200, 10) {
        for (int c = 0; c < channels; ++c) AddIn(6);
        synth->SetVstOutputStream(this);
    }
    ~SectionSink() override { GetSynth()->ClearVstOutputStream(this); }

    CInst* GetComponent() override { return this; }
    CConnectorBase* AddChannel() override { return &AddIn(6); }
    IAudioOutputProcessing* GetOutputProcessing() override { return this; }
    void SetHostBuffers(float** outputs, bool replace) override {
        m_buffers = outputs;
        m_replace = replace;
    }

    CInst* GetOwner() override { return this; }
    CMonoSoundProcess* GetSoundProcess() override { return IAudioOutputProcessing::GetSoundProcess(); }
    void Rebuild(TriggerId passId) override {
        IAudioOutputProcessing::Rebuild(passId);
        m_offsets.clear();
        for (std::size_t i = 0; i < GetInputCount(); ++i) m_offsets.push_back(In(static_cast<int>(i)).R2L_GetOffset(passId));
    }
    void WriteSample(std::int32_t index, int channels) override {
        CMonoSoundProcess* process = IAudioOutputProcessing::GetSoundProcess();
        if (!process) return;
        const std::uint8_t* data = process->GetDataArea();
        const std::size_t count = m_offsets.size();
        if (recordLanes && lanes.size() < count) lanes.resize(count);
        for (std::size_t c = 0; c < count; ++c) {
            const std::uint8_t* slot = data + m_offsets[c];
            if (recordLanes) {
                Lanes value{};
                std::memcpy(value.data(), slot, sizeof value);
                lanes[c].push_back(value);
            }
            float sample;
            std::memcpy(&sample, slot, sizeof sample);
            if (m_buffers && static_cast<int>(c) < channels && m_buffers[c])
                m_buffers[c][index] = m_replace ? sample : m_buffers[c][index] + sample;
        }
    }
    bool L2R_StreamIsActive(TriggerId, WORD) override { return true; }
    void L2R_StreamReLink(TriggerId passId, WORD) override {
        CSingleLock audio(&AudioMutex, true);
        BuildCode(passId);
        RunInitCode();
    }

    std::int32_t ChannelOffset(int c) const { return m_offsets.at(static_cast<std::size_t>(c)); }
    std::uint8_t* Data() {
        CMonoSoundProcess* process = IAudioOutputProcessing::GetSoundProcess();
        return process ? process->GetDataArea() : nullptr;
    }

    // Per channel, per sample, while recordLanes is set (benchmarks clear it).
    std::vector<std::vector<Lanes>> lanes;
    bool recordLanes = true;

private:
    std::vector<std::int32_t> m_offsets;
    float** m_buffers = nullptr;
    bool m_replace = true;
};

class StreamSection {
public:
    explicit StreamSection(int channels = 1) {
        sink = Add<SectionSink>(channels);
    }

    CInstCustom* Root() { return synth.GetRootModule(); }

    // Made with (engine, root module, args...) and owned by the root module.
    template <typename Component, typename... Args>
    Component* Add(Args&&... args) {
        auto made = std::make_unique<Component>(&synth, Root(), std::forward<Args>(args)...);
        return static_cast<Component*>(Root()->GetContents().AddComponent(std::move(made)));
    }
    TextPrimitive* AddText(const std::string& key, const std::string& text, int inputs = 0, int outputs = 1) {
        TextPrimitive* primitive = Add<TextPrimitive>(key, text);
        for (int i = 0; i < inputs; ++i) primitive->AddIn(39);
        for (int i = 0; i < outputs; ++i) primitive->AddOut(39);
        return primitive;
    }
    void Link(CInst* source, int output, CInst* target, int input) { Root()->LinkPins(source, target, output, input); }
    void LinkToSink(CInst* source, int output, int channel = 0) { Link(source, output, sink, channel); }

    void Build() { synth.RebuildStreamCode(); }

    // Renders frames (replacing) and answers the lanes of the channel's input, one entry per sample.
    std::vector<Lanes> Run(int frames, int channel = 0) {
        sink->lanes.clear();
        RenderInto(frames, true);
        if (sink->lanes.size() <= static_cast<std::size_t>(channel)) return {};
        return sink->lanes[static_cast<std::size_t>(channel)];
    }
    // The host buffers of the last RenderInto, per channel.
    std::vector<std::vector<float>>& RenderInto(int frames, bool replace, float hostContent = 0.0f) {
        const std::size_t channels = sink->GetInputCount();
        host.assign(channels, std::vector<float>(static_cast<std::size_t>(frames), hostContent));
        std::vector<float*> pointers;
        for (auto& channel : host) pointers.push_back(channel.data());
        synth.RenderBlock(nullptr, pointers.data(), 0, frames, replace);
        return host;
    }

    CSynth synth;
    SectionSink* sink = nullptr;
    std::vector<std::vector<float>> host;
};

}  // namespace qm::test
