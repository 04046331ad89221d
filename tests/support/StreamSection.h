#pragma once
// A stream section to run in tests: an engine, the host output component that links the mono
// section ending in its channels, and components a test adds and links. Build() rebuilds the stream code
// as the engine does; Run() renders frames through CSynth::RenderBlock and answers the four lanes
// each channel's input held after every sample. Most stream tests are tables run through it.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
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
#include "streamcode/CMonoSoundProcess.h"
#include "core/HostAudioStreams.h"
#include "stream/CInstStreamVstOutput.h"
#include "streamcode/IAudioOutputProcessing.h"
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

// The host output component (type 332) with a record of what it wrote: per sample the four lanes
// at each channel's offset, while recordLanes is set.
class SectionSink : public CInstStreamVstOutput {
public:
    SectionSink(CSynth* synth, CInstCustom* parent, int channels) : CInstStreamVstOutput(332, synth, parent, 200, 10) {
        for (int c = 0; c < channels; ++c) AddChannel();
    }

    CConnectorIn& In(int i) { return *static_cast<CConnectorIn*>(GetInputConnector(i)); }

    void Rebuild(TriggerId passId) override {
        CInstStreamVstOutput::Rebuild(passId);
        m_offsets.clear();
        for (std::size_t i = 0; i < GetInputCount(); ++i) m_offsets.push_back(In(static_cast<int>(i)).R2L_GetOffset(passId));
    }
    void WriteSample(std::int32_t index, int channels) override {
        if (recordLanes) {
            const std::uint8_t* data = Data();
            if (lanes.size() < m_offsets.size()) lanes.resize(m_offsets.size());
            for (std::size_t c = 0; data && c < m_offsets.size(); ++c) {
                Lanes value{};
                std::memcpy(value.data(), data + m_offsets[c], sizeof value);
                lanes[c].push_back(value);
            }
        }
        CInstStreamVstOutput::WriteSample(index, channels);
    }

    std::int32_t ChannelOffset(int c) const { return m_offsets.at(static_cast<std::size_t>(c)); }
    std::uint8_t* Data() {
        CMonoSoundProcess* process = GetSoundProcess();
        return process ? process->GetDataArea() : nullptr;
    }

    // Per channel, per sample, while recordLanes is set (benchmarks clear it).
    std::vector<std::vector<Lanes>> lanes;
    bool recordLanes = true;

private:
    std::vector<std::int32_t> m_offsets;
};

class StreamSection {
public:
    template <typename Value>
    static std::string BitPattern(Value value) {
        using Bits = std::conditional_t<sizeof(Value) == 4, std::uint32_t, std::uint64_t>;
        Bits bits;
        std::memcpy(&bits, &value, sizeof bits);
        char text[24];
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(bits));
        return text;
    }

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
    // A source of constant lanes, written as bit patterns so that NaN and -0.0 stay exact.
    TextPrimitive* AddConstant(const Lanes& lanes) {
        std::string text = "float v={";
        for (int i = 0; i < 4; ++i) {
            if (i) text += ",";
            text += BitPattern(lanes[static_cast<std::size_t>(i)]);
        }
        text += "};movaps xmm0,v;movaps out0,xmm0;";
        return AddText("StreamSection:" + text, text);
    }
    TextPrimitive* AddConstant(const std::array<double, 4>& lanes) {
        std::string text = "streamdoubleout out0;double v={";
        for (int i = 0; i < 4; ++i) {
            if (i) text += ",";
            text += BitPattern(lanes[static_cast<std::size_t>(i)]);
        }
        text += "};movapd xmm0,v[0];movapd xmm1,v[2];movapd out0[0],xmm0;movapd out0[2],xmm1;";
        TextPrimitive* primitive = Add<TextPrimitive>("StreamSection:" + text, text);
        primitive->AddOut(45);
        return primitive;
    }
    // The bytes at an output of a component of the section after the last run.
    template <typename Value>
    std::array<Value, 4> OutputLanes(CInstStreamBase* component, std::size_t output = 0) {
        std::array<Value, 4> lanes{};
        std::memcpy(lanes.data(), sink->Data() + component->GetOutputOffsets().at(output), sizeof lanes);
        return lanes;
    }
    // The output's lanes after each of the frames, rendered one at a time (any stream width; the
    // component need not feed the sink directly).
    template <typename Value>
    std::vector<std::array<Value, 4>> OutputSeries(CInstStreamBase* component, int frames, std::size_t output = 0) {
        std::vector<std::array<Value, 4>> series;
        for (int i = 0; i < frames; ++i) {
            RenderInto(1, true);
            series.push_back(OutputLanes<Value>(component, output));
        }
        return series;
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
    // The host output buffers of the last RenderInto, per channel; the host's input buffers are
    // hostInputs (none while it is empty).
    std::vector<std::vector<float>>& RenderInto(int frames, bool replace, float hostContent = 0.0f) {
        const std::size_t channels = sink->GetInputCount();
        host.assign(channels, std::vector<float>(static_cast<std::size_t>(frames), hostContent));
        std::vector<float*> pointers, inputs;
        for (auto& channel : host) pointers.push_back(channel.data());
        for (auto& channel : hostInputs) inputs.push_back(channel.data());
        synth.RenderBlock(inputs.empty() ? nullptr : inputs.data(), pointers.data(), 0, frames, replace);
        return host;
    }

    CSynth synth;
    SectionSink* sink = nullptr;
    std::vector<std::vector<float>> host;
    std::vector<std::vector<float>> hostInputs;
};

}  // namespace qm::test
