#pragma once
// The engine's part that holds the host's audio: the host audio input and output components'
// streams, made once when the first pin of the top module asks, and the output the host renders.
// The streams change under the audio mutex, and the host's audio thread reads them under it.
#include <cstdint>

#include "platform/mfc/CString.h"

class CConnectorBase;
class CInst;
class CSynth;
class IAudioOutputSection;
class IHostAudioInput;
class IHostAudioOutput;

class SynthHostAudio {
public:
    explicit SynthHostAudio(CSynth& synth) : m_synth(synth) {}
    SynthHostAudio(const SynthHostAudio&) = delete;
    SynthHostAudio& operator=(const SynthHostAudio&) = delete;

    int GetVstOutputChannelCount();
    void SetVstInputChannelCount(int count);
    // The host's output buffer count, used to silence a replacing block while no host audio
    // output component exists.
    void SetVstOutputBufferCount(int count) { m_hostOutputBufferCount = count; }
    int GetVstOutputBufferCount() const { return m_hostOutputBufferCount; }
    // The pin is an audio connector of the top module; the host audio component is made once.
    void ConnectHostAudioInput(CConnectorBase* pin, const CString& name);
    void ConnectHostAudioOutput(CConnectorBase* pin, const CString& name);
    // These four take the audio mutex; the clears forget the stream only when it is the one held.
    void SetVstInputStream(IHostAudioInput* stream);
    void SetVstOutputStream(IHostAudioOutput* stream);
    void ClearVstInputStream(IHostAudioInput* stream);
    void ClearVstOutputStream(IHostAudioOutput* stream);
    IHostAudioInput* GetVstInputStream() const { return m_hostInputStream; }
    IHostAudioOutput* GetVstOutputStream() const { return m_hostOutputStream; }
    // The host audio output; the ASIO and DirectSound outputs join with their components.
    void SetHostAudioOutput(CInst* component, IAudioOutputSection* processing);
    CInst* GetHostAudioOutput() const { return m_hostAudioOutput; }
    IAudioOutputSection* GetHostAudioProcessing() const { return m_hostAudioProcessing; }

private:
    // The host audio component of the type on the top module, once.
    void MakeHostAudioComponent(std::int16_t type, int x);

    CSynth& m_synth;
    IHostAudioInput* m_hostInputStream = nullptr;
    IHostAudioOutput* m_hostOutputStream = nullptr;
    int m_hostOutputBufferCount = 0;
    CInst* m_hostAudioOutput = nullptr;
    IAudioOutputSection* m_hostAudioProcessing = nullptr;
};
