/*
 * The update depth is read on each pull; without an engine the answer is false.
 */
#include "components/io/system/CInstRedrawsSuspended.h"

#include "core/IComponentEngine.h"

bool CInstRedrawsSuspended::R2L_GetBoolean(TriggerId, WORD) {
    IComponentEngine* engine = GetEngine();
    return engine && engine->GetUpdateDepth() > 0;
}
