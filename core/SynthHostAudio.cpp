/*
 * Joins pins of the top module to the host's audio through one input and one output component. The
 * first pin to ask has the component made, whose construction hands its stream back through
 * SetVstInputStream or SetVstOutputStream. Each request then adds one named channel to that stream
 * and links it to the pin.
 */
#include "core/SynthHostAudio.h"

#include "core/CConnectorBase.h"
#include "core/CModuleContents.h"
#include "core/CSynth.h"
#include "core/ComponentCatalogue.h"
#include "core/HostAudioStreams.h"
#include "core/IModule.h"
#include "core/ProcessGlobals.h"

namespace {

constexpr std::int16_t kHostAudioInputType = 207;
constexpr int kHostAudioInputX = 1;
constexpr std::int16_t kHostAudioOutputType = 332;
constexpr int kHostAudioOutputX = 200;
constexpr int kHostAudioY = 10;

}  // namespace

// The output component receives the sound on its input pins, so its input count is the host's
// output channel count; 0 without a stream or component.
int SynthHostAudio::GetVstOutputChannelCount() {
    CInst* component = m_hostOutputStream ? m_hostOutputStream->GetComponent() : nullptr;
    return component ? static_cast<int>(component->GetInputCount()) : 0;
}

void SynthHostAudio::SetVstInputChannelCount(int count) {
    if (m_hostInputStream) m_hostInputStream->SetInputChannelCount(count);
}

// Success shows only in the stream pointer, which the callers test again; when no component comes
// back, the root module stays as it was.
void SynthHostAudio::MakeHostAudioComponent(std::int16_t type, int x) {
    CInstCustom* root = m_synth.GetRootModule();
    // The component registers its stream with this part when it is constructed.
    std::unique_ptr<CInst> made = GetComponentCatalogue().create(type, &m_synth, root, x, kHostAudioY);
    if (made) AsModule(*root).GetContents().AddComponent(std::move(made));
}

void SynthHostAudio::ConnectHostAudioInput(CConnectorBase* pin, const CString& name) {
    if (!m_hostInputStream) MakeHostAudioComponent(kHostAudioInputType, kHostAudioInputX);
    if (!m_hostInputStream) return;
    CInstCustom* root = m_synth.GetRootModule();
    CConnectorBase* channel = m_hostInputStream->AddChannel();
    if (!channel) return;
    channel->SetName(name);
    // The host component is the source here, so it comes first; the output side swaps the two.
    // With a null pin the channel is still added and named, but stays unlinked.
    if (pin) AsModule(*root).LinkPins(m_hostInputStream->GetComponent(), pin->GetOwner(), channel->GetIndex(), pin->GetIndex());
}

void SynthHostAudio::ConnectHostAudioOutput(CConnectorBase* pin, const CString& name) {
    if (!m_hostOutputStream) MakeHostAudioComponent(kHostAudioOutputType, kHostAudioOutputX);
    if (!m_hostOutputStream) return;
    CInstCustom* root = m_synth.GetRootModule();
    CConnectorBase* channel = m_hostOutputStream->AddChannel();
    if (!channel) return;
    channel->SetName(name);
    if (pin) AsModule(*root).LinkPins(pin->GetOwner(), m_hostOutputStream->GetComponent(), pin->GetIndex(), channel->GetIndex());
}

void SynthHostAudio::SetVstInputStream(IHostAudioInput* stream) {
    CSingleLock audio(&AudioMutex, true);
    m_hostInputStream = stream;
}

void SynthHostAudio::SetVstOutputStream(IHostAudioOutput* stream) {
    CSingleLock audio(&AudioMutex, true);
    m_hostOutputStream = stream;
    if (stream) SetHostAudioOutput(stream->GetComponent(), stream->GetOutputProcessing());
    else SetHostAudioOutput(nullptr, nullptr);
}

void SynthHostAudio::ClearVstInputStream(IHostAudioInput* stream) {
    CSingleLock audio(&AudioMutex, true);
    if (stream && m_hostInputStream == stream) m_hostInputStream = nullptr;
}

void SynthHostAudio::ClearVstOutputStream(IHostAudioOutput* stream) {
    CSingleLock audio(&AudioMutex, true);
    // If stream B has already replaced A, a late clear from A must leave B and its output in
    // place.
    if (!stream || m_hostOutputStream != stream) return;
    m_hostOutputStream = nullptr;
    SetHostAudioOutput(nullptr, nullptr);
}

// Takes no lock itself; the stream setters and clears above call it with the audio mutex held, so
// the pair changes together with the stream.
void SynthHostAudio::SetHostAudioOutput(CInst* component, IAudioOutputSection* processing) {
    m_hostAudioOutput = component;
    m_hostAudioProcessing = processing;
}
