/*
 * Copies five int arrays from its inputs and uses them to put a layer value on voice events on
 * their way to output 0. A trigger on inputs 1 to 5 refreshes one array, and the four voice
 * handlers ask LayerValueOf, which searches only these copies, so an event pulls nothing from
 * upstream. Both sides hold AudioMutex while they touch the arrays. The layer number that arrives
 * with an event is dropped.
 */
#include "components/midiaudio/CInstVoiceFilterLayer.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

CInstVoiceFilterLayer::CInstVoiceFilterLayer(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                             WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

void CInstVoiceFilterLayer::OnLoaded() {
    CInst::OnLoaded();
    const TriggerId id = NextTriggerId();
    // This class stores none of its arrays with the schematic, so all five are pulled once after
    // loading.
    for (WORD i = 1; i <= 5; ++i) L2R_TriggerId(id, i);
}

// Voice events come on the allocator's thread with the audio mutex held, so the arrays are
// replaced under it.
void CInstVoiceFilterLayer::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < 1 || index > 5) return;
    CConnectorIn* input = InputAt(index);
    // The pull and the copy come before the lock, so upstream work does not hold up voice events.
    // No link gives an empty array.
    const std::vector<std::int32_t>* pulled = input ? input->R2L_GetIntArray(id) : nullptr;
    std::vector<std::int32_t> replacement = pulled ? *pulled : std::vector<std::int32_t>();
    CSingleLock lock(&AudioMutex, true);
    // The old array is now in replacement, which was declared before the lock and so is freed
    // after the lock is released.
    m_arrays[index - 1].swap(replacement);
    if (index == 5) return;
    std::size_t count = 0;
    // The longest bound array sets the number of layers: sizes 3, 2, 0 and 0 give 3, and the third
    // layer then has only a low note bound.
    for (std::size_t i = 0; i < 4; ++i) count = std::max(count, m_arrays[i].size());
    m_layerCount = static_cast<std::int32_t>(count);
}

std::int32_t CInstVoiceFilterLayer::LayerValueOf(int note, int velocity) const {
    // A missing element leaves that bound open.
    const auto holds = [this](std::size_t which, std::size_t i, auto test) {
        return i >= m_arrays[which].size() || test(m_arrays[which][i]);
    };
    // Bounds are inclusive: with low notes {0, 60} and high notes {59, 127}, note 60 fails layer 0
    // because 60 > 59 and lands in layer 1.
    for (std::int32_t layer = 0; layer < m_layerCount; ++layer) {
        const auto i = static_cast<std::size_t>(layer);
        if (holds(0, i, [note](int low) { return note >= low; }) && holds(1, i, [note](int high) { return note <= high; }) &&
            holds(2, i, [velocity](int low) { return velocity >= low; }) &&
            holds(3, i, [velocity](int high) { return velocity <= high; }))
            return i < m_arrays[4].size() ? m_arrays[4][i] : layer;
    }
    return -1;
}

void CInstVoiceFilterLayer::L2R_VoiceNew(TriggerId id, int voice, BYTE note, BYTE velocity, int, IVoices* voices,
                                         WORD) {
    CSingleLock lock(&AudioMutex, true);
    if (CConnectorOut* output = OutputAt(0))
        output->L2R_VoiceNew(id, voice, note, velocity, LayerValueOf(note, velocity), voices);
}

void CInstVoiceFilterLayer::L2R_VoiceAttack(TriggerId id, int voice, BYTE note, BYTE velocity, int, WORD) {
    CSingleLock lock(&AudioMutex, true);
    if (CConnectorOut* output = OutputAt(0))
        output->L2R_VoiceAttack(id, voice, note, velocity, LayerValueOf(note, velocity));
}

void CInstVoiceFilterLayer::L2R_VoiceUpdate(TriggerId id, int voice, BYTE note, BYTE velocity, int, WORD) {
    CSingleLock lock(&AudioMutex, true);
    if (CConnectorOut* output = OutputAt(0))
        output->L2R_VoiceUpdate(id, voice, note, velocity, LayerValueOf(note, velocity));
}

void CInstVoiceFilterLayer::L2R_VoiceRelease(TriggerId id, int voice, BYTE note, BYTE velocity, int, WORD) {
    CSingleLock lock(&AudioMutex, true);
    if (CConnectorOut* output = OutputAt(0))
        output->L2R_VoiceRelease(id, voice, note, velocity, LayerValueOf(note, velocity));
}
