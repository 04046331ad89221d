/*
 * Keeps one shared set of audio device lists per engine and rebuilds those lists from the engine's
 * device components. Components obtain the set through Of, which finds it in a process-wide map or
 * makes it; the map holds weak references, so the set dies with its last component and its deleter
 * removes the map entry. The refresh methods fill the lists in place, and the entry list and the
 * DirectSound input list are rebuilt only when the presence of the matching components has changed
 * since the last refresh.
 */
#include "components/io/audio/AudioComponentState.h"

#include <map>
#include <mutex>

#include "core/IComponentEngine.h"
#include "stream/AsioDriverLayer.h"
#include "stream/CInstStreamAsioIn.h"
#include "stream/CInstStreamAsioOut.h"
#include "stream/CInstStreamDirectSoundIn.h"
#include "stream/CInstStreamDirectSoundOut.h"
#include "stream/DirectSoundStream.h"
#include "stream/StandaloneAudio.h"

namespace {

// Engines may live on different threads (plug-in instances of one host); only the map is shared.
struct StateRegistry {
    // Guards look-up, insertion and removal in the map. It does not cover the lists inside a
    // state.
    std::mutex mutex;
    // Weak, because a strong reference here would keep each state alive after its last component
    // had gone.
    std::map<IComponentEngine*, std::weak_ptr<AudioComponentState>> states;
};

// The registry is built on the first call, and the language makes that initialisation safe when
// several threads arrive at once.
StateRegistry& Registry() {
    static StateRegistry registry;
    return registry;
}

// Appends "<name> - Left" and "<name> - Right" of the listed device with that id; false without one.
bool AppendStereoChannels(const std::vector<CString>& names, const std::vector<std::int32_t>& ids, std::int32_t id,
                          std::vector<CString>& channels) {
    // Stops at the end of the shorter list, so an id without a name counts as not found.
    for (std::size_t k = 0; k < ids.size() && k < names.size(); ++k) {
        if (ids[k] != id) continue;
        CString channel;
        channel.Format("%s - Left", names[k].GetString());
        channels.push_back(channel);
        channel.Format("%s - Right", names[k].GetString());
        channels.push_back(channel);
        return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<AudioComponentState> AudioComponentState::Of(IComponentEngine* engine) {
    StateRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // For an engine not yet in the map, the index operator inserts an empty weak reference; its
    // lock() gives null and the code goes on to make the state.
    if (std::shared_ptr<AudioComponentState> state = registry.states[engine].lock()) return state;
    // An engine made later at the same address must start from empty lists.
    std::shared_ptr<AudioComponentState> state(new AudioComponentState(engine), [](AudioComponentState* gone) {
        // The key is copied out first, since the state can no longer be read once it is deleted.
        IComponentEngine* key = gone->m_engine;
        delete gone;
        StateRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto entry = registry.states.find(key);
        // Between the last release and this lock, another call of Of may have put a new state
        // under the same key. Its reference is not expired, so the entry is left alone.
        if (entry != registry.states.end() && entry->second.expired()) registry.states.erase(entry);
    });
    registry.states[engine] = state;
    return state;
}

void AudioComponentState::RefreshEntries() {
    if (!m_engine) return;
    StandaloneAudio& devices = StandaloneAudioOf(*m_engine);
    const bool directSoundOutput = devices.GetDirectSoundOutputSelector() != nullptr;
    const bool asio = devices.GetAsioInputSelector() != nullptr || devices.GetAsioOutputSelector() != nullptr;
    // Only the presence of the components is compared, not the devices themselves. Both flags
    // start false, so an engine with neither kind returns here with its lists still empty.
    if (directSoundOutput == m_entriesHadDirectSoundOutput && asio == m_entriesHadAsio) return;
    m_entriesHadDirectSoundOutput = directSoundOutput;
    m_entriesHadAsio = asio;
    m_directSoundEntries = 0;
    m_entries.clear();
    if (directSoundOutput) {
        std::vector<std::int32_t> ids;
        GetDirectSoundOutputDevices(m_entries, ids);
        // Counted before the ASIO names are added, as this is the border between the two kinds:
        // with 3 DirectSound outputs, entries 0 to 2 are theirs and entry 4 is ASIO driver 1. With
        // ASIO alone the count stays 0 and entry numbers equal driver numbers.
        m_directSoundEntries = static_cast<int>(m_entries.size());
    }
    if (asio) GetAsioDriverNames(m_entries);
}

// Both lists are emptied first, so a direction without a selected device ends up with no channels.
void AudioComponentState::RefreshChannels() {
    if (!m_engine) return;
    m_inputChannels.clear();
    m_outputChannels.clear();
    StandaloneAudio& devices = StandaloneAudioOf(*m_engine);
    bool found = false;
    if (CInstStreamDirectSoundOut* output = devices.GetDirectSoundOutputSelector();
        output && output->GetSelectedDeviceId() >= 0) {
        std::vector<CString> names;
        std::vector<std::int32_t> ids;
        GetDirectSoundOutputDevices(names, ids);
        found = AppendStereoChannels(names, ids, output->GetSelectedDeviceId(), m_outputChannels) || found;
    }
    if (CInstStreamDirectSoundIn* input = devices.GetDirectSoundInputSelector();
        input && input->GetSelectedDeviceId() >= 0) {
        std::vector<CString> names;
        std::vector<std::int32_t> ids;
        GetDirectSoundInputDevices(names, ids);
        // The call stands left of the "or" on purpose: the other way round, an output found above
        // would short-circuit it and leave the input channels empty.
        found = AppendStereoChannels(names, ids, input->GetSelectedDeviceId(), m_inputChannels) || found;
    }
    // One DirectSound device found in either direction rules out the ASIO channels for both. A
    // selected device missing from its list does not count as found, so ASIO is still tried.
    if (found) return;
    if (CInstStreamAsioOut* output = devices.GetAsioOutputSelector(); output && output->GetSelectedIndex() >= 0) {
        const int count = GetAsioOutputChannelCount();
        for (int channel = 0; channel < count; ++channel) m_outputChannels.push_back(GetAsioOutputChannelName(channel));
    }
    if (CInstStreamAsioIn* input = devices.GetAsioInputSelector(); input && input->GetSelectedIndex() >= 0) {
        const int count = GetAsioInputChannelCount();
        for (int channel = 0; channel < count; ++channel) m_inputChannels.push_back(GetAsioInputChannelName(channel));
    }
}

void AudioComponentState::RefreshDirectSoundInputs() {
    if (!m_engine) return;
    const bool directSoundInput = StandaloneAudioOf(*m_engine).GetDirectSoundInputSelector() != nullptr;
    // The same presence test as in RefreshEntries; when the component has gone, the list is
    // cleared and left empty.
    if (directSoundInput == m_inputsHadDirectSoundInput) return;
    m_inputsHadDirectSoundInput = directSoundInput;
    m_directSoundInputs.clear();
    if (directSoundInput) {
        std::vector<std::int32_t> ids;
        GetDirectSoundInputDevices(m_directSoundInputs, ids);
    }
}
