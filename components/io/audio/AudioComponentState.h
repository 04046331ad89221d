#pragma once
// What the audio device components of one engine share: the audio entries (the DirectSound output
// devices, then the ASIO drivers), the channel names of the devices in use, the DirectSound input
// devices, and the rate the sample-rate components last read. Kept per engine, so that two plug-in
// instances in one process never see each other's selections; the components of an engine hold the
// lists together and they go with the last of them. Without an engine the lists stay empty and the
// rate is 44100.
//
// GUI thread (the audio state notification arrives there with the audio mutex held): a refresh only
// reads the device lists and the engine's device components, and never waits for a lock.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mfc/CString.h"

class IComponentEngine;

class AudioComponentState {
public:
    static constexpr float kInitialSampleRate = 44100.0f;

    // The engine's lists, made on first use.
    static std::shared_ptr<AudioComponentState> Of(IComponentEngine* engine);

    AudioComponentState(const AudioComponentState&) = delete;
    AudioComponentState& operator=(const AudioComponentState&) = delete;

    // The entries are made again only when the engine gained or lost its DirectSound output or
    // its ASIO components; otherwise they stay as they are.
    void RefreshEntries();
    // The DirectSound devices' "<name> - Left" and "<name> - Right" when one is selected, else the
    // selected ASIO driver's channels.
    void RefreshChannels();
    // Made again only when the engine gained or lost its DirectSound input component.
    void RefreshDirectSoundInputs();

    std::vector<CString>& Entries() { return m_entries; }
    // Entries below it are DirectSound outputs; entry n at or above it is ASIO driver n - count.
    int GetDirectSoundEntryCount() const { return m_directSoundEntries; }
    std::vector<CString>& InputChannels() { return m_inputChannels; }
    std::vector<CString>& OutputChannels() { return m_outputChannels; }
    std::vector<CString>& DirectSoundInputs() { return m_directSoundInputs; }

    float GetSampleRate() const { return m_sampleRate; }
    void SetSampleRate(float rate) { m_sampleRate = rate; }

private:
    explicit AudioComponentState(IComponentEngine* engine) : m_engine(engine) {}

    IComponentEngine* m_engine;
    std::vector<CString> m_entries;
    int m_directSoundEntries = 0;
    bool m_entriesHadDirectSoundOutput = false;
    bool m_entriesHadAsio = false;
    std::vector<CString> m_inputChannels;
    std::vector<CString> m_outputChannels;
    std::vector<CString> m_directSoundInputs;
    bool m_inputsHadDirectSoundInput = false;
    float m_sampleRate = kInitialSampleRate;
};
