/*
 * Binds the variable "mem" of the given text to input 0 once the code is obtained. RefreshMem
 * later renews address and sizes through that same binding.
 */
#include "stream/CInstStreamMemAccess.h"

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorIn.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

namespace {
constexpr const char* kMemVariable = "mem";
}

CInstStreamMemAccess::CInstStreamMemAccess(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                                           const char* key, const std::string& text)
    : CInstStreamBase(typeId, synth, parent, x, y) {
    if (!ObtainCode(key, text)) return;
    // A text that declares no "mem" is accepted and simply gets no binding.
    if (CVar* mem = GetCodeUnit()->FindVariable(kMemVariable)) mem->AttachConnector(InputAt(0));
}

void CInstStreamMemAccess::RefreshMem(TriggerId id) {
    CompiledCodeUnit* unit = GetCodeUnit();
    if (!unit || !GetSynth()) return;
    CSingleLock audio(&AudioMutex, true);
    unit->RefreshVariable(kMemVariable, id);
}
