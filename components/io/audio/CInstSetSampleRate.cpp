/*
 * Reads the wanted rate when input 1 is triggered and passes it to the engine's clock, reporting
 * on output 0 if that rate was not taken as asked.
 */
#include "components/io/audio/CInstSetSampleRate.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/SynthSampleClock.h"

void CInstSetSampleRate::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 1) return;
    IComponentEngine* engine = GetEngine();
    CConnectorIn* input = InputAt(0);
    if (!engine || !input) return;
    const std::int32_t asked = input->R2L_GetInt(id);
    // Compared before clamping: at 192000, asking for 200000 still goes on, is held to 192000 and
    // fires output 0.
    if (static_cast<float>(asked) == engine->GetSampleRate()) return;
    const std::int32_t rate = std::clamp(asked, kLowestRate, kHighestRate);
    const bool accepted = engine->Clock().SetSampleRate(static_cast<float>(rate), false);
    if (!accepted || rate != asked)
        if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}
