/*
 * A missing engine and a missing frame both give a null frame, so one test covers them.
 */
#include "components/io/system/CInstQuitExe.h"

#include "core/IComponentEngine.h"
#include "core/IStandaloneFrame.h"
#include "core/SynthWindowLink.h"

void CInstQuitExe::L2R_TriggerId(TriggerId, WORD) {
    IComponentEngine* engine = GetEngine();
    if (IStandaloneFrame* frame = engine ? engine->Window().GetStandaloneFrame() : nullptr) frame->Quit();
}
