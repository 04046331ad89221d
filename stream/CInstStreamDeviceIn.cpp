/*
 * Connects a device source to the stream compiler: its cloned unit's stages are appended to the
 * code being built and its variables written into the sound process's data. Pass stamps stop
 * repeated visits from adding either twice. Detaching the links also stops the device and leaves
 * the module, and reattaching undoes both.
 */
#include "stream/CInstStreamDeviceIn.h"

#include "asm/CVar.h"
#include "asm/CompiledCodeUnit.h"
#include "core/PassStamps.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"

CInstStreamDeviceIn::CInstStreamDeviceIn(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstOptionSelector(typeId, synth, parent, x, y) {
    m_connectionLine = 0;
    m_outlineColour = 0xff8080ff;
    m_selectedFill = 0xff000080;
}

CInstStreamDeviceIn::~CInstStreamDeviceIn() {
    // The users are unregistered while the unit still exists; the unique_ptr destroys it
    // afterwards.
    if (m_code) m_code->UnregisterAllUsers();
}

void CInstStreamDeviceIn::CloneCode(const char* name, const std::string& text) {
    CSingleLock audio(&AudioMutex, true);
    const CompiledCodeUnit* cached = FindCachedCode(name);
    if (!cached) cached = AssembleAndCache(name, text);
    // When assembly yields nothing, m_code stays null, which is why the other methods test it.
    if (cached) m_code = cached->Clone();
}

void CInstStreamDeviceIn::DetachLinks() {
    CInst::DetachLinks();
    Stop();
    UnregisterFromModule();
}

void CInstStreamDeviceIn::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstStreamDeviceIn::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition, WORD) {
    // The range test must come first because stage indexes the four stamps. Each stage has its own
    // stamp, so one pass can add several stages.
    if (stage < 0 || stage >= 4 || !FirstVisit(m_compilePasses[stage], passId)) return;
    if (m_code && stage != 0) AppendStageCode(*m_code, stage, code, writePosition);
}

void CInstStreamDeviceIn::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD) {
    // The process is stored on every call, even a null one or a repeat within the pass.
    SetSoundProcess(process);
    if (!FirstVisit(m_dataPass, passId) || !m_code || !process) return;
    m_code->AddSoundProcess(process);
    std::uint8_t* const dataArea = process->GetDataArea();
    if (!dataArea) return;
    for (int v = 0; v < m_code->GetVariableCount(); ++v) m_code->GetVariable(v)->WriteData(passId, dataArea);
}
