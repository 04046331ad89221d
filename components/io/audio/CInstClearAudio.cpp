/*
 * Hands a trigger on any input to the engine as one recompile.
 */
#include "components/io/audio/CInstClearAudio.h"

#include "core/IComponentEngine.h"

void CInstClearAudio::L2R_TriggerId(TriggerId, WORD) {
    if (IComponentEngine* engine = GetEngine()) engine->Recompile();
}
